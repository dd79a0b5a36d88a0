/*
 * Checks how EquipmentInventoryController works out weapon type, ranges, ammunition and item
 * validity from the worn slots, the bag stacks and the skills of one player. The fixture's
 * constructor fills a small item table, Slot wraps one of those items as a worn entry, and Equip
 * puts skills, matching bag stacks and the equipment controller on the player. A test that needs
 * another set-up replaces the player before it calls Equip again. The item table is kept across
 * such a change, so an item altered in a test stays altered for its later steps.
 */
#include "inventory/equipment_inventory_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/characters/player_entity.h"
#include "entities/players/skills_controller.h"
#include "inventory/bag_inventory_controller.h"
#include "shared/test_items.h"

namespace varnhold {
namespace {

// Slot uses the same number as item id and as slot id, so these must differ from one another and
// fit into 16 bits.
constexpr std::int32_t kBow = 10, kArrows = 11, kOtherArrows = 12, kPickaxe = 13, kSword = 14, kHelmet = 15;

std::shared_ptr<TestEquipmentItem> Equipment(std::int32_t id, ItemTypes type, WeaponTypes weapon,
                                             std::int32_t range) {
  auto item = std::make_shared<TestEquipmentItem>(id, type);
  item->Data().WeaponType = weapon;
  item->Data().AttackRange = range;
  return item;
}

// A player with a bow that needs the first arrows, a second kind of arrows it cannot use, a pickaxe, a
// sword and a helmet that asks for Defence 10.
class EquipmentTest : public ::testing::Test {
 protected:
  EquipmentTest() {
    items[kBow] = Equipment(kBow, ItemTypes::MainHand, WeaponTypes::Bow, 10);
    items[kBow]->Data().UsesAmmo = true;
    AmmoItemDefinition arrows(kArrows);
    arrows.Required = true;
    // The list names item 11 alone, so arrows 12 leave the bow as unusable as no arrows at all.
    items[kBow]->Data().Ammo = {arrows};
    items[kArrows] = Equipment(kArrows, ItemTypes::Ammo, WeaponTypes::None, 0);
    items[kOtherArrows] = Equipment(kOtherArrows, ItemTypes::Ammo, WeaponTypes::None, 0);
    items[kPickaxe] = Equipment(kPickaxe, ItemTypes::MainHand, WeaponTypes::PickAxe, 3);
    items[kSword] = Equipment(kSword, ItemTypes::MainHand, WeaponTypes::Sword, 2);
    items[kHelmet] = Equipment(kHelmet, ItemTypes::Head, WeaponTypes::None, 0);
    // The requirement is a skill stat: a player without skills fails it, one with 100,000,000
    // Defence experience meets it.
    StatValue defence;
    defence.IsSkill = true;
    defence.SkillType = SkillType::Defence;
    defence.Value = 10;
    items[kHelmet]->Data().Requirements.Stats = {defence};
  }

  std::shared_ptr<EquipmentInventorySlot> Slot(std::int32_t id, bool secondary = false) {
    auto slot = std::make_shared<EquipmentInventorySlot>();
    slot->ItemId = id;
    slot->SlotId = static_cast<std::int16_t>(id);
    // An id missing from the table would be inserted here with a null item, so pass ids the
    // constructor has filled in.
    slot->Item = items[id];
    slot->Secondary = secondary;
    return slot;
  }

  // Every equipped piece has its bag stack, unless asked otherwise.
  EquipmentInventoryController& Equip(std::vector<std::shared_ptr<EquipmentInventorySlot>> slots,
                                      std::vector<Skill> skills = {}, bool withBagStacks = true) {
    std::vector<std::shared_ptr<InventorySlot>> bag;
    for (const auto& slot : slots) {
      auto stack = std::make_shared<InventorySlot>();
      // The stack repeats both the item id and the slot id of the worn entry, the pair by which a
      // piece is found in the bag.
      stack->ItemId = slot->ItemId;
      stack->SlotId = slot->SlotId;
      stack->ItemCount = 1;
      if (withBagStacks) bag.push_back(stack);
    }
    player->AddController<SkillsController>(std::make_shared<SkillsController>(skills));
    player->AddController<BagInventoryController>(std::make_shared<BagInventoryController>(bag));
    // The slots are moved only now, after the loop has read them for the bag. The reference
    // returned lasts no longer than the controller, so take a new one after replacing the player.
    return *player->AddController<EquipmentInventoryController>(
        std::make_shared<EquipmentInventoryController>(std::move(slots)));
  }

  std::map<std::int32_t, std::shared_ptr<TestEquipmentItem>> items;
  std::unique_ptr<PlayerEntity> player = std::make_unique<PlayerEntity>(Guid::NewGuid(), 1);
};

// Passing true asks for the weapon that can be used, false for whatever the main hand holds. A bow
// without its arrows is therefore None and Bow, attacks at 4 and interacts at 10. The pickaxe
// parts the ranges the other way: its own 3 is the interact range, while the attack range stays 4.
TEST_F(EquipmentTest, WeaponTypeAndRangesFollowTheMainHandAndItsAmmunition) {
  struct Case {
    std::string name;
    std::vector<std::int32_t> equipped;
    WeaponTypes validType, anyType;
    std::int32_t attackRange, interactRange;
    // A piece counts with its partner: bow and arrows give 2, either of them alone gives 0.
    std::size_t validForStats;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, WeaponTypes::None, WeaponTypes::None, 4, 4, 0},
      {"bow without arrows", {kBow}, WeaponTypes::None, WeaponTypes::Bow, 4, 10, 0},
      {"bow with its arrows", {kBow, kArrows}, WeaponTypes::Bow, WeaponTypes::Bow, 10, 10, 2},
      {"bow with foreign arrows", {kBow, kOtherArrows}, WeaponTypes::None, WeaponTypes::Bow, 4, 10, 0},
      {"pickaxe", {kPickaxe}, WeaponTypes::PickAxe, WeaponTypes::PickAxe, 4, 3, 1},
      {"sword", {kSword}, WeaponTypes::Sword, WeaponTypes::Sword, 2, 2, 1},
      {"arrows without a bow", {kArrows}, WeaponTypes::None, WeaponTypes::None, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = std::make_unique<PlayerEntity>(Guid::NewGuid(), 1);
    std::vector<std::shared_ptr<EquipmentInventorySlot>> slots;
    for (std::int32_t id : c.equipped) slots.push_back(Slot(id));
    const EquipmentInventoryController& equipment = Equip(slots);
    EXPECT_EQ(equipment.GetEquippedWeaponType(true), c.validType);
    EXPECT_EQ(equipment.GetEquippedWeaponType(false), c.anyType);
    EXPECT_EQ(equipment.AttackRange(), c.attackRange);
    // The free function starts from the entity and has to agree with the controller asked
    // directly.
    EXPECT_EQ(AttackRangeOf(*player), c.attackRange);
    EXPECT_EQ(equipment.InteractRange(), c.interactRange);
    EXPECT_EQ(equipment.EquipmentValidForStats().size(), c.validForStats);
  }
}

TEST_F(EquipmentTest, OnlyThePrimarySetCountsAndAmmunitionIsFoundInEither) {
  // The sword comes first in the list, so taking the first main-hand piece without looking at its
  // set would give the wrong weapon.
  const EquipmentInventoryController& equipment =
      Equip({Slot(kSword, true), Slot(kArrows, true), Slot(kPickaxe)});
  EXPECT_EQ(equipment.EquippedWeapon(), items[kPickaxe]);
  EXPECT_EQ(equipment.GetEquippedSlot(ItemTypes::MainHand)->ItemId, kPickaxe);
  EXPECT_EQ(equipment.GetEquippedSlot(ItemTypes::Head), nullptr);
  EXPECT_EQ(equipment.AmmoItem(), items[kArrows]);
  ASSERT_EQ(equipment.EquipmentValidForStats().size(), 1u);
  EXPECT_EQ(equipment.EquipmentValidForStats().front()->ItemId, kPickaxe);
  // The plain count covers both sets, unlike the single piece that counts for stats.
  EXPECT_EQ(equipment.Data().Count(), 3);
}

TEST_F(EquipmentTest, APieceNeedsItsSkillsAndAnUnbrokenBagStack) {
  EXPECT_FALSE(Equip({Slot(kHelmet)}).ItemValidToUse(Slot(kHelmet), false));

  player = std::make_unique<PlayerEntity>(Guid::NewGuid(), 1);
  EXPECT_TRUE(
      Equip({Slot(kHelmet)}, {Skill(SkillType::Defence, 100'000'000)}).ItemValidToUse(Slot(kHelmet), false));

  player = std::make_unique<PlayerEntity>(Guid::NewGuid(), 1);
  EXPECT_FALSE(Equip({Slot(kSword)}, {}, false).ItemValidToUse(Slot(kSword), false));

  player = std::make_unique<PlayerEntity>(Guid::NewGuid(), 1);
  // The flag sits on the shared item, so it has to be set before the checks below. Equip leaves
  // the stack's durability at its default, which counts as broken.
  items[kSword]->Equipable().HasDurability = true;
  EquipmentInventoryController& equipment = Equip({Slot(kSword)});
  EXPECT_FALSE(equipment.ItemValidToUse(Slot(kSword), false));
  // Both ids are 14. The stack is changed in place, and the next check must see the 5 without a
  // refresh.
  player->GetController<BagInventoryController>()->GetItem(kSword, kSword, false)->Durability = 5;
  EXPECT_TRUE(equipment.ItemValidToUse(Slot(kSword), false));
  // An empty slot passes when the second argument is true; the checks above pass false.
  EXPECT_TRUE(equipment.ItemValidToUse(nullptr, true));
}

TEST_F(EquipmentTest, KeepsTheDamagedEffectAndFinishesOnlyWithABody) {
  EquipmentInventoryController& equipment = Equip({});
  equipment.SetDamagedEquipmentEffectPercentage(0.25f);
  EXPECT_FLOAT_EQ(equipment.DamagedEquipmentEffectPercentage(), 0.25f);
  player->ActivateControllers();
  EXPECT_FALSE(equipment.FinishedInitialize());
}

}  // namespace
}  // namespace varnhold
