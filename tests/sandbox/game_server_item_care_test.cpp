// Dismantling and repairing on the sandbox game server, against a bare transport client: the answers and
// refusals in one table, run in order on one account, and the bag the account keeps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// Sets up a server with a small catalogue of equipment and repair parts, then sends one client's
// dismantle and repair requests in turn and compares the replies as text. SetUp gives the account
// a bag whose stacks differ in the one property that decides a case. Dismantle and Repair build
// the requests, Answered tells when a reply is complete, Since writes it out and Stored reads the
// bag back from the store. Parts used up by one case are missing in the next, so the table has to
// keep its order.
constexpr std::int32_t kCareGreaves = 30, kCareParts = 31, kCareCharm = 32, kCareRing = 33;

// Mind the argument order of slot, count and durability: all are plain integers, so a swap still
// compiles.
InventorySlot CareStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count, std::int32_t durability) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.SlotId = slotId;
  slot.ItemCount = count;
  slot.Durability = durability;
  return slot;
}

// Returns the item as its own type T after storing it in Objects. The caller can still fill in
// fields that belong to T, and the catalogue sees them because both hold the same object.
template <class T>
std::shared_ptr<T> DefineCareItem(SandboxItems& items, std::int32_t id, ItemTypes type, std::int32_t stack) {
  auto item = std::make_shared<T>();
  item->ServerData().ServerId = id;
  item->ItemData().Name = "Item " + std::to_string(id);
  item->ItemData().Type = type;
  item->ItemData().ItemStackSize = stack;
  items.Objects[id] = item;
  items.Names[id] = item->ItemData().Name;
  return item;
}

class ItemCareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    // These parts serve twice: dismantling gives them out and repairing uses them up.
    DefineCareItem<Item>(*items, kCareParts, ItemTypes::CraftItem, 50)->ItemData().ItemSubCategory =
        ItemSubCategory::Parts;
    auto piece = [&](std::int32_t id, std::int32_t maxDurability, std::int32_t parts) {
      auto item = DefineCareItem<EquipableItem>(*items, id, ItemTypes::LowerBody, 1);
      item->EquipableItemDataValue.HasDurability = true;
      item->EquipableItemDataValue.MaxDurability = maxDurability;
      ItemAmountDefinition part(kCareParts);
      part.ItemCount = parts;
      item->EquipableItemDataValue.DismantledItems.push_back(part);
    };
    // One part restores a fifth of the maximum, here 100 / 5 = 20.
    piece(kCareGreaves, 100, 2);
    // In whole numbers 3 / 5 is 0, yet one unit is expected to restore 1, so this piece covers the
    // least a repair may give.
    piece(kCareCharm, 3, 1);  // a maximum with no fifth
    // Neither durability nor parts are set, so the ring is refused for repair and for dismantling.
    DefineCareItem<EquipableItem>(*items, kCareRing, ItemTypes::Ring, 1);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kCareDevice, 1);
    AccountStore::GiveCharacter(account, "Tinker");
    account.StarterBagDue = false;
    // At full durability, so the filled socket is what stands in the way of dismantling.
    InventorySlot socketed = CareStack(kCareGreaves, 2, 1, 100);
    socketed.Sockets = std::vector<SocketSlot>{{55}};
    // Slots 1 to 4 hold the same greaves in four states: whole, socketed, worn and damaged. Slot 6
    // starts with three parts, just enough for the first two repairs (2 + 1).
    account.Bag = {CareStack(kCareGreaves, 1, 1, 100), socketed,
                   CareStack(kCareGreaves, 3, 1, 100), CareStack(kCareGreaves, 4, 1, 30),
                   CareStack(kCareCharm, 5, 1, 0),     CareStack(kCareParts, 6, 3, 0),
                   CareStack(kCareRing, 7, 1, 0)};
    // A worn item stays in the bag; this entry points at it by item id and slot 3. The account
    // keeps such entries as Base64 of the serialized slot.
    EquipmentInventorySlot worn;
    worn.ItemId = kCareGreaves;
    worn.SlotId = 3;
    account.EquipmentBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn))};
    store->Update(account);
    accountId = account.AccountId;
  }

  // Messages come out in order of arrival, and kinds without a branch are skipped. An update shows
  // the durability the item now has, not the amount restored: 30 raised by 40 reads 70.
  std::string Since(const BareClient& client, std::size_t from) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      return s ? std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount) + "@" + std::to_string(s->SlotId)
               : std::string("none");
    };
    for (std::size_t i = from; i < client.Messages.size(); ++i) {
      const auto& m = client.Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemPacket>(m)) {
        add("take " + slot(take->InventorySlot));
      } else if (auto gain = std::dynamic_pointer_cast<ServerAddBagItemsPacket>(m)) {
        for (const auto& s : gain->InventorySlots) add("add " + slot(s));
      } else if (auto update = std::dynamic_pointer_cast<ServerUpdateBagItemPacket>(m)) {
        add("durability " + slot(update->InventorySlot) + " " + std::to_string(update->InventorySlot->Durability));
      }
    }
    return out;
  }
  // A take does not count as an answer: it arrives ahead of the update or add that completes the
  // case, and stopping there would cut the line short.
  static bool Answered(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) || std::dynamic_pointer_cast<ServerAddBagItemsPacket>(m) ||
           std::dynamic_pointer_cast<ServerUpdateBagItemPacket>(m);
  }
  // Writes each stack as item, count, slot and durability, so the damaged greaves read 30x1@4d30
  // before their repair and 30x1@4d70 after it.
  std::string Stored() const {
    std::string out;
    const std::optional<SandboxAccount> stored = store->FindById(accountId);
    for (const InventorySlot& s : stored->Bag)
      out += (out.empty() ? "" : " ") + std::to_string(s.ItemId) + "x" + std::to_string(s.ItemCount) + "@" +
             std::to_string(s.SlotId) + "d" + std::to_string(s.Durability);
    return out;
  }

  // SetUp creates the account under this string and the test logs in with it, so both must use the
  // same one.
  static constexpr const char* kCareDevice = "device-item-care";
  // Destruction runs in reverse order of declaration: the server goes first, then the store it
  // works on, then the folder with the database file.
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

// The request carries durability 0 whatever the bag holds. Whole greaves are still accepted and
// damaged ones refused, so the answer follows the server's own bag and not the durability sent.
ClientDismantleBagItemPacket Dismantle(std::int32_t itemId, std::int16_t slotId) {
  ClientDismantleBagItemPacket message;
  message.ClientPacketType = ClientPacketType::ClientDismantleBagItemPacket;
  message.InventorySlotToDismantle.Set(std::make_shared<InventorySlot>(CareStack(itemId, slotId, 1, 0)));
  return message;
}

// The units are the number of parts to spend. The durability sent is 0 here too, and the repair
// counts from the stored value: two units on greaves at 30 give 70, not 40.
ClientRepairBagItemPacket Repair(std::int32_t itemId, std::int16_t slotId, std::int32_t units) {
  ClientRepairBagItemPacket message;
  message.ClientPacketType = ClientPacketType::ClientRepairBagItemPacket;
  message.UseRepairItemCount = units;
  message.InventorySlotToRepair.Set(std::make_shared<InventorySlot>(CareStack(itemId, slotId, 1, 0)));
  return message;
}

TEST_F(ItemCareTest, DismantleAndRepairAnswerOrRefuseAndTheBagIsKept) {
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login(kCareDevice);
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  // The parts in the bag run 3, 1, 0, 2, 0. The charm's first unit uses the last one and clears
  // slot 6. Dismantling the whole greaves then frees slot 1, and the two new parts land there
  // although slot 6 is free as well. With two parts held, three units for the charm are refused,
  // and two bring it from 1 to 3, its maximum.
  const struct {
    const char* what;
    std::shared_ptr<ClientPacket> request;
    const char* answer;
  } cases[] = {
      {"a stack the bag does not hold", std::make_shared<ClientDismantleBagItemPacket>(Dismantle(kCareGreaves, 9)),
       "info 6"},
      {"the worn greaves", std::make_shared<ClientDismantleBagItemPacket>(Dismantle(kCareGreaves, 3)), "info 103"},
      {"socketed greaves", std::make_shared<ClientDismantleBagItemPacket>(Dismantle(kCareGreaves, 2)), "info 124"},
      {"damaged greaves", std::make_shared<ClientDismantleBagItemPacket>(Dismantle(kCareGreaves, 4)), "info 104"},
      {"a ring without parts", std::make_shared<ClientDismantleBagItemPacket>(Dismantle(kCareRing, 7)),
       "info 104"},
      {"repairing the ring", std::make_shared<ClientRepairBagItemPacket>(Repair(kCareRing, 7, 1)), "info 105"},
      {"repairing whole greaves", std::make_shared<ClientRepairBagItemPacket>(Repair(kCareGreaves, 1, 1)),
       "info 105"},
      {"four units of three", std::make_shared<ClientRepairBagItemPacket>(Repair(kCareGreaves, 4, 4)), "info 13"},
      {"two units, a fifth each", std::make_shared<ClientRepairBagItemPacket>(Repair(kCareGreaves, 4, 2)),
       "take 31x2@6, durability 30x1@4 70"},
      {"the small charm: one unit restores 1", std::make_shared<ClientRepairBagItemPacket>(Repair(kCareCharm, 5, 1)),
       "take 31x1@6, durability 32x1@5 1"},
      {"whole greaves into two parts", std::make_shared<ClientDismantleBagItemPacket>(Dismantle(kCareGreaves, 1)),
       "take 30x1@1, add 31x2@1"},
      {"three units for the charm's two missing",
       std::make_shared<ClientRepairBagItemPacket>(Repair(kCareCharm, 5, 3)), "info 13"},
      {"two units, capped at the maximum",
       std::make_shared<ClientRepairBagItemPacket>(Repair(kCareCharm, 5, 2)), "take 31x2@1, durability 32x1@5 3"},
  };
  for (const auto& c : cases) {
    // Read before sending, so the wait and the comparison leave out the messages of earlier cases.
    const std::size_t from = client.Messages.size();
    client.Send(*c.request);
    ASSERT_TRUE(client.PumpUntil([&] {
      for (std::size_t i = from; i < client.Messages.size(); ++i)
        if (Answered(client.Messages[i])) return true;
      return false;
    })) << c.what;
    EXPECT_EQ(Since(client, from), c.answer) << c.what;
  }
  // Polls for the last change, the charm at 3, since the answer may reach the client before the
  // bag shows up in the store.
  ASSERT_TRUE(client.PumpUntil([&] { return Stored().find("32x1@5d3") != std::string::npos; })) << Stored();
  // Slots 1 and 6 are gone: the greaves were dismantled and both stacks of parts used up. The
  // refused stacks are as SetUp left them.
  EXPECT_EQ(Stored(), "30x1@2d100 30x1@3d100 30x1@4d70 32x1@5d3 33x1@7d0");
}

}  // namespace
}  // namespace varnhold
