// Worn pieces and sockets on the sandbox game server, against a bare transport client: equip and unequip
// with their refusals, the world's reach following the worn main hand, and a gem set into a socket.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/time/clock.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// Checks wearing and socketing from three sides: refusals that must leave the bag alone, the
// attack reach the running world holds, and gems going into a spear. The fixture builds a
// catalogue in which each item exists to meet or break one condition, and an account holding one
// stack of each. Tests log in through Play, send requests made by the small builders and wait for
// the answering message before looking further. What the client is told is then compared with what
// the account store keeps.
constexpr std::int32_t kGearSpear = 30, kGearCrown = 31, kGearRag = 32, kGearGem = 33, kGearShield = 34,
                       kGearFeather = 35;

// Returns the item so that a caller can add further properties. Objects shares that instance, but
// the Definitions and Equipables entries are filled from its state at this moment, so a later
// change has to be written there again to be seen.
template <class T>
std::shared_ptr<T> DefineGear(SandboxItems& items, std::int32_t id, ItemTypes type, std::int32_t stack) {
  auto item = std::make_shared<T>();
  item->ServerData().ServerId = id;
  item->ItemData().Name = "Gear " + std::to_string(id);
  item->ItemData().Type = type;
  item->ItemData().ItemStackSize = stack;
  items.Objects[id] = item;
  items.Names[id] = item->ItemData().Name;
  items.Definitions[id] = item->ItemData();
  // The cast is made at run time and yields null for an item that is not equipment, so the feather
  // gets no entry here and the helper needs no second version.
  if (auto* piece = dynamic_cast<EquipableItem*>(item.get())) items.Equipables[id] = piece->EquipableItemDataValue;
  return item;
}

// Used for stored stacks and for those named in requests, where the durability stays 0.
InventorySlot GearStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count, std::int32_t durability = 0) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.SlotId = slotId;
  slot.ItemCount = count;
  slot.Durability = durability;
  return slot;
}

class GameServerGearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    auto spear = DefineGear<EquipableItem>(*items, kGearSpear, ItemTypes::MainHand, 1);
    spear->ItemData().WeaponType = WeaponTypes::Hammer;
    spear->ItemData().AttackRange = 6;
    spear->EquipableItemDataValue.NumberOfSockets = 2;
    // The entry made by DefineGear dates from before the weapon type and the range of 6 were set,
    // so it is written once more.
    items->Definitions[kGearSpear] = spear->ItemData();
    auto crown = DefineGear<EquipableItem>(*items, kGearCrown, ItemTypes::Head, 1);
    // The requirement of combat level 90 is what the refused crown is meant to run into.
    crown->ItemData().Requirements.Stats.push_back(StatValue{StatType::CombatLevel, 90});
    auto rag = DefineGear<EquipableItem>(*items, kGearRag, ItemTypes::Cape, 1);
    // Together with the stored durability of 0 this makes the rag a broken piece, and the case
    // expects a call for repair instead of a plain refusal.
    rag->EquipableItemDataValue.HasDurability = true;
    DefineGear<SocketableItem>(*items, kGearGem, ItemTypes::Gem, 10);
    DefineGear<EquipableItem>(*items, kGearShield, ItemTypes::OffHand, 1);
    DefineGear<Item>(*items, kGearFeather, ItemTypes::CraftItem, 10);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    // The server gets only a pointer, so the clock must live longer than the server; the order of
    // the fixture's members sees to that.
    options.WorldClock = &clock;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kDevice, 1);
    AccountStore::GiveCharacter(account, "Idris");
    account.StarterBagDue = false;
    InventorySlot full = GearStack(kGearShield, 6, 1);
    // The cases address these stacks by item and slot, so the numbers must stay in step: spear 1,
    // crown 2, rag 3, gems 4, feather 5, shield 6. Slot 9 is left empty for requests that must
    // find nothing.
    account.Bag = {GearStack(kGearSpear, 1, 1, 40), GearStack(kGearCrown, 2, 1), GearStack(kGearRag, 3, 1, 0),
                   GearStack(kGearGem, 4, 3), GearStack(kGearFeather, 5, 2), full};
    store->Update(account);
    accountId = account.AccountId;
  }

  // Connects, logs in and returns once the player's spawn message is there, which Reach relies on.
  // The checks are EXPECT because a fatal assertion cannot be used in a function that returns a
  // value; after a failure the client is still returned.
  std::unique_ptr<BareClient> Play() {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(kDevice);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    return client;
  }
  static ClientEquipBagItemPacket Equip(std::int32_t itemId, std::int16_t slotId) {
    ClientEquipBagItemPacket message;
    message.ClientPacketType = ClientPacketType::ClientEquipBagItemPacket;
    message.InventorySlot.Set(std::make_shared<InventorySlot>(GearStack(itemId, slotId, 1)));
    return message;
  }
  static ClientUnEquipBagItemPacket UnEquip(std::int32_t itemId, std::int16_t slotId) {
    ClientUnEquipBagItemPacket message;
    message.ClientPacketType = ClientPacketType::ClientUnEquipBagItemPacket;
    message.InventorySlot.Set(std::make_shared<InventorySlot>(GearStack(itemId, slotId, 1)));
    return message;
  }
  // The gem goes into SocketItem and the piece that receives it into SocketableItem. The index
  // counts from 0, so the spear with its two sockets accepts 0 and 1.
  static ClientSocketItemPacket Socket(std::int32_t gemId, std::int16_t gemSlot, std::int32_t itemId,
                                       std::int16_t slotId, std::int32_t index) {
    ClientSocketItemPacket message;
    message.ClientPacketType = ClientPacketType::ClientSocketItemPacket;
    message.SocketItem.Set(std::make_shared<InventorySlot>(GearStack(gemId, gemSlot, 1)));
    message.SocketableItem.Set(std::make_shared<InventorySlot>(GearStack(itemId, slotId, 1)));
    message.SocketIndex = index;
    return message;
  }
  // The reach the world holds for the client's player, read on the server's thread once the player is in
  // the world.
  std::optional<std::int32_t> Reach(BareClient& client) {
    std::optional<std::int32_t> found;
    // Asks again on every round until the world gives a value, since the player may not have
    // entered it yet. A round that times out or brings an empty answer leaves found unset, and the
    // caller sees an empty result if none succeeds.
    client.PumpUntil([&] {
      auto reach = server->PlayerReach(client.Of<ServerSpawnPlayerPacket>()[0]->ServerInstanceId);
      if (reach.wait_for(std::chrono::seconds(30)) == std::future_status::ready) found = reach.get();
      return found.has_value();
    });
    return found;
  }
  // Looks in the stored account for a stack matching both item and slot. Without a match it
  // returns a default slot, so callers should check a field that tells the two apart.
  InventorySlot Kept(std::int32_t itemId, std::int16_t slotId) const {
    const std::optional<SandboxAccount> account = store->FindById(accountId);
    for (const InventorySlot& s : account->Bag)
      if (s.ItemId == itemId && s.SlotId == slotId) return s;
    return {};
  }

  static constexpr const char* kDevice = "device-gear";
  // Declared ahead of the server, so it is destroyed after it and the pointer handed over in the
  // options stays valid for the server's whole life.
  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

TEST_F(GameServerGearTest, RefusalsAreInfoMessagesAndChangeNothing) {
  auto client = Play();
  struct Case {
    const char* what;
    std::function<void(BareClient&)> send;
    InfoTypes code;
  };
  // Each row breaks one condition on a bag that stays the same throughout, because no refusal
  // changes it. The last row asks for index 2 on a piece whose sockets are 0 and 1.
  const std::vector<Case> cases = {
      {"an equip of no such stack", [](BareClient& c) { c.Send(Equip(kGearSpear, 9)); }, InfoTypes::ItemDoesntExist},
      {"an equip of no equipment", [](BareClient& c) { c.Send(Equip(kGearFeather, 5)); }, InfoTypes::CantEquipItem},
      {"an equip above the player's level", [](BareClient& c) { c.Send(Equip(kGearCrown, 2)); },
       InfoTypes::CantEquipItem},
      {"an equip of a broken piece", [](BareClient& c) { c.Send(Equip(kGearRag, 3)); },
       InfoTypes::RequiresRepairToEquip},
      {"an unequip of a piece not worn", [](BareClient& c) { c.Send(UnEquip(kGearSpear, 1)); },
       InfoTypes::ItemNotEquipped},
      {"a gem of no such stack", [](BareClient& c) { c.Send(Socket(kGearGem, 9, kGearSpear, 1, 0)); },
       InfoTypes::ItemDoesntExist},
      {"a piece of no such stack", [](BareClient& c) { c.Send(Socket(kGearGem, 4, kGearSpear, 9, 0)); },
       InfoTypes::ItemDoesntExist},
      {"a socket item that is no gem", [](BareClient& c) { c.Send(Socket(kGearFeather, 5, kGearSpear, 1, 0)); },
       InfoTypes::InvalidSocketItem},
      {"a piece without sockets", [](BareClient& c) { c.Send(Socket(kGearGem, 4, kGearShield, 6, 0)); },
       InfoTypes::CantBeSocketed},
      {"a gem into what is no equipment", [](BareClient& c) { c.Send(Socket(kGearGem, 4, kGearFeather, 5, 0)); },
       InfoTypes::CantBeSocketed},
      {"a socket the piece lacks", [](BareClient& c) { c.Send(Socket(kGearGem, 4, kGearSpear, 1, 2)); },
       InfoTypes::CantPerformAction},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    cases[i].send(*client);
    // The total must be exactly one higher than before this row, so a request answered twice would
    // upset the wait of the next row.
    ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerInfoPacket>().size() == i + 1; }));
    EXPECT_EQ(client->Of<ServerInfoPacket>().back()->Information, cases[i].code);
  }
  EXPECT_TRUE(client->Of<ServerChangeEquipmentItemPacket>().empty());
  EXPECT_TRUE(client->Of<ServerDestroyBagItemPacket>().empty());
  // Of the refused socket requests several named this gem stack, and all three gems must still be
  // there.
  EXPECT_EQ(Kept(kGearGem, 4).ItemCount, 3);
  EXPECT_FALSE(Kept(kGearSpear, 1).Sockets.has_value());
}

TEST_F(GameServerGearTest, TheWorldsReachFollowsTheWornMainHand) {
  auto client = Play();
  const std::optional<std::int32_t> unarmed = Reach(*client);
  ASSERT_TRUE(unarmed.has_value());
  // The reach without a weapon is 4, which differs from the spear's 6; otherwise the change could
  // not be seen.
  EXPECT_EQ(*unarmed, 4);
  client->Send(Equip(kGearSpear, 1));
  // The reach is read only after the equipment change has been answered, so that the query does
  // not run ahead of the request.
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerChangeEquipmentItemPacket>().size() == 1; }));
  EXPECT_EQ(Reach(*client), 6);
  client->Send(UnEquip(kGearSpear, 1));
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerChangeEquipmentItemPacket>().size() == 2; }));
  EXPECT_EQ(Reach(*client), 4);
}

TEST_F(GameServerGearTest, GemsFillFreeSocketsUntilTheyAreFull) {
  auto client = Play();
  struct Step {
    std::int32_t index;
    std::vector<std::int32_t> sockets;  // the spear's sockets afterwards
    std::optional<InfoTypes> refusal;
  };
  // A free socket reads 0. Filling index 1 first leaves index 0 free, which separates the two
  // refusals: a taken socket beside a free one gives CantPerformAction, while the same kind of
  // request with both taken gives SocketsFull.
  const Step steps[] = {
      {1, {0, kGearGem}, std::nullopt},
      {1, {0, kGearGem}, InfoTypes::CantPerformAction},  // taken while another is free
      {0, {kGearGem, kGearGem}, std::nullopt},
      {0, {kGearGem, kGearGem}, InfoTypes::SocketsFull},
  };
  // Successes and refusals are counted apart, because each kind of step waits for a different
  // message type.
  std::size_t used = 0, infos = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.index);
    client->Send(Socket(kGearGem, 4, kGearSpear, 1, s.index));
    if (s.refusal) {
      ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerInfoPacket>().size() == infos + 1; }));
      EXPECT_EQ(client->Of<ServerInfoPacket>().back()->Information, *s.refusal);
      ++infos;
    } else {
      ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerUpdateBagItemPacket>().size() == used + 1; }));
      ++used;
      // Read without a further wait, so the message taking the gem has to arrive before the update
      // of the spear. One gem leaves the stack for each success.
      const auto destroyed = client->Of<ServerDestroyBagItemPacket>();
      ASSERT_EQ(destroyed.size(), used);
      EXPECT_EQ(destroyed.back()->InventorySlot->ItemId, kGearGem);
      EXPECT_EQ(destroyed.back()->InventorySlot->ItemCount, 1);
      const auto& updated = client->Of<ServerUpdateBagItemPacket>().back()->InventorySlot;
      ASSERT_TRUE(updated && updated->Sockets);
      std::vector<std::int32_t> sockets;
      for (const SocketSlot& socket : *updated->Sockets) sockets.push_back(socket.ItemId);
      EXPECT_EQ(sockets, s.sockets);
      EXPECT_EQ(updated->SlotId, 1);
    }
  }
  // Two of the three gems were used. The store is polled because it may be written after the
  // client has its answer, and the stored sockets are checked only after that.
  ASSERT_TRUE(client->PumpUntil([&] { return Kept(kGearGem, 4).ItemCount == 1; }));
  ASSERT_TRUE(Kept(kGearSpear, 1).Sockets.has_value());
  EXPECT_EQ(Kept(kGearSpear, 1).Sockets->size(), 2u);
}

}  // namespace
}  // namespace varnhold
