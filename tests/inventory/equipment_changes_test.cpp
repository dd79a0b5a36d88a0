/*
 * Feeds server packets straight to a player's equipment controller and checks the worn set, the
 * events raised and the log. The fixture creates the items, starts the controller with two slots
 * and subscribes a logger to four event types before activating the player. Receive hands a packet
 * to the player's packet observer, and the result is read right after it returns, with no pumping
 * between. Worn() turns the slots into a short string, so a case can state its whole expected set.
 * A change packet carries a list to take off and a list to put on, which several tests also use to
 * return to a known start.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/entity_fixture.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/test_items.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr std::int32_t kSwordId = 1, kPickaxeId = 2, kShieldId = 3;

// A player wearing a sword, with a pickaxe in its secondary set; each entity event it raises is logged.
class EquipmentChanges : public EntityFixture {
 protected:
  EquipmentChanges() {
    items[kSwordId] = std::make_shared<TestEquipmentItem>(kSwordId, ItemTypes::MainHand);
    items[kSwordId]->Data().WeaponType = WeaponTypes::Sword;
    items[kPickaxeId] = std::make_shared<TestEquipmentItem>(kPickaxeId, ItemTypes::MainHand);
    items[kPickaxeId]->Data().WeaponType = WeaponTypes::PickAxe;
    items[kShieldId] = std::make_shared<TestEquipmentItem>(kShieldId, ItemTypes::OffHand);
    // Slot() looks its item up in the items map, so the entries above must exist first; an id not
    // yet there would give a slot with a null item.
    equipment = player.AddController(std::make_shared<EquipmentInventoryController>(
        EquipmentInventoryController::SlotList{Slot(kSwordId, false), Slot(kPickaxeId, true)}));
    const std::pair<EventType, const char*> named[] = {
        {EventType::StatsDirty, "StatsDirty"},
        {EventType::StatsModified, "StatsModified"},
        {EventType::EquipmentInventoryModified, "EquipmentInventoryModified"},
        {EventType::SwitchWeaponCoolDownComplete, "SwitchWeaponCoolDownComplete"}};
    for (const auto& [type, name] : named) {
      // Subscribing comes before activation, so events raised while the controllers start would be
      // logged too. The name is copied into the handler by an init-capture, since a structured
      // binding cannot be captured plainly before C++20.
      player.EventInstanceObserver()->Subscribe(
          type, EventAction<IEventData>::Lambda(
                    [this, name = std::string(name)](const std::shared_ptr<IEventData>&) {
                      events.push_back(name);
                    }));
    }
    player.ActivateControllers();
    player.Activate();
  }
  // The handlers write to events, which is declared after player and so is destroyed before it.
  // Destroying the player here, while all members are alive, keeps an event raised during teardown
  // from reaching a dead vector.
  ~EquipmentChanges() override { player.Destroy(); }

  std::shared_ptr<EquipmentInventorySlot> Slot(std::int32_t id, bool secondary) {
    auto slot = std::make_shared<EquipmentInventorySlot>();
    slot->ItemId = id;
    // Slot id and item id are the same number, so two different items never share a slot.
    slot->SlotId = static_cast<std::int16_t>(id);
    slot->Item = items[id];
    slot->Secondary = secondary;
    return slot;
  }
  void Receive(std::shared_ptr<ServerPacket> packet) { player.PacketInstanceObserver()->Invoke(packet); }
  // Writes each piece as its id and its set, p for primary and s for secondary. The starting state
  // reads "1p 2s ": sword worn, pickaxe carried.
  std::string Worn() const {
    std::string worn;
    for (const auto& slot : equipment->EquippedSlots())
      worn += std::to_string(slot->ItemId) + (slot->Secondary ? "s " : "p ");
    return worn;
  }

  std::map<std::int32_t, std::shared_ptr<TestEquipmentItem>> items;
  TestEntity player;
  EquipmentInventoryController* equipment = nullptr;
  std::vector<std::string> events;
};

struct ChangeCase {
  const char* name;
  // Each pair is an item id and whether the secondary set is meant.
  std::vector<std::pair<std::int32_t, bool>> off, on;
  const char* worn;
  WeaponTypes weapon;
  std::vector<std::string> events;
};

TEST_F(EquipmentChanges, TheServersChangeIsAppliedWholeOrNotAtAll) {
  const std::vector<std::string> primary = {"StatsDirty", "StatsModified", "EquipmentInventoryModified"};
  // The swap works because pieces come off before others go on; otherwise the main hand would
  // still be taken. StatsDirty is expected where the primary set changes, so the shield in the
  // secondary set raises just the other two events. The last case is refused, since the sword
  // holds the primary main hand, and it raises nothing.
  const ChangeCase cases[] = {
      {"a swap of the sets",
       {{kSwordId, false}, {kPickaxeId, true}},
       {{kSwordId, true}, {kPickaxeId, false}},
       "1s 2p ",
       WeaponTypes::PickAxe,
       primary},
      {"a secondary piece alone leaves the stats",
       {},
       {{kShieldId, true}},
       "1p 2s 3s ",
       WeaponTypes::Sword,
       {"StatsModified", "EquipmentInventoryModified"}},
      // Another player's copy may lack a piece it wore before it came into view: the rest still applies.
      {"taking off a piece this copy lacks",
       {{kSwordId, false}, {kShieldId, false}},
       {},
       "2s ",
       WeaponTypes::None,
       primary},
      {"a second main hand in the primary set", {}, {{kPickaxeId, false}}, "1p 2s ", WeaponTypes::Sword, {}},
  };
  // A copy of the list, so the changes below do not alter which slots the reset puts back.
  const auto start = equipment->EquippedSlots();
  for (const ChangeCase& c : cases) {
    // Each case starts from the sword worn and the pickaxe carried.
    auto reset = std::make_shared<ServerChangeEquipmentItemPacket>();
    // Takes off whatever the previous case left and puts the two starting slots on in the same
    // packet. After the swap, for instance, 1s and 2p come off, then 1p and 2s go on.
    reset->UnEquipped = equipment->EquippedSlots();
    reset->Equipped = start;
    Receive(reset);
    ASSERT_EQ(Worn(), "1p 2s ") << c.name;
    // The reset raises events of its own, which must not count towards the case.
    events.clear();
    auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
    for (const auto& [id, secondary] : c.off) change->UnEquipped.push_back(Slot(id, secondary));
    for (const auto& [id, secondary] : c.on) change->Equipped.push_back(Slot(id, secondary));
    Receive(change);
    EXPECT_EQ(Worn(), c.worn) << c.name;
    EXPECT_EQ(equipment->GetEquippedWeaponType(false), c.weapon) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
  }
  // The missing shield was passed over without this error in the log.
  EXPECT_FALSE(e.log().Contains("couldn't find any equipped items of the expected type"));
  EXPECT_TRUE(e.log().Contains("trying to equip item of type: 'MainHand' when type is already equipped"));
}

// Fifteen pieces fill both sets; the container refuses a sixteenth, which then is neither worn nor drawn.
TEST_F(EquipmentChanges, NoMoreThanFifteenPiecesAreWorn) {
  // With eight kinds and sixteen pieces, ids 100 to 107 fill the primary set and 108 to 115 the
  // secondary one, each kind once per set. The last piece, 115, is a secondary cape (15 % 8 = 7)
  // whose place is still free, so the limit alone can refuse it.
  const ItemTypes kinds[] = {ItemTypes::Head,    ItemTypes::UpperBody, ItemTypes::LowerBody, ItemTypes::Boots,
                             ItemTypes::OffHand, ItemTypes::MainHand,  ItemTypes::Gloves,    ItemTypes::Cape};
  EquipmentInventoryController::SlotList pieces;
  for (std::int32_t i = 0; i < 16; ++i) {
    const std::int32_t id = 100 + i;
    items[id] = std::make_shared<TestEquipmentItem>(id, kinds[i % 8]);
    pieces.push_back(Slot(id, i >= 8));
  }
  auto reset = std::make_shared<ServerChangeEquipmentItemPacket>();
  reset->UnEquipped = equipment->EquippedSlots();
  // The end of the range is exclusive: this takes pieces 0 to 14 and leaves the sixteenth for its
  // own packet.
  reset->Equipped.assign(pieces.begin(), pieces.begin() + 15);
  Receive(reset);
  ASSERT_EQ(equipment->Data().Count(), EquipmentInventoryController::kSlotLimit);
  events.clear();
  auto sixteenth = std::make_shared<ServerChangeEquipmentItemPacket>();
  sixteenth->Equipped = {pieces.back()};
  Receive(sixteenth);
  EXPECT_EQ(equipment->Data().Count(), EquipmentInventoryController::kSlotLimit);
  EXPECT_FALSE(equipment->IsEquipped(pieces.back()->ItemId));
  // Being full is handled unlike a type clash: the change still ends with its two closing events,
  // whereas a clash raises none.
  EXPECT_TRUE(e.log().Contains("Inventory is full"));
  // The refused piece touched no set: the stats stay as they were.
  EXPECT_EQ(events, (std::vector<std::string>{"StatsModified", "EquipmentInventoryModified"}));
}

TEST_F(EquipmentChanges, TheLinkedStackOfAWornItemIsFoundByItsId) {
  // The shield has an item but is not worn, so the answer is null. The pickaxe below is found
  // although it is in the secondary set, so the lookup covers both sets.
  EXPECT_EQ(equipment->GetLinkedBagItemEquipped(kShieldId), nullptr);
  // Without a bag stack the worn slot is named by a new stack of its item and slot.
  const auto pickaxe = equipment->GetLinkedBagItemEquipped(kPickaxeId);
  ASSERT_NE(pickaxe, nullptr);
  EXPECT_EQ(pickaxe->ItemId, kPickaxeId);
  EXPECT_EQ(pickaxe->SlotId, kPickaxeId);
  EXPECT_EQ(pickaxe->Item, items[kPickaxeId]);
}

// The bag's request put the loading indicator up; an answer refused as inconsistent must take it down as
// an applied one does, or the indicator blocks all input.
TEST_F(EquipmentChanges, EveryAnswerTakesTheLoadingIndicatorDown) {
  // The popup manager is created only now, after the fixture has activated the player, and the
  // controller must still reach it when an answer arrives.
  PopupManager* popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene()).manager;
  struct LoadingCase {
    const char* name;
    std::vector<std::pair<std::int32_t, bool>> off, on;
    const char* worn;
  };
  // There is no reset between these cases. The two refused ones leave the set alone, the third
  // adds the shield and the fourth removes it again.
  const LoadingCase cases[] = {
      {"taking off a shield not worn", {{kShieldId, false}}, {}, "1p 2s "},
      {"a second main hand in the primary set", {}, {{kPickaxeId, false}}, "1p 2s "},
      {"a shield put on", {}, {{kShieldId, false}}, "1p 2s 3p "},
      {"the shield taken off", {{kShieldId, false}}, {}, "1p 2s "},
  };
  for (const LoadingCase& c : cases) {
    events.clear();
    popups->ShowLoading();
    // Without this check the later one would also pass if the indicator had never come up.
    ASSERT_TRUE(popups->IsLoadingShown()) << c.name;
    auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
    for (const auto& [id, secondary] : c.off) change->UnEquipped.push_back(Slot(id, secondary));
    for (const auto& [id, secondary] : c.on) change->Equipped.push_back(Slot(id, secondary));
    Receive(change);
    EXPECT_EQ(Worn(), c.worn) << c.name;
    EXPECT_FALSE(popups->IsLoadingShown()) << c.name;
  }
}

TEST_F(EquipmentChanges, TheEndOfTheSwitchCooldownIsAnnounced) {
  // The events are not cleared first, so the exact match also shows that activating the player
  // raised none of the four logged types.
  Receive(std::make_shared<ServerSwitchWeaponCoolDownCompletePacket>());
  EXPECT_EQ(events, std::vector<std::string>{"SwitchWeaponCoolDownComplete"});
}

}  // namespace
}  // namespace varnhold
