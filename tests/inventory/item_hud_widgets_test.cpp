/*
 * Checks the HUD's food button and gear warning against a local player whose bag, health and worn
 * weapons are set by each test. The fixture defines the items and wires the widgets by hand, and
 * Spawn makes the player with its controllers. SetHealth and Send then raise entity events on that
 * player, so Spawn has to come first. All three pump the world before returning, so the widgets
 * have had a frame to react when a test reads them.
 */
#include "inventory/notices/item_hud_widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "engine/ui/widgets.h"
#include "entities/characters/health_controller.h"
#include "entities/players/player_world.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/combat/effect_definition.h"
#include "ui/framework/button_cool_down_view.h"

namespace varnhold {
namespace {

constexpr std::int32_t kHudBread = 300, kHudStew = 301, kHudScroll = 302, kHudBlade = 310, kHudBow = 311;

// Durability defaults to 0, which is harmless for food but counts as broken for the two weapons,
// so the gear test always passes it.
std::shared_ptr<InventorySlot> HudStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count,
                                        std::int32_t durability = 0) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = count;
  stack->Durability = durability;
  return stack;
}

// The local player's food button and gear warning over a bag of breads, stews, a scroll that heals
// nothing, and two worn weapons with durability.
class ItemHudWidgets : public PlayerWorld {
 protected:
  ItemHudWidgets() {
    BundleGroupData_Items group;
    for (std::int32_t id : {kHudBread, kHudStew, kHudScroll}) {
      auto food = std::make_shared<ConsumableItem>();
      food->ServerData().ServerId = id;
      food->ItemData().Type = ItemTypes::Consumable;
      food->ItemData().ItemStackSize = 50;
      food->ConsumableItemData.ShowConfirmDialog = false;
      // The scroll is a consumable like the others but has no health effect, so the button must
      // choose by effect and not by item type.
      if (id != kHudScroll) food->ConsumableItemData.Effects = {std::make_shared<AddHealthEffectDefinition>()};
      group.Objects.push_back(food);
    }
    for (std::int32_t id : {kHudBlade, kHudBow}) {
      auto weapon = std::make_shared<EquipableItem>();
      weapon->ServerData().ServerId = id;
      weapon->ItemData().Type = id == kHudBlade ? ItemTypes::MainHand : ItemTypes::OffHand;
      weapon->EquipableItemDataValue.HasDurability = true;
      // With a maximum of 100, the durability numbers in the gear cases read directly as
      // percentages.
      weapon->EquipableItemDataValue.MaxDurability = 100;
      group.Objects.push_back(weapon);
    }
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    engine::SceneObject& hud = world.Engine().CreateObject("ItemHud");
    engine::SceneObject& foodObject = world.Engine().CreateObject("Food", &hud);
    cooldown = &foodObject.AddComponent<ButtonCoolDownView>();
    food = &foodObject.AddComponent<ConsumableHUDView>();
    food->ConsumeFoodButton = &foodObject.AddComponent<engine::Button>();
    // The cooldown view and the food view share one button, so a cooldown that ends must not
    // enable it when the food view wants it disabled.
    cooldown->Button = food->ConsumeFoodButton;
    food->FoodImage = &world.Engine().CreateObject("FoodImage", &foodObject).AddComponent<engine::Image>();
    food->AmountText = &world.Engine().CreateObject("Amount", &foodObject).AddComponent<engine::Label>();
    food->Placeholder = &world.Engine().CreateObject("Placeholder", &foodObject);
    engine::SceneObject& gearObject = world.Engine().CreateObject("Gear", &hud);
    gear = &gearObject.AddComponent<LocalEquipmentDamagedView>();
    // Both indicators are children of the warning object, so hiding the warning hides them
    // whatever their own active flags say.
    gear->_equipmentDamaged = &world.Engine().CreateObject("Warning", &gearObject);
    gear->_damagedIndicator = &world.Engine().CreateObject("Damaged", gear->_equipmentDamaged);
    gear->_brokenIndicator = &world.Engine().CreateObject("Broken", gear->_equipmentDamaged);
    world.Pump();
  }

  // Maximum health is fixed at 100, so a health of 100 means full. The vectors are moved inside
  // the lambda, which therefore has to run just once. Each call makes a new local player, and
  // local follows it.
  void Spawn(std::vector<std::shared_ptr<InventorySlot>> bagStacks, std::int32_t health,
             std::vector<std::shared_ptr<EquipmentInventorySlot>> worn = {}) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<HealthController>(health, 100));
      player.AddController(std::make_shared<BagInventoryController>(std::move(bagStacks)));
      player.AddController(std::make_shared<EquipmentInventoryController>(std::move(worn)));
    });
    local = p.entity;
    world.Pump(3);
  }
  // Setting the field and raising HealthModified are separate steps; the event is what tells the
  // widgets to look again.
  void SetHealth(std::int32_t health) {
    local->GetController<HealthController>()->Health = health;
    EntityEventSystem::SendEvent(EventType::HealthModified, local.get());
    world.Pump();
  }
  void Send(EventType type, std::shared_ptr<IEventData> data) {
    EntityEventSystem::SendEvent(type, local.get(), std::move(data));
    world.Pump();
  }
  // Returns "-" for a hidden label, so leftover text on it is not taken for a shown amount.
  std::string Amount() const {
    return food->AmountText->object().activeSelf() ? food->AmountText->text : std::string("-");
  }

  ButtonCoolDownView* cooldown = nullptr;
  ConsumableHUDView* food = nullptr;
  LocalEquipmentDamagedView* gear = nullptr;
  std::shared_ptr<PlayerEntity> local;
};

TEST_F(ItemHudWidgets, TheFoodButtonShowsTheFirstHealingFoodAndItsCount) {
  struct FoodCase {
    const char* name;
    std::vector<std::shared_ptr<InventorySlot>> bag;
    const char* amount;
    bool placeholder;
  };
  // The count covers all stacks of the first healing food and no other: bread in slots 2 and 4
  // gives 20 + 5 = 25, and the 7 stews are left out. The scroll in slot 1 is passed over.
  const FoodCase cases[] = {
      {"no healing food", {HudStack(kHudScroll, 1, 3)}, "-", true},
      {"two stacks of bread and a stew after them",
       {HudStack(kHudScroll, 1, 3), HudStack(kHudBread, 2, 20), HudStack(kHudStew, 3, 7), HudStack(kHudBread, 4, 5)},
       "25", false},
  };
  for (const FoodCase& c : cases) {
    Spawn(c.bag, 50);
    EXPECT_EQ(Amount(), c.amount) << c.name;
    EXPECT_EQ(food->Placeholder->activeSelf(), c.placeholder) << c.name;
    // Health is 50 of 100 here, so the button stays enabled even when there is no food and the
    // placeholder shows.
    EXPECT_TRUE(food->ConsumeFoodButton->interactable) << c.name;
  }
}

TEST_F(ItemHudWidgets, FullHealthAndDeathMakeTheButtonInert) {
  Spawn({HudStack(kHudBread, 1, 2)}, 100);
  EXPECT_FALSE(food->ConsumeFoodButton->interactable);
  EXPECT_FLOAT_EQ(food->FoodImage->color.a, 0.5f);
  EXPECT_TRUE(food->HasMaxHealth());
  // A cooldown start at full health shows no cooldown.
  auto start = std::make_shared<UseItemCoolDownActiveEventData>();
  start->Active = true;
  start->CooldownTime = 5;
  Send(EventType::UseItemCoolDownActive, start);
  EXPECT_FALSE(cooldown->IsCoolingDown);

  SetHealth(40);
  EXPECT_TRUE(food->ConsumeFoodButton->interactable);
  // The same event that was ignored at full health now starts the cooldown, so health is the only
  // thing that differs.
  Send(EventType::UseItemCoolDownActive, start);
  EXPECT_TRUE(cooldown->IsCoolingDown);
  auto dead = std::make_shared<CharacterStateUpdatedEventData>();
  dead->CharacterState = CharacterState::Dead;
  Send(EventType::CharacterStateUpdated, dead);
  // Active is left at its default, which marks the end of the cooldown.
  auto end = std::make_shared<UseItemCoolDownActiveEventData>();
  Send(EventType::UseItemCoolDownActive, end);
  // Dead: the display ends and the button stays disabled.
  EXPECT_FALSE(cooldown->IsCoolingDown);
  // Health is still 40, which would enable the button for a living player, so it is death that
  // keeps it disabled.
  EXPECT_FALSE(food->ConsumeFoodButton->interactable);
  // Counting from here leaves out whatever was sent before; consuming while dead must add no
  // message.
  const std::size_t sent = world.Sent().size();
  food->ConsumeFood();
  world.Pump();
  EXPECT_EQ(world.Sent().size(), sent);
}

TEST_F(ItemHudWidgets, TheGearWarningFollowsThePrimarySetsDurability) {
  struct GearCase {
    const char* name;
    std::int32_t blade, bow;
    bool bowSecondary;
    float effect;
    bool warning, damaged, broken;
  };
  // A quarter of durability warns only when the effect percentage is above zero in these cases: 25
  // with 0.0 is quiet, 25 with 0.5 shows damaged. A durability of 0 warns as broken even with 0.0,
  // but not when the piece is in the secondary set.
  const GearCase cases[] = {
      {"sound gear", 80, 80, false, 0.5f, false, false, false},
      {"worn at a quarter, no effect", 25, 80, false, 0.0f, false, false, false},
      {"worn at a quarter with the effect", 25, 80, false, 0.5f, true, true, false},
      {"one piece broken", 80, 0, false, 0.0f, true, false, true},
      {"broken in the secondary set", 80, 0, true, 0.5f, false, false, false},
  };
  for (const GearCase& c : cases) {
    // The item and slot ids match those of the bag stacks passed to Spawn below; the durability is
    // on the stacks, the secondary flag on these entries.
    auto blade = std::make_shared<EquipmentInventorySlot>();
    blade->ItemId = kHudBlade;
    blade->SlotId = 1;
    auto bow = std::make_shared<EquipmentInventorySlot>();
    bow->ItemId = kHudBow;
    bow->SlotId = 2;
    bow->Secondary = c.bowSecondary;
    Spawn({HudStack(kHudBlade, 1, 1, c.blade), HudStack(kHudBow, 2, 1, c.bow)}, 50, {blade, bow});
    local->GetController<EquipmentInventoryController>()->SetDamagedEquipmentEffectPercentage(c.effect);
    // The percentage is set after Spawn, so the event is sent to make the warning work out its
    // state again.
    Send(EventType::EquipmentInventoryModified, nullptr);
    EXPECT_EQ(gear->_equipmentDamaged->activeSelf(), c.warning) << c.name;
    // The indicators are compared only while the warning shows, since under a hidden parent their
    // own flags have no visible effect.
    if (c.warning) {
      EXPECT_EQ(gear->_damagedIndicator->activeSelf(), c.damaged) << c.name;
      EXPECT_EQ(gear->_brokenIndicator->activeSelf(), c.broken) << c.name;
    }
  }
}

}  // namespace
}  // namespace varnhold
