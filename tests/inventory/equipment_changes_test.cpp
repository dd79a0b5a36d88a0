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
    equipment = player.AddController(std::make_shared<EquipmentInventoryController>(
        EquipmentInventoryController::SlotList{Slot(kSwordId, false), Slot(kPickaxeId, true)}));
    const std::pair<EventType, const char*> named[] = {
        {EventType::StatsDirty, "StatsDirty"},
        {EventType::StatsModified, "StatsModified"},
        {EventType::EquipmentInventoryModified, "EquipmentInventoryModified"},
        {EventType::SwitchWeaponCoolDownComplete, "SwitchWeaponCoolDownComplete"}};
    for (const auto& [type, name] : named) {
      player.EventInstanceObserver()->Subscribe(
          type, EventAction<IEventData>::Lambda(
                    [this, name = std::string(name)](const std::shared_ptr<IEventData>&) {
                      events.push_back(name);
                    }));
    }
    player.ActivateControllers();
    player.Activate();
  }
  ~EquipmentChanges() override { player.Destroy(); }

  std::shared_ptr<EquipmentInventorySlot> Slot(std::int32_t id, bool secondary) {
    auto slot = std::make_shared<EquipmentInventorySlot>();
    slot->ItemId = id;
    slot->SlotId = static_cast<std::int16_t>(id);
    slot->Item = items[id];
    slot->Secondary = secondary;
    return slot;
  }
  void Receive(std::shared_ptr<ServerPacket> packet) { player.PacketInstanceObserver()->Invoke(packet); }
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
  std::vector<std::pair<std::int32_t, bool>> off, on;
  const char* worn;
  WeaponTypes weapon;
  std::vector<std::string> events;
};

TEST_F(EquipmentChanges, TheServersChangeIsAppliedWholeOrNotAtAll) {
  const std::vector<std::string> primary = {"StatsDirty", "StatsModified", "EquipmentInventoryModified"};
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
      {"taking off a piece not worn",
       {{kSwordId, false}, {kShieldId, false}},
       {},
       "1p 2s ",
       WeaponTypes::Sword,
       {}},
      {"a second main hand in the primary set", {}, {{kPickaxeId, false}}, "1p 2s ", WeaponTypes::Sword, {}},
  };
  const auto start = equipment->EquippedSlots();
  for (const ChangeCase& c : cases) {
    // Each case starts from the sword worn and the pickaxe carried.
    auto reset = std::make_shared<ServerChangeEquipmentItemPacket>();
    reset->UnEquipped = equipment->EquippedSlots();
    reset->Equipped = start;
    Receive(reset);
    ASSERT_EQ(Worn(), "1p 2s ") << c.name;
    events.clear();
    auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
    for (const auto& [id, secondary] : c.off) change->UnEquipped.push_back(Slot(id, secondary));
    for (const auto& [id, secondary] : c.on) change->Equipped.push_back(Slot(id, secondary));
    Receive(change);
    EXPECT_EQ(Worn(), c.worn) << c.name;
    EXPECT_EQ(equipment->GetEquippedWeaponType(false), c.weapon) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
  }
  EXPECT_TRUE(e.log().Contains("couldn't find any equipped items of the expected type: 'OffHand'"));
  EXPECT_TRUE(e.log().Contains("trying to equip item of type: 'MainHand' when type is already equipped"));
}

// The bag's request put the loading indicator up; an answer refused as inconsistent must take it down as
// an applied one does, or the indicator blocks all input.
TEST_F(EquipmentChanges, EveryAnswerTakesTheLoadingIndicatorDown) {
  PopupManager* popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene()).manager;
  struct LoadingCase {
    const char* name;
    std::vector<std::pair<std::int32_t, bool>> off, on;
    const char* worn;
  };
  const LoadingCase cases[] = {
      {"taking off a shield not worn", {{kShieldId, false}}, {}, "1p 2s "},
      {"a second main hand in the primary set", {}, {{kPickaxeId, false}}, "1p 2s "},
      {"a shield put on", {}, {{kShieldId, false}}, "1p 2s 3p "},
      {"the shield taken off", {{kShieldId, false}}, {}, "1p 2s "},
  };
  for (const LoadingCase& c : cases) {
    events.clear();
    popups->ShowLoading();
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
  Receive(std::make_shared<ServerSwitchWeaponCoolDownCompletePacket>());
  EXPECT_EQ(events, std::vector<std::string>{"SwitchWeaponCoolDownComplete"});
}

}  // namespace
}  // namespace varnhold
