// The bag's own messages on the sandbox game server, against a bare transport client: each answer, each
// refusal (which consumes nothing), the cool-down on the world's clock and the knob that gives items.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "net/rsa_utils.h"
#include "sandbox/game_server.h"
#include "shared/combat/effect_definition.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/time/clock.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

constexpr std::int32_t kActionTonic = 10, kActionFeather = 11, kActionSword = 12, kActionAnvil = 13, kActionChest = 14, kActionScroll = 15;

// Registers an item under its id in both tables and returns it as its concrete type. The tables
// share the object, so what a caller sets on the returned pointer, such as a cool-down, is seen by
// the server too.
template <class T>
std::shared_ptr<T> DefineActionItem(SandboxItems& items, std::int32_t id, ItemTypes type, std::int32_t stack) {
  auto item = std::make_shared<T>();
  item->ServerData().ServerId = id;
  item->ItemData().Name = "Item " + std::to_string(id);
  item->ItemData().Type = type;
  item->ItemData().ItemStackSize = stack;
  items.Objects[id] = item;
  items.Names[id] = item->ItemData().Name;
  return item;
}

// Starts a server on a store of its own for each test, with one account whose bag is known stack
// by stack. The tests reach into the store directly, both to prepare the account and to see what
// the server kept. Member order matters: the server is destroyed before the store it refers to,
// and the clock outlives both.
class BagActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    auto tonic = DefineActionItem<ConsumableItem>(*items, kActionTonic, ItemTypes::Consumable, 20);
    // The same five seconds by which the cool-down test moves the clock.
    tonic->ConsumableItemData.Cooldown = 5;
    // Needed for the test that uses two tonics with one message.
    tonic->ConsumableItemData.AllowMultipleUse = true;
    DefineActionItem<Item>(*items, kActionFeather, ItemTypes::CraftItem, 10);
    DefineActionItem<EquipableItem>(*items, kActionSword, ItemTypes::MainHand, 1);
    DefineActionItem<Item>(*items, kActionAnvil, ItemTypes::CraftItem, 1)->ItemData().Destroyable = false;
    auto chest = DefineActionItem<PackItem>(*items, kActionChest, ItemTypes::ChestItem, 5);
    ItemStackDefinition feathers(kActionFeather);
    // More than two full stacks of 10, so opening the chest has to fill one stack and start
    // others.
    feathers.ItemCount = 25;
    chest->PackData.ItemsAsLoot = {feathers};
    DefineActionItem<TeleportItem>(*items, kActionScroll, ItemTypes::TeleportItem, 5)->EntityInstanceGuid =
        "0f8fad5b-d9cb-469f-a165-70867728950e";
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    // Time in the world moves only when a test advances this clock, so a cool-down cannot end by
    // itself on a slow machine.
    options.WorldClock = &clock;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kDevice, 1);
    AccountStore::GiveCharacter(account, "Cerys");
    // GiveCharacter marks starting items as due. Clearing that keeps the bag at exactly the five
    // stacks set below.
    account.StarterBagDue = false;
    auto socketed = Stack(kActionSword, 3, 1);
    // These sockets are what makes destroying the sword fail with its own code; the stack is
    // otherwise held in the right slot and number.
    socketed.Sockets = std::vector<SocketSlot>{{0}, {44}};
    // The tests count on these numbers: 4 tonics in slot 1, 7 feathers in slot 2, the sword in
    // slot 3, the anvil in slot 4 and 2 chests in slot 5.
    account.Bag = {Stack(kActionTonic, 1, 4), Stack(kActionFeather, 2, 7), socketed, Stack(kActionAnvil, 4, 1), Stack(kActionChest, 5, 2)};
    store->Update(account);
    accountId = account.AccountId;
  }

  // Returns once the player has spawned, as the bag messages are sent by a character in the world.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value, so
  // after a failure the test still goes on.
  std::unique_ptr<BareClient> Play() {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(kDevice);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    return client;
  }
  static InventorySlot Stack(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
    InventorySlot slot;
    slot.ItemId = itemId;
    slot.SlotId = slotId;
    slot.ItemCount = count;
    return slot;
  }
  // The client names a stack by item, slot and count together, and the refusal cases work by
  // getting one of the three wrong.
  template <class T>
  static T Naming(ClientPacketType type, std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
    T message;
    message.ClientPacketType = type;
    message.InventorySlot.Set(std::make_shared<InventorySlot>(Stack(itemId, slotId, count)));
    return message;
  }
  static ClientDestroyBagItemPacket Destroy(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
    return Naming<ClientDestroyBagItemPacket>(ClientPacketType::ClientDestroyBagItemPacket, itemId, slotId, count);
  }
  static ClientUseBagItemPacket Use(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
    return Naming<ClientUseBagItemPacket>(ClientPacketType::ClientUseBagItemPacket, itemId, slotId, count);
  }
  static ClientOpenBagItemPacket Open(std::int32_t itemId, std::int16_t slotId) {
    return Naming<ClientOpenBagItemPacket>(ClientPacketType::ClientOpenBagItemPacket, itemId, slotId, 1);
  }
  // Adds up the stacks of an item in the store, not in what the client was told, so it shows what
  // would still be there after a new login.
  std::int32_t Held(std::int32_t itemId) const {
    std::int32_t total = 0;
    const auto account = store->FindById(accountId);
    for (const auto& s : account->Bag)
      if (s.ItemId == itemId) total += s.ItemCount;
    return total;
  }

  static constexpr const char* kDevice = "device-bag-actions";
  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

TEST_F(BagActionsTest, RefusalsAreInfoMessagesAndConsumeNothing) {
  auto client = Play();
  ClientTeleportPlayerPacket noScroll;
  noScroll.ClientPacketType = ClientPacketType::ClientTeleportPlayerPacket;
  // The account holds no scroll of any kind, so a fresh id is enough for this case.
  noScroll.EntityInstanceGuid = Guid::NewGuid();
  struct Case {
    const char* what;
    std::function<void(BareClient&)> send;
    InfoTypes code;
  };
  // The numbers miss by little on purpose: slot 9 is empty, 8 feathers are asked of a stack of 7,
  // and 5 tonics of a stack of 4.
  const std::vector<Case> cases = {
      {"no such stack", [](BareClient& c) { c.Send(Destroy(kActionFeather, 9, 1)); }, InfoTypes::ItemDoesntExist},
      {"more than the stack holds", [](BareClient& c) { c.Send(Destroy(kActionFeather, 2, 8)); },
       InfoTypes::ItemDoesntExist},
      {"a socketed item", [](BareClient& c) { c.Send(Destroy(kActionSword, 3, 1)); },
       InfoTypes::CantDestroySocketedItem},
      {"an item that is not destroyable", [](BareClient& c) { c.Send(Destroy(kActionAnvil, 4, 1)); },
       InfoTypes::CantPerformAction},
      {"a use of no consumable", [](BareClient& c) { c.Send(Use(kActionFeather, 2, 1)); }, InfoTypes::CantUseItem},
      {"a use of more than held", [](BareClient& c) { c.Send(Use(kActionTonic, 1, 5)); }, InfoTypes::ItemDoesntExist},
      {"opening what is no chest", [](BareClient& c) { c.Send(Open(kActionFeather, 2)); }, InfoTypes::CantUseItem},
      {"a scroll the bag does not hold", [&](BareClient& c) { c.Send(noScroll); }, InfoTypes::ItemDoesntExist},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    cases[i].send(*client);
    // Messages are never removed, so the answer to case i brings the count to i + 1. Waiting for
    // it here keeps the cases in order, and an additional message from an earlier case would upset
    // the count.
    ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerInfoPacket>().size() == i + 1; }));
    EXPECT_EQ(client->Of<ServerInfoPacket>().back()->Information, cases[i].code);
  }
  EXPECT_TRUE(client->Of<ServerDestroyBagItemPacket>().empty());
  // Five stacks as at the start: none of the refused messages used one up.
  EXPECT_EQ(store->FindById(accountId)->Bag.size(), 5u);
}

TEST_F(BagActionsTest, DestroyUseAndOpenChangeTheKeptBagAsTheClientStacks) {
  auto client = Play();
  client->Send(Destroy(kActionFeather, 2, 3));
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerDestroyBagItemPacket>().size() == 1; }));
  EXPECT_EQ(client->Of<ServerDestroyBagItemPacket>()[0]->InventorySlot->ItemCount, 3);
  // Waits rather than checks at once, so the test does not depend on whether the store is changed
  // before or after the message goes out. 7 - 3 leaves 4.
  ASSERT_TRUE(client->PumpUntil([&] { return Held(kActionFeather) == 4; }));

  // Two tonics used at once; a third during the cool-down is refused; the end comes on the world's clock.
  client->Send(Use(kActionTonic, 1, 2));
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerUsedBagItemPacket>().size() == 1; }));
  EXPECT_EQ(client->Of<ServerUsedBagItemPacket>()[0]->InventorySlot->ItemCount, 2);
  client->Send(Use(kActionTonic, 1, 1));
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerInfoPacket>().size() == 1; }));
  EXPECT_EQ(client->Of<ServerInfoPacket>()[0]->Information, InfoTypes::UseItemCooldown);
  // The world's clock has not moved: the refusal came, the end cannot have.
  EXPECT_TRUE(client->Of<ServerUseBagItemCoolDownCompletePacket>().empty());
  // Exactly the tonic's cool-down, so its end is due as soon as the clock has moved.
  clock.Advance(TimeSpan::FromSeconds(5));
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerUseBagItemCoolDownCompletePacket>().size() == 1; }));
  // 4 - 2 = 2: the two used together are gone, and the refused third cost nothing.
  ASSERT_TRUE(client->PumpUntil([&] { return Held(kActionTonic) == 2; }));

  // The chest's 25 feathers: 6 fill the stack of 4 to 10, the rest take new stacks of 10 and 5.
  client->Send(Open(kActionChest, 5));
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerOpenedBagItemPacket>().empty(); }));
  // The vector returned by Of is gone after this statement, but Messages still owns the packet, so
  // the reference stays valid.
  const auto& opened = *client->Of<ServerOpenedBagItemPacket>()[0];
  ASSERT_EQ(opened.ContentsInventorySlots.size(), 1u);
  // The contents are reported as the chest defines them, 25 in one entry; the splitting into
  // stacks shows in ItemsAdded alone.
  EXPECT_EQ(opened.ContentsInventorySlots[0]->ItemCount, 25);
  std::vector<std::int32_t> added;
  for (const auto& slot : opened.ItemsAdded) added.push_back(slot->ItemCount);
  // The amounts are what was added and not what the stacks now hold: 6 bring the stack of 4 up to
  // 10, and of the 19 left, 10 fill a new stack and 9 begin another.
  EXPECT_EQ(added, (std::vector<std::int32_t>{6, 10, 9}));
  // 4 + 25 = 29 feathers, and one of the two chests is used up.
  ASSERT_TRUE(client->PumpUntil([&] { return Held(kActionFeather) == 29 && Held(kActionChest) == 1; }));
}

TEST_F(BagActionsTest, AChestWhoseContentsDoNotFitStaysShut) {
  SandboxAccount account = *store->FindById(accountId);
  // Swords stack to 1, so these take 44 slots, 10 to 53, and the bag holds 49 stacks. The feathers
  // would need three more: 3 go into the stack of 7, and the other 22 make 10, 10 and 2.
  for (std::int16_t slot = 10; slot < 10 + 44; ++slot) account.Bag.push_back(Stack(kActionSword, slot, 1));
  store->Update(account);
  auto client = Play();
  client->Send(Open(kActionChest, 5));
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerInfoPacket>().empty(); }));
  EXPECT_EQ(client->Of<ServerInfoPacket>()[0]->Information, InfoTypes::NotEnoughSpaceForChestContents);
  // Both chests remain. A refusal that came after the chest was taken would leave 1.
  EXPECT_EQ(Held(kActionChest), 2);
}

TEST_F(BagActionsTest, GivenItemsAreKeptAndSentInOneAdd) {
  auto client = Play();
  // Slot 0 is a placeholder here: the server picks the real slots, which is why the slots sent out
  // are checked to differ from 0.
  server->GiveItems(accountId, {Stack(kActionFeather, 0, 5), Stack(kActionScroll, 0, 2)}, true);
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerAddBagItemsPacket>().empty(); }));
  const auto& given = *client->Of<ServerAddBagItemsPacket>()[0];
  EXPECT_TRUE(given.ShowPopup);
  std::vector<std::pair<std::int32_t, std::int32_t>> stacks;
  for (const auto& slot : given.InventorySlots) stacks.emplace_back(slot->ItemId, slot->ItemCount);
  // The 5 feathers are split as in the bag, 3 to fill the stack of 7 and 2 in a new one, while the
  // scrolls had no stack to join.
  EXPECT_EQ(stacks, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kActionFeather, 3}, {kActionFeather, 2}, {kActionScroll, 2}}));
  for (const auto& slot : given.InventorySlots) EXPECT_NE(slot->SlotId, 0);
  // 7 + 5 = 12 feathers in the store, so the gift was kept and not just shown to the client.
  ASSERT_TRUE(client->PumpUntil([&] { return Held(kActionFeather) == 12 && Held(kActionScroll) == 2; }));
}

}  // namespace
}  // namespace varnhold
