// The faction change scroll and the appearance change item on the sandbox game server, against a bare
// transport client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// The server knows these items by the lists in SetUp, not by their names or numbers; the ids just
// have to differ.
constexpr std::int32_t kScroll = 200;
constexpr std::int32_t kMirror = 201;

// Runs a server whose one account has a new character and an empty bag. The first spawn then hands
// out the starting items, a scroll in slot 1 and a mirror in slot 2, and the tests name these
// slots directly. A change to the order in which they are given would break most of the cases
// below.
class BagItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    items->FactionChangeItems = {kScroll};
    items->AppearanceChangeItems = {kMirror};
    items->Names = {{kScroll, "Faction Change Scroll"}, {kMirror, "Reed Mirror"}};
    GameServerOptions options = vhtest::TestGameServerOptions();
    // Realm 1 is the account's own, 2 is one it can move to, and 10 is a group that is listed but
    // cannot be chosen. Realm 9, used below, is deliberately absent.
    options.Factions = [] {
      std::vector<FactionInformation> realms(3);
      realms[0].FactionId = 1;
      realms[1].FactionId = 2;
      realms[2].FactionId = 10;
      realms[2].InstanceType = ChannelInstanceType::FactionGroup;
      return realms;
    };
    options.Items = items;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kDevice, 1);
    // Leaves the starting items due, on which the whole fixture depends; clearing the flag here
    // would make the first spawn show an empty bag.
    AccountStore::GiveCharacter(account, "Cerys");
    store->Update(account);
    accountId = account.AccountId;
  }

  // A client logged in and spawned.
  std::unique_ptr<BareClient> Play() {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(kDevice);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    return client;
  }
  // Returns a pointer, unlike a plain stack, because the messages hold one and a case below sends
  // none at all.
  static std::shared_ptr<InventorySlot> Slot(std::int32_t itemId, std::int16_t slotId,
                                             std::int32_t count = 1) {
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = itemId;
    slot->SlotId = slotId;
    slot->ItemCount = count;
    return slot;
  }
  static ClientUseFactionChangeBagItemPacket FactionChange(std::shared_ptr<InventorySlot> slot,
                                                           std::int32_t realm) {
    ClientUseFactionChangeBagItemPacket use;
    // The enumerator and the packet's class put the words in a different order, but they belong
    // together.
    use.ClientPacketType = ClientPacketType::ClientUseChangeFactionBagItemPacket;
    use.InventorySlot.Set(std::move(slot));
    use.FactionId = realm;
    return use;
  }
  static ClientUseChangeCharacterBagItemPacket LooksChange(std::shared_ptr<InventorySlot> slot,
                                                           std::shared_ptr<CharacterData> looks) {
    ClientUseChangeCharacterBagItemPacket use;
    use.ClientPacketType = ClientPacketType::ClientUseChangeCharacterBagItemPacket;
    use.InventorySlot.Set(std::move(slot));
    use.CharacterData = std::move(looks);
    return use;
  }
  // Undoes the two layers of the stored record, Base64 and then the serializer. It expects a
  // readable record, so the test with an unreadable one compares the text instead.
  CharacterData Stored() const {
    return *GeneralSerializer().Deserialize<std::shared_ptr<CharacterData>>(
        SandboxCrypto::Base64Decode(store->FindById(accountId)->CharacterBody));
  }
  // Leaves out the slots, so a comparison covers which items are held, how many and in what order.
  static std::vector<std::pair<std::int32_t, std::int32_t>> Stacks(const std::vector<InventorySlot>& bag) {
    std::vector<std::pair<std::int32_t, std::int32_t>> stacks;
    for (const auto& s : bag) stacks.emplace_back(s.ItemId, s.ItemCount);
    return stacks;
  }

  static constexpr const char* kDevice = "device-bag";
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

TEST_F(BagItemsTest, ANewCharacterStartsWithAScrollAndAMirrorOnceAndKeepsThem) {
  auto client = Play();
  // Refers into a packet that the client's Messages owns, so it must not be used after the client
  // is reset below.
  const auto& bag = client->Of<ServerSpawnPlayerPacket>()[0]->BagInventory;
  ASSERT_EQ(bag.size(), 2u);
  EXPECT_EQ(bag[0]->ItemId, kScroll);
  EXPECT_EQ(bag[0]->ItemCount, 1);
  EXPECT_EQ(bag[1]->ItemId, kMirror);
  EXPECT_NE(bag[0]->SlotId, bag[1]->SlotId);
  const auto account = store->FindById(accountId);
  // Cleared together with the handing out; if it stayed set, the second spawn would give another
  // pair.
  EXPECT_FALSE(account->StarterBagDue);
  EXPECT_EQ(Stacks(account->Bag),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{kScroll, 1}, {kMirror, 1}}));
  // The next spawn shows the kept bag, not a second set.
  client.reset();
  auto again = Play();
  // Two stacks and not four: what the second spawn shows was read from the store.
  EXPECT_EQ(again->Of<ServerSpawnPlayerPacket>()[0]->BagInventory.size(), 2u);
}

TEST_F(BagItemsTest, UsesThatCannotBeHonouredAreRefusedWithTheirCodeAndConsumeNothing) {
  auto client = Play();
  auto looks = std::make_shared<CharacterData>();
  auto badClass = std::make_shared<CharacterData>();
  // The mirror test shows that class 1 is accepted, so here the class is the reason for the
  // refusal and not the use as such.
  badClass->ClassType = 5;
  struct Case {
    const char* what;
    std::function<void(BareClient&)> send;
    InfoTypes code;
  };
  // An empty slot or none gives ItemDoesntExist, while a slot with the wrong item or too few of
  // the right one gives CantUseItem. The realm cases name a scroll that is really held, so that
  // they fail on the realm alone.
  const std::vector<Case> cases = {
      {"the scroll's slot holds the mirror",
       [](BareClient& c) { c.Send(FactionChange(Slot(kMirror, 2), 2)); }, InfoTypes::CantUseItem},
      {"an empty slot", [](BareClient& c) { c.Send(FactionChange(Slot(kScroll, 7), 2)); },
       InfoTypes::ItemDoesntExist},
      {"no slot", [](BareClient& c) { c.Send(FactionChange(nullptr, 2)); }, InfoTypes::ItemDoesntExist},
      {"more scrolls than the stack holds",
       [](BareClient& c) { c.Send(FactionChange(Slot(kScroll, 1, 2), 2)); }, InfoTypes::CantUseItem},
      {"an unknown realm", [](BareClient& c) { c.Send(FactionChange(Slot(kScroll, 1), 9)); },
       InfoTypes::InvalidFaction},
      {"a realm group", [](BareClient& c) { c.Send(FactionChange(Slot(kScroll, 1), 10)); },
       InfoTypes::InvalidFaction},
      {"the realm it is in", [](BareClient& c) { c.Send(FactionChange(Slot(kScroll, 1), 1)); },
       InfoTypes::InvalidFaction},
      {"the mirror's slot holds the scroll",
       [&](BareClient& c) { c.Send(LooksChange(Slot(kScroll, 1), looks)); }, InfoTypes::CantUseItem},
      {"two mirrors at once", [&](BareClient& c) { c.Send(LooksChange(Slot(kMirror, 2, 2), looks)); },
       InfoTypes::CantUseItem},
      {"no looks", [](BareClient& c) { c.Send(LooksChange(Slot(kMirror, 2), nullptr)); },
       InfoTypes::CantUseItem},
      {"a class the creator does not offer",
       [&](BareClient& c) { c.Send(LooksChange(Slot(kMirror, 2), badClass)); }, InfoTypes::CantUseItem},
  };
  // One client and one bag serve the whole list. A case that wrongly consumed the scroll or the
  // mirror would therefore also change the answers to later ones.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    cases[i].send(*client);
    ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerInfoPacket>().size() == i + 1; }));
    EXPECT_EQ(client->Of<ServerInfoPacket>().back()->Information, cases[i].code);
  }
  const auto account = store->FindById(accountId);
  EXPECT_EQ(account->FactionId, 1);
  // The starting scroll and mirror are both still there after the whole list.
  EXPECT_EQ(account->Bag.size(), 2u);
  EXPECT_TRUE(client->Of<ServerDestroyBagItemPacket>().empty());
  EXPECT_TRUE(client->Of<ServerUpdateCharacterPacket>().empty());
}

TEST_F(BagItemsTest, TheScrollMovesTheCharacterToTheRealmAndIsUsedUp) {
  auto client = Play();
  client->Send(FactionChange(Slot(kScroll, 1), 2));
  // The update is the last of the three answers: the checks below do not wait again, so the server
  // has to send the destroyed and used messages first and have the store changed by then.
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerUpdateCharacterPacket>().empty(); }));
  const auto destroyed = client->Of<ServerDestroyBagItemPacket>();
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]->InventorySlot->ItemId, kScroll);
  EXPECT_EQ(destroyed[0]->InventorySlot->ItemCount, 1);
  ASSERT_EQ(client->Of<ServerUsedBagItemPacket>().size(), 1u);
  EXPECT_EQ(client->Of<ServerUpdateCharacterPacket>()[0]->CharacterData->FactionId, 2);
  const auto account = store->FindById(accountId);
  EXPECT_EQ(account->FactionId, 2);
  // The realm is kept twice, on the account and inside the character record. Both must move, or
  // the next spawn would show a character that disagrees with its account.
  EXPECT_EQ(Stored().FactionId, 2);
  EXPECT_EQ(Stacks(account->Bag), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kMirror, 1}}));
  // The scroll is gone: a second use is refused.
  client->Send(FactionChange(Slot(kScroll, 1), 1));
  // The character is now in realm 2, so realm 1 would be a valid choice; the missing scroll is the
  // one reason left to refuse.
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerInfoPacket>().empty(); }));
  EXPECT_EQ(client->Of<ServerInfoPacket>()[0]->Information, InfoTypes::ItemDoesntExist);
  EXPECT_EQ(store->FindById(accountId)->FactionId, 2);
}

TEST_F(BagItemsTest, TheMirrorStoresOnlyTheLooksAndTheNextSpawnCarriesThem) {
  auto client = Play();
  auto looks = std::make_shared<CharacterData>();
  looks->ClassType = 1;
  looks->HairIndex = 7;
  looks->ClothesTopIndex = 3;
  looks->ClothesBottomIndex = 4;
  looks->SkinType = 2;
  looks->BodyType = 2;
  // What a client may not choose with its looks.
  looks->Name = "Impostor";
  // The client sends a full record, so it can claim a name, a level and a realm. The server has to
  // copy the looks out of it one by one instead of storing it as it came.
  looks->UserLevel = UserLevel::Admin;
  looks->FactionId = 2;
  client->Send(LooksChange(Slot(kMirror, 2), looks));
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerUpdateCharacterPacket>().empty(); }));
  const CharacterData stored = Stored();
  EXPECT_EQ(stored.ClassType, 1);
  EXPECT_EQ(stored.HairIndex, 7);
  EXPECT_EQ(stored.ClothesTopIndex, 3);
  EXPECT_EQ(stored.ClothesBottomIndex, 4);
  EXPECT_EQ(stored.SkinType, 2);
  EXPECT_EQ(stored.BodyType, 2);
  EXPECT_EQ(stored.Name, "Cerys");
  // The claimed Admin level must not reach the store, as the stored record is what later spawns
  // are made from.
  EXPECT_EQ(stored.UserLevel, UserLevel::Standard);
  EXPECT_EQ(stored.FactionId, 1);  // the account's realm, as the character was made
  EXPECT_EQ(Stacks(store->FindById(accountId)->Bag),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{kScroll, 1}}));

  client.reset();
  auto again = Play();
  const auto& spawned = *again->Of<ServerSpawnPlayerPacket>()[0];
  // The looks come from the store this time, since a new client has logged in and the first one is
  // gone.
  EXPECT_EQ(spawned.CharacterData->HairIndex, 7);
  EXPECT_EQ(spawned.CharacterData->ClassType, 1);
  ASSERT_EQ(spawned.BagInventory.size(), 1u);
  EXPECT_EQ(spawned.BagInventory[0]->ItemId, kScroll);
}

// The record an item changes is the one the spawn showed: a stored record without a name of its own is
// named by the account, and one that cannot be read is left alone and nothing is used.
TEST_F(BagItemsTest, AnItemChangesTheRecordAsSpawnedAndLeavesAnUnreadableOneAlone) {
  SandboxAccount account = *store->FindById(accountId);
  CharacterData unnamed = Stored();
  unnamed.Name.reset();
  // Written the way Stored reads it, so the record is valid and lacks nothing but its name.
  account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(unnamed));
  store->Update(account);
  auto client = Play();
  client->Send(FactionChange(Slot(kScroll, 1), 2));
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerUpdateCharacterPacket>().empty(); }));
  EXPECT_EQ(client->Of<ServerUpdateCharacterPacket>()[0]->CharacterData->Name, "Cerys");
  // The name filled in for the spawn is saved along with the new realm, so from now on the record
  // has one of its own.
  EXPECT_EQ(Stored().Name, "Cerys");

  // Read again because the server has changed the account since. Storing the older copy would
  // bring back the used scroll and the former realm.
  account = *store->FindById(accountId);
  const std::string unreadable =
      SandboxCrypto::Base64Encode(std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 0xff});
  account.CharacterBody = unreadable;
  store->Update(account);
  // The first client is still connected here, so the account logs in a second time. Play also
  // shows that a player spawns in spite of the unreadable record.
  auto again = Play();
  again->Send(LooksChange(Slot(kMirror, 2), std::make_shared<CharacterData>()));
  ASSERT_TRUE(again->PumpUntil([&] { return !again->Of<ServerInfoPacket>().empty(); }));
  EXPECT_EQ(again->Of<ServerInfoPacket>()[0]->Information, InfoTypes::UnknownError);
  // The record is compared as text: a server that replaced it with a default one would have
  // destroyed what might still be recovered.
  EXPECT_EQ(store->FindById(accountId)->CharacterBody, unreadable);
  // The scroll went with the change of realm above; the mirror is still held, as the refused use
  // took nothing.
  EXPECT_EQ(Stacks(store->FindById(accountId)->Bag),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{kMirror, 1}}));
}

}  // namespace
}  // namespace varnhold
