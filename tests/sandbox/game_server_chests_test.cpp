// Loot chests on the sandbox game server, against bare transport clients: a chest left for one player;
// open, take one, take all and close with their refusals, in one table run in order; the bag kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "shared/combat/effect_definition.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/chest_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Leaves chests on a live server and lets several clients work on them, comparing their replies as
// short strings. The fixture writes the accounts to the store before the server starts, and Enter
// puts a client on a chosen tile. A request is followed by pumping until a packet accepted by
// Final arrives; Answers then renders the messages since the mark taken before sending. Chest
// contents, bags and who is looting live on the server between requests, so a test's steps build
// on one another. The horn test reuses the fixture but lists its packets itself, as their order is
// what it checks.
constexpr std::int32_t kLootCoins = 5, kLootEel = 141, kLootFang = 142, kLootPack = 500, kHorn = 501, kHerd = 502,
                       kStrider = 130, kFiller = 600;

// In a request the slot id refers to the chest when collecting, and to the bag when using an item.
InventorySlot LootStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

// Holds three groups: plain items, the loot pack for the chests, and a horn linked to a pack with
// a mount. The links are ids only, so a pack must be registered in Objects under the very id that
// names it.
std::shared_ptr<SandboxItems> ChestItems() {
  auto items = std::make_shared<SandboxItems>();
  // Plain items go into both Definitions and Objects with the same data, while the two packs are
  // entered in Objects alone.
  auto define = [&](std::int32_t id, std::int32_t stack, ItemRarity rarity) {
    ItemData data;
    data.ItemStackSize = stack;
    data.Rarity = rarity;
    items->Definitions[id] = data;
    auto item = std::make_shared<Item>();
    item->ServerData().ServerId = id;
    item->ItemData() = data;
    items->Objects[id] = item;
  };
  define(kLootCoins, 1000000, ItemRarity::Common);
  // 48 kinds with a stack size of 1, enough to fill a bag so that no stack can take in anything
  // more.
  for (std::int32_t id = kFiller; id < kFiller + 48; ++id) define(id, 1, ItemRarity::Common);
  define(kLootEel, 20, ItemRarity::Common);
  // The one rare entry of the loot pack; the chest's highest rarity in the first test comes from
  // it.
  define(kLootFang, 20, ItemRarity::Rare);
  auto pack = std::make_shared<PackItem>();
  pack->ServerData().ServerId = kLootPack;
  pack->ItemData().Type = ItemTypes::PackItem;
  pack->TemplatePath = "LootChest";
  // The order here fixes the chest slots, counted from 1: coins in 1, eels in 2, the fang in 3.
  // The collect requests in the tests name those slots.
  for (auto [id, count] : {std::pair{kLootCoins, 7}, std::pair{kLootEel, 2}, std::pair{kLootFang, 1}}) {
    ItemStackDefinition entry(id);
    entry.ItemCount = count;
    // Loot goes into ItemsAsLoot, whereas the mount pack below uses Items.
    pack->PackData.ItemsAsLoot.push_back(entry);
  }
  items->Objects[kLootPack] = pack;
  // A mount horn whose pack holds one mount.
  define(kStrider, 1, ItemRarity::Rare);
  auto horn = std::make_shared<ConsumableItem>();
  horn->ServerData().ServerId = kHorn;
  horn->ItemData().Type = ItemTypes::Consumable;
  horn->ItemData().ItemSubCategory = ItemSubCategory::MountHorn;
  horn->ItemData().ItemStackSize = 10;
  auto summon = std::make_shared<SummonMountEffectDefinition>();
  // Ties the horn to its pack by id: using item 501 leads to pack 502, which yields item 130.
  summon->PackId = kHerd;
  horn->ConsumableItemData.Effects.push_back(summon);
  items->Objects[kHorn] = horn;
  items->Definitions[kHorn] = horn->ItemData();
  auto herd = std::make_shared<PackItem>();
  herd->ServerData().ServerId = kHerd;
  ItemStackDefinition strider(kStrider);
  strider.ItemCount = 1;
  // With a single entry the reward is certain, so the test can expect item 130 by number.
  herd->PackData.Items.push_back(strider);
  items->Objects[kHerd] = herd;
  return items;
}

class ChestServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    options.Items = ChestItems();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    SandboxAccount full = store->Create(AuthType::Device, "device-full", 1);
    AccountStore::GiveCharacter(full, "full");
    full.StarterBagDue = false;
    // Slots 1 to 48 each get a different filler item, which leaves no free slot and no stack of
    // coins, eels or fangs that loot could join.
    for (std::int16_t i = 0; i < 48; ++i) full.Bag.push_back(LootStack(kFiller + i, 1, static_cast<std::int16_t>(i + 1)));
    store->Update(full);
    for (const char* device : {"device-killer", "device-near", "device-far"}) {
      SandboxAccount account = store->Create(AuthType::Device, device, 1);
      // Skips the seven characters of "device-", so "device-killer" gets the character name
      // "killer".
      AccountStore::GiveCharacter(account, device + 7);
      account.StarterBagDue = false;
      // One coin and two horns: the horn test uses one and expects one to remain.
      account.Bag = {LootStack(kLootCoins, 1, 1), LootStack(kHorn, 2, 2)};
      store->Update(account);
    }
    server->Start();
  }
  // The clients are locals of the test body and are already gone by now, so only the server has to
  // be stopped here, ahead of the store it works on.
  void TearDown() override { server.reset(); }

  // Checks with EXPECT because ASSERT can't be used in a function that returns a value; a failed
  // login is reported, but the test goes on. The tile is meant for the next spawn only, so it is
  // set before the login, and waiting for the spawn packet keeps a following Enter from replacing
  // it too early.
  std::unique_ptr<BareClient> Enter(const char* device, TilePosition tile) {
    server->PlaceNextSpawn({3, 0, tile});
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(device);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    return client;
  }

  // Renders the known packets in order of arrival and skips the rest. Unlike the bank texts it
  // leaves out slot numbers: taking the eels reads "bag 141x2, taken 141x2". Single and collective
  // removals both read "taken", so the text does not tell which packet came.
  static std::string Answers(const BareClient& client, std::size_t from) {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slots = [](const std::vector<std::shared_ptr<InventorySlot>>& list) {
      std::string s;
      for (const auto& slot : list) s += (s.empty() ? "" : " ") + std::to_string(slot->ItemId) + "x" + std::to_string(slot->ItemCount);
      return s;
    };
    for (std::size_t i = from; i < client.Messages.size(); ++i) {
      const auto& m = client.Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m))
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      else if (auto content = std::dynamic_pointer_cast<ServerSetChestItemsPacket>(m))
        add("content " + slots(content->InventorySlots));
      else if (auto one = std::dynamic_pointer_cast<ServerDestroyChestItemPacket>(m))
        add("taken " + slots({one->InventorySlot}));
      else if (auto all = std::dynamic_pointer_cast<ServerDestroyChestItemsPacket>(m))
        add("taken " + slots(all->InventorySlots));
      else if (auto gained = std::dynamic_pointer_cast<ServerAddBagItemsPacket>(m))
        add("bag " + slots(gained->InventorySlots));
      else if (std::dynamic_pointer_cast<ServerBagErrorPacket>(m))
        add("bag full");
      else if (std::dynamic_pointer_cast<ServerDestroyEntityPacket>(m))
        add("gone");
    }
    return out;
  }
  // The packets that close a reply. The bag gain is not among them, because it arrives before the
  // "taken" packet and stopping there could lose the second half.
  static bool Final(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) || std::dynamic_pointer_cast<ServerSetChestItemsPacket>(m) ||
           std::dynamic_pointer_cast<ServerDestroyChestItemPacket>(m) ||
           std::dynamic_pointer_cast<ServerDestroyChestItemsPacket>(m) || std::dynamic_pointer_cast<ServerBagErrorPacket>(m);
  }

  // The clock, folder and store are declared ahead of the server so that they outlive it when the
  // fixture is destroyed.
  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
};

// Fits packets that need nothing beyond a chest id. The result is handed out as the base type, so
// different requests can sit in one table; collecting a single stack also needs a slot and is
// built by hand.
template <class P>
std::shared_ptr<ClientPacket> ChestRequest(ClientPacketType type, const Guid& chest) {
  auto request = std::make_shared<P>();
  request->ClientPacketType = type;
  request->ChestGuid = chest;
  return request;
}

TEST_F(ChestServerTest, AChestIsLootedByOnePlayerAtATimeWithinReachAndGoesOnceEmpty) {
  auto killer = Enter("device-killer", {0, 0});
  auto near = Enter("device-near", {0, 0});
  auto far = Enter("device-far", {8, 6});
  // As the wolf's kill leaves it (the kill itself is played end to end with the client).
  server->LeaveChest(killer->Of<ServerSpawnPlayerPacket>().front()->ServerInstanceId, kLootPack, {1, 0});
  ASSERT_TRUE(killer->PumpUntil([&] { return !killer->Of<ServerSpawnChestObjectPacket>().empty(); }));
  const auto spawn = killer->Of<ServerSpawnChestObjectPacket>().front();
  EXPECT_EQ(spawn->ItemId, kLootPack);
  EXPECT_EQ(spawn->HighestRarity, ItemRarity::Rare);
  EXPECT_EQ(spawn->Position, (TilePosition{1, 0}));
  EXPECT_TRUE(near->Of<ServerSpawnChestObjectPacket>().empty());  // the killer's chest
  const Guid chest = spawn->ServerInstanceId;

  using T = ClientPacketType;
  auto open = [&](const Guid& id) { return ChestRequest<ClientOpenChestItemPacket>(T::ClientOpenChestItemPacket, id); };
  auto close = ChestRequest<ClientCloseChestItemPacket>(T::ClientCloseChestItemPacket, chest);
  auto all = ChestRequest<ClientCollectAllChestItemsPacket>(T::ClientCollectAllChestItemsPacket, chest);
  auto one = std::make_shared<ClientCollectChestItemPacket>();
  one->ClientPacketType = T::ClientCollectChestItemPacket;
  one->ChestGuid = chest;
  // Must match the chest's stack in item, count and slot: 2 eels in slot 2.
  one->InventorySlot.Set(std::make_shared<InventorySlot>(LootStack(kLootEel, 2, 2)));
  // The rows run in order on one chest. A killer who has not opened it gets the same refusal as a
  // second player during looting, and the eels, once taken, can't be taken again.
  const struct {
    const char* what;
    BareClient* client;
    std::shared_ptr<ClientPacket> request;
    const char* answer;
  } cases[] = {
      {"no such chest", killer.get(), open(Guid::NewGuid()), "info 4"},
      {"a chest out of reach", far.get(), open(chest), "info 7"},
      {"take before opening", killer.get(), one, "info 3"},
      {"the killer opens it", killer.get(), open(chest), "content 5x7 141x2 142x1"},
      {"another player while it is looted", near.get(), open(chest), "info 3"},
      {"the eels taken", killer.get(), one, "bag 141x2, taken 141x2"},
      {"the eels again", killer.get(), one, "info 6"},
      {"closed, then the other player opens it", near.get(), open(chest), ""},
  };
  for (const auto& c : cases) {
    // This row is picked out by its text, so the string here and the one in the table must stay
    // the same. Its request and empty answer are placeholders that are not used; the steps below
    // replace them.
    if (std::string(c.what) == "closed, then the other player opens it") {
      // The killer's close, made sure of by an answered request sent after it.
      killer->Send(*close);
      const std::size_t mark = killer->Messages.size();
      // Closing brings no reply to wait for. An open for an unknown id does, and as it follows the
      // close on the same connection, its answer shows that the close has been handled.
      killer->Send(*open(Guid::NewGuid()));
      ASSERT_TRUE(killer->PumpUntil([&] { return killer->Messages.size() > mark; }));
      const std::size_t from = near->Messages.size();
      near->Send(*open(chest));
      ASSERT_TRUE(near->PumpUntil([&] { return near->Messages.size() > from; }));
      // The chest was announced to the killer alone, yet the other player may open it once it is
      // free. The eels are missing because the killer took them.
      EXPECT_EQ(Answers(*near, from), "content 5x7 142x1") << c.what;
      continue;
    }
    const std::size_t from = c.client->Messages.size();
    c.client->Send(*c.request);
    ASSERT_TRUE(c.client->PumpUntil([&] {
      // Looks through all messages since the mark, since packets that are no answer may arrive
      // first.
      for (std::size_t i = from; i < c.client->Messages.size(); ++i)
        if (Final(c.client->Messages[i])) return true;
      return false;
    })) << c.what;
    EXPECT_EQ(Answers(*c.client, from), c.answer) << c.what;
  }
  // The other player takes the rest; the emptied chest goes.
  const std::size_t from = near->Messages.size();
  near->Send(*all);
  ASSERT_TRUE(near->PumpUntil([&] { return !near->Of<ServerDestroyChestItemsPacket>().empty(); }));
  // Reads the server's own list while pumping, as the chest may be removed a little after the loot
  // packets arrive.
  ASSERT_TRUE(killer->PumpUntil([&] { return server->Chests().empty(); }));
  EXPECT_EQ(Answers(*near, from), "bag 5x7 142x1, taken 5x7 142x1");
  // The killer no longer has the chest open but was shown it, and so must be told that it is gone.
  ASSERT_TRUE(killer->PumpUntil([&] { return !killer->Of<ServerDestroyEntityPacket>().empty(); }));
}

TEST_F(ChestServerTest, AFullBagTakesNothingAndTheStackStaysInTheChest) {
  auto player = Enter("device-full", {0, 0});
  server->LeaveChest(player->Of<ServerSpawnPlayerPacket>().front()->ServerInstanceId, kLootPack, {1, 0});
  ASSERT_TRUE(player->PumpUntil([&] { return !player->Of<ServerSpawnChestObjectPacket>().empty(); }));
  const Guid chest = player->Of<ServerSpawnChestObjectPacket>().front()->ServerInstanceId;
  // Returns a string, so it checks with EXPECT; after a timeout the text is compared all the same.
  auto ask = [&](const ClientPacket& request) {
    const std::size_t from = player->Messages.size();
    player->Send(request);
    EXPECT_TRUE(player->PumpUntil([&] {
      for (std::size_t i = from; i < player->Messages.size(); ++i)
        if (Final(player->Messages[i])) return true;
      return false;
    }));
    return Answers(*player, from);
  };
  EXPECT_EQ(ask(*ChestRequest<ClientOpenChestItemPacket>(ClientPacketType::ClientOpenChestItemPacket, chest)),
            "content 5x7 141x2 142x1");
  ClientCollectChestItemPacket one;
  one.ClientPacketType = ClientPacketType::ClientCollectChestItemPacket;
  one.ChestGuid = chest;
  // The fang lies in slot 3 of the chest, being the third entry of the pack.
  one.InventorySlot.Set(std::make_shared<InventorySlot>(LootStack(kLootFang, 1, 3)));
  EXPECT_EQ(ask(one), "bag full");
  EXPECT_EQ(ask(*ChestRequest<ClientCollectAllChestItemsPacket>(ClientPacketType::ClientCollectAllChestItemsPacket, chest)),
            "bag full");
  // Neither refusal may use up loot: the chest still stands, and opening it again lists the same
  // three stacks. The second open comes from the player already looting and is not refused.
  EXPECT_EQ(server->Chests().size(), 1u);
  EXPECT_EQ(ask(*ChestRequest<ClientOpenChestItemPacket>(ClientPacketType::ClientOpenChestItemPacket, chest)),
            "content 5x7 141x2 142x1");
}

TEST_F(ChestServerTest, AMountHornIsUsedUpAndHandsOutAMountOfItsPack) {
  auto player = Enter("device-killer", {0, 0});
  ClientUseBagItemPacket use;
  use.ClientPacketType = ClientPacketType::ClientUseBagItemPacket;
  // Uses one horn from bag slot 2, which holds two.
  use.InventorySlot.Set(std::make_shared<InventorySlot>(LootStack(kHorn, 1, 2)));
  const std::size_t from = player->Messages.size();
  player->Send(use);
  // The bag gain is the last of the three packets expected, so once it is in, the other two must
  // have arrived as well.
  ASSERT_TRUE(player->PumpUntil([&] { return !player->Of<ServerAddBagItemsPacket>().empty(); }));
  std::vector<std::string> order;
  for (std::size_t i = from; i < player->Messages.size(); ++i) {
    const auto& m = player->Messages[i];
    if (auto used = std::dynamic_pointer_cast<ServerUsedBagItemPacket>(m))
      order.push_back("used " + std::to_string(used->InventorySlot->ItemId));
    else if (auto horn = std::dynamic_pointer_cast<ServerUsedMountHornItemPacket>(m))
      order.push_back("horn " + std::to_string(horn->UsedItemId) + " gives " +
                      (horn->Reward ? std::to_string(horn->Reward->ItemId) : std::string("nothing")));
    else if (auto gained = std::dynamic_pointer_cast<ServerAddBagItemsPacket>(m))
      order.push_back("bag " + std::to_string(gained->InventorySlots.front()->ItemId));
  }
  // The order is part of the check: the horn is used up first, then the reward is announced, and
  // only then does the mount enter the bag.
  EXPECT_EQ(order, (std::vector<std::string>{"used 501", "horn 501 gives 130", "bag 130"}));
  // Read from the store while the server is still running, so the change must have been saved by
  // the time the packets are out.
  const std::optional<SandboxAccount> account = store->FindByLogin(AuthType::Device, "device-killer");
  ASSERT_TRUE(account);
  std::string kept;
  for (const InventorySlot& slot : account->Bag) kept += std::to_string(slot.ItemId) + "x" + std::to_string(slot.ItemCount) + " ";
  // The horns went from 2 to 1 and the mount was added at the end. The trailing space comes from
  // the loop, which puts one after each stack.
  EXPECT_EQ(kept, "5x1 501x1 130x1 ");
}

}  // namespace
}  // namespace varnhold
