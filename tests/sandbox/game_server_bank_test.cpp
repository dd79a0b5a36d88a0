// The bank NPC on the sandbox game server, against a bare transport client: open, deposit and withdraw with
// their refusals in one table on one account, the bank's capacity by membership, and the bank the account
// keeps over a restart of the store.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_social.h"
#include "shared/account/player_membership_data.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Drives a live server through one logged-in client and checks its replies as short strings. The
// fixture opens a store, starts a server on it and writes an account with a known bag; Enter then
// logs in and sets up two bankers. Ask sends a request, pumps until a closing packet arrives and
// renders what came in since, so an expectation is a string compare. Bag and bank carry over
// between requests, so their order inside a test matters. A restart drops client, server and
// store, in that order, before StartServer runs again. The last test uses a store alone.
constexpr std::int32_t kBankCredits = 5, kBankEel = 141, kBankBow = 121, kBankRelics = 400;
constexpr std::int32_t kBankerId = 31;

// The stack sizes matter to the tests: a bag stack of eels ends at 20, while the bank is later
// seen holding 25 in one slot.
std::shared_ptr<SandboxItems> BankItems() {
  auto items = std::make_shared<SandboxItems>();
  auto define = [&](std::int32_t id, std::int32_t stack) {
    auto item = std::make_shared<Item>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().ItemStackSize = stack;
    items->Objects[id] = item;
    items->Names[id] = item->ItemData().Name;
  };
  define(kBankCredits, 1000000);
  items->Objects[kBankCredits]->ItemData().SpecialBagItem = true;
  define(kBankEel, 20);
  define(kBankBow, 1);
  // One relic kind per bank slot, so that a bank can be filled.
  for (std::int32_t i = 0; i < PlayerConstants::BankStorageNonMember; ++i) define(kBankRelics + i, 1);
  return items;
}

// Serves for stored stacks and for requests alike. In a deposit request slot 0 names no single
// stack, and the count is then drawn from several.
InventorySlot BankStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

class BankServerTest : public ::testing::Test {
 protected:
  // The account is written once the server is up but before any client logs in, so the login
  // already finds this bag.
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    StartServer();
    SandboxAccount account = store->Create(AuthType::Device, "device-banker", 1);
    AccountStore::GiveCharacter(account, "Saver");
    account.StarterBagDue = false;
    // The 25 eels are split 5 and 20 so that a request can exceed one stack and still be covered
    // by the total.
    account.Bag = {BankStack(kBankCredits, 100, 1), BankStack(kBankEel, 5, 2), BankStack(kBankEel, 20, 3),
                   BankStack(kBankBow, 1, 4)};
    // The worn bow is tied to the bag by item id and slot. Both must match the bow stack in slot 4
    // above, or the refusal for a worn item would not be what the table exercises.
    EquipmentInventorySlot bow;
    bow.ItemId = kBankBow;
    bow.SlotId = 4;
    account.EquipmentBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(bow))};
    store->Update(account);
    accountId = account.AccountId;
    playerGuid = account.PlayerGuid;
  }
  // The client goes before the server it is connected to. The store is left to the fixture's
  // destructor, since the server was built on a reference to it.
  void TearDown() override {
    client.reset();
    server.reset();
  }
  // Also called for the restart. make_unique builds the new store before the assignment frees an
  // old one, so the caller must reset the server and then the store first, or two stores would
  // have the same file open.
  void StartServer() {
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    options.Items = BankItems();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    WorldNpcDefinition banker;
    banker.Npc.Type = NpcTypes::Bank;
    // The reach rows depend on where the bankers stand, so they must not wander.
    banker.Npc.AllowMovement = false;
    server->DefineNpc(kBankerId, banker);
  }
  // An ASSERT in here only leaves this helper and not the test, which is why the callers check
  // HasFatalFailure right after it.
  void Enter() {
    client = std::make_unique<BareClient>(server->Port());
    ASSERT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login("device-banker");
    ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    // Spawns run in order: once the near banker is seen, the far one stands too.
    farBankerGuid = server->SpawnNpc(3, 0, kBankerId, {8, 6});
    bankerGuid = server->SpawnNpc(3, 0, kBankerId, {1, 0});
    ASSERT_TRUE(client->PumpUntil([&] {
      for (const auto& spawn : client->Of<ServerSpawnNpcPacket>())
        if (spawn->ServerInstanceId == bankerGuid) return true;
      return false;
    }));
  }

  // Renders the messages from the given index on, in order of arrival. Packets of other kinds are
  // skipped, so unrelated traffic does not disturb a comparison. A deposit of three eels reads
  // "take 141x3@2, deposited 141x3@1": item, count, then slot, which is a bag slot in the first
  // part and a bank slot in the second.
  std::string Since(std::size_t from) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      return s ? std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount) + "@" + std::to_string(s->SlotId)
               : std::string("none");
    };
    auto slots = [&](const std::vector<std::shared_ptr<InventorySlot>>& list) {
      std::string text;
      // The leading space belongs to the stack, so an empty bank gives "bank@banker" with nothing
      // trailing.
      for (const auto& s : list) text += " " + slot(s);
      return text;
    };
    for (std::size_t i = from; i < client->Messages.size(); ++i) {
      const auto& m = client->Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      } else if (auto content = std::dynamic_pointer_cast<ServerNpcBankItemsPacket>(m)) {
        add(std::string(content->ServerInstanceId == bankerGuid ? "bank@banker" : "bank@other") +
            slots(content->InventorySlots));
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemPacket>(m)) {
        add("take " + slot(take->InventorySlot));
      } else if (auto gain = std::dynamic_pointer_cast<ServerAddBagItemPacket>(m)) {
        add("add " + slot(gain->InventorySlot));
      } else if (auto in = std::dynamic_pointer_cast<ServerAddBankItemsPacket>(m)) {
        add("deposited" + slots(in->InventorySlots));
      } else if (auto out2 = std::dynamic_pointer_cast<ServerDestroyBankItemsPacket>(m)) {
        add("withdrawn" + slots(out2->InventorySlots));
      }
    }
    return out;
  }
  // The bag packets are left out on purpose: they come before the bank packet of the same reply,
  // and stopping at them could cut the text short after "take" or "add".
  static bool Answered(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) || std::dynamic_pointer_cast<ServerNpcBankItemsPacket>(m) ||
           std::dynamic_pointer_cast<ServerAddBankItemsPacket>(m) ||
           std::dynamic_pointer_cast<ServerDestroyBankItemsPacket>(m);
  }
  std::string Ask(const ClientPacket& request) {
    // Marked before sending, so that a reply to an earlier request can't be taken for this one's.
    const std::size_t from = client->Messages.size();
    client->Send(request);
    const bool answered = client->PumpUntil([&] {
      for (std::size_t i = from; i < client->Messages.size(); ++i)
        if (Answered(client->Messages[i])) return true;
      return false;
    });
    // A timeout becomes text too, so a table row fails with a readable value and the remaining
    // rows still run.
    return answered ? Since(from) : "no answer";
  }
  // Follows the order of the vector, not the slot numbers.
  static std::string Listed(const std::vector<InventorySlot>& stacks) {
    std::string out;
    for (const InventorySlot& s : stacks)
      out += (out.empty() ? "" : " ") + std::to_string(s.ItemId) + "x" + std::to_string(s.ItemCount) + "@" +
             std::to_string(s.SlotId);
    return out;
  }
  std::optional<SandboxAccount> Stored() const { return store->FindById(accountId); }

  ClientOpenNpcBankPacket Open(const Guid& npc) const {
    ClientOpenNpcBankPacket open;
    open.ClientPacketType = ClientPacketType::ClientOpenNpcBankPacket;
    open.NpcGuid = npc;
    return open;
  }
  // The slot id is that of the bag here, but that of the bank in Withdraw.
  ClientDepositItemToNpcBankPacket Deposit(InventorySlot slot) const {
    ClientDepositItemToNpcBankPacket deposit;
    deposit.ClientPacketType = ClientPacketType::ClientDepositItemToNpcBankPacket;
    deposit.NpcGuid = bankerGuid;
    deposit.InventorySlot.Set(std::make_shared<InventorySlot>(slot));
    return deposit;
  }
  ClientWithdrawNpcBankItemPacket Withdraw(InventorySlot slot) const {
    ClientWithdrawNpcBankItemPacket withdraw;
    withdraw.ClientPacketType = ClientPacketType::ClientWithdrawNpcBankItemPacket;
    withdraw.NpcGuid = bankerGuid;
    withdraw.InventorySlot.Set(std::make_shared<InventorySlot>(slot));
    return withdraw;
  }

  // Members are destroyed in reverse order, so the server goes before the store, and the store
  // before the folder with its file. The clock comes first because the server options hold a plain
  // pointer to it.
  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<BareClient> client;
  std::int32_t accountId = 0;
  Guid playerGuid, bankerGuid, farBankerGuid;
};

TEST_F(BankServerTest, OpenDepositAndWithdrawAnswerAndRefuseAndTheBankIsKept) {
  Enter();
  ASSERT_FALSE(HasFatalFailure());
  const Guid farBanker = farBankerGuid;
  // The rows share one account and must run in this order. Eels in bag slot 2 go from 5 to 2, so
  // asking for 3 again fails; the 22 then empty slots 2 and 3 and bring the bank to 3 + 22 = 25.
  // Asking for 26 is refused, and taking 4 leaves 21.
  const struct {
    const char* what;
    std::function<std::string()> ask;
    const char* answer;
  } cases[] = {
      {"a banker out of reach", [&] { return Ask(Open(farBanker)); }, "info 7"},
      {"an id nobody holds", [&] { return Ask(Open(Guid::NewGuid())); }, "info 14"},
      {"the empty bank, to the banker", [&] { return Ask(Open(bankerGuid)); }, "bank@banker"},
      {"three of the five eels", [&] { return Ask(Deposit(BankStack(kBankEel, 3, 2))); },
       "take 141x3@2, deposited 141x3@1"},
      {"more eels than the stack holds", [&] { return Ask(Deposit(BankStack(kBankEel, 3, 2))); }, "info 6"},
      {"a stack the bag does not hold", [&] { return Ask(Deposit(BankStack(kBankEel, 1, 9))); }, "info 6"},
      {"the bow the player wears", [&] { return Ask(Deposit(BankStack(kBankBow, 1, 4))); }, "info 18"},
      {"both eel stacks as one total", [&] { return Ask(Deposit(BankStack(kBankEel, 22, 0))); },
       "take 141x2@2, take 141x20@3, deposited 141x22@1"},
      {"more than the bank holds", [&] { return Ask(Withdraw(BankStack(kBankEel, 26, 1))); }, "info 6"},
      {"four eels back", [&] { return Ask(Withdraw(BankStack(kBankEel, 4, 1))); },
       "add 141x4@2, withdrawn 141x4@1"},
      {"the bank now, to the banker", [&] { return Ask(Open(bankerGuid)); }, "bank@banker 141x21@1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ask(), c.answer) << c.what;

  // The client and server are gone before the store closes, so what is read next can only come
  // from the file.
  client.reset();
  server.reset();
  store.reset();
  StartServer();  // the store opened again from its file
  const auto kept = Stored();
  ASSERT_TRUE(kept);
  EXPECT_EQ(Listed(kept->Bank), "141x21@1");
  // The withdrawn eels went to slot 2, the lowest free one, but their stack stands last in the
  // list, behind the bow in slot 4.
  EXPECT_EQ(Listed(kept->Bag), "5x100@1 121x1@4 141x4@2");
}

TEST_F(BankServerTest, AFullBankRefusesUntilMembershipMakesItLarger) {
  SandboxAccount account = *Stored();
  // Fills slots 1 up to the limit with items of different kinds, none of them eels, so a deposited
  // eel finds no stack to join and needs a slot of its own.
  for (std::int32_t i = 0; i < PlayerConstants::BankStorageNonMember; ++i)
    account.Bank.push_back(BankStack(kBankRelics + i, 1, static_cast<std::int16_t>(i + 1)));
  store->Update(account);
  Enter();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Ask(Deposit(BankStack(kBankEel, 1, 2))), "info 19");
  PlayerMembershipData gold;
  gold.MembershipType = MembershipType::SubscriptionGold;
  // Set on the running server with the player still logged in; the next deposit has to see the
  // larger limit without a new login.
  server->Social().SetMembership(playerGuid, gold);
  // The same request as before now lands in slot 97, the first one past the 96 filled above.
  EXPECT_EQ(Ask(Deposit(BankStack(kBankEel, 1, 2))), "take 141x1@2, deposited 141x1@97");
  EXPECT_EQ(Stored()->Bank.size(), 97u);
}

// An account file of an older build has no bank: its accounts load with an empty one, the rest kept.
TEST(BankAccountStore, AnAccountOfAnOlderFileLoadsWithAnEmptyBank) {
  vhtest::TempFolder folder;
  const auto oldFile = folder.Path() / AccountStore::kImportFile;
  {
    // The inner scope closes the stream, so the text is fully written before the store reads it.
    std::ofstream out(oldFile);
    out << R"({"accounts": [{"id": 7, "logins": ["0:abc"], "characterName": "Old",
                            "bag": [{"itemId": 141, "count": 2, "slotId": 1}]}]})";
  }
  // The database file does not exist yet in the new folder, so the account can only come from the
  // second path.
  AccountStore store(folder.Path() / AccountStore::kDatabaseFile, oldFile);
  const auto account = store.FindById(7);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->CharacterName, "Old");
  EXPECT_EQ(account->Bag.size(), 1u);
  EXPECT_TRUE(account->Bank.empty());
}

}  // namespace
}  // namespace varnhold
