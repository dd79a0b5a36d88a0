/*
 * Checks how inventory data is turned into what a player sees and may do: count texts, drop chance
 * names, rarity sprites and colours, skill requirements, body locations and whether an item can be
 * equipped. Apart from the colour test, the tests run tables of inputs and expected results
 * through a loop, and the streamed value or index tells which row failed. Small builders for stats
 * and worn items feed the later tables. Where an engine is created, it has to exist before the
 * calls that use its components or log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "shared/combat/experience.h"
#include "core/definitions/item_type_body_location.h"
#include "engine/engine.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"

namespace varnhold {
namespace {

TEST(InventoryManagerTest, CountTexts) {
  // The switch to millions lies between 1,004,999 and 1,005,000, not at one million, so both
  // neighbours are listed. Negative counts keep their separators, and 3,000,000,000 does not fit
  // in 32 bits, which is why the counts are 64-bit.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0"},         {999, "999"},           {1'000, "1,000"},        {1'004'999, "1,004,999"},
      {1'005'000, "1.00 M"}, {2'500'000, "2.50 M"}, {-12'345, "-12,345"}, {3'000'000'000, "3,000.00 M"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(InventoryManager::ToItemCountText(count), text) << count;
}

TEST(InventoryManagerTest, DropChanceBands) {
  const InventoryManager manager;
  const std::vector<std::pair<double, std::string>> items = {
      {100, "Certain"}, {99.9, "Certain"}, {30, "Very High"}, {10, "High"},      {7, "Medium"},
      {2.5, "Low"},     {1.5, "Very Low"}, {0.5, "Minimal"},  {-3, "Minimal"},
  };
  for (const auto& [chance, name] : items) EXPECT_EQ(manager.GetItemDropRarityData(chance).Name, name) << chance;
  // Groups have bands of their own: 30 is "Medium" here but "Very High" for a single item. A
  // chance below zero lands in the lowest band instead of failing.
  const std::vector<std::pair<double, std::string>> groups = {
      {80, "Very High"}, {50, "High"}, {30, "Medium"}, {12.5, "Low"}, {5, "Very Low"}, {-1, "Very Low"},
  };
  for (const auto& [chance, name] : groups) EXPECT_EQ(manager.GetGroupDropRarityData(chance).Name, name) << chance;
  // The returned data carries the band's own chance, not the one asked for: 30 falls into the band
  // that holds 25.
  EXPECT_EQ(manager.GetItemDropRarityData(30).DropChance, 25);
}

TEST(InventoryManagerTest, RarityColoursFallBackToUncommon) {
  engine::Engine e;
  auto& manager = e.CreateObject("Inventory").AddComponent<InventoryManager>();
  // Rows are red, green, blue and alpha from 0 to 1, and a rarity picks its row by index. Row 2,
  // opaque green, is the fallback, so its colour must differ from the others for the checks below
  // to mean anything.
  manager.RarityColorTable = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                              {1, 0, 1, 1}, {1, 0.5f, 0, 1}, {1, 1, 0, 0.5f}};
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  // Separate objects let the pointer comparison below prove which index was chosen.
  for (int i = 0; i < 7; ++i) sprites.push_back(std::make_shared<engine::Sprite>());
  manager.SetRarityTable(sprites);
  // Rarity 9 lies beyond the seven entries, so both sprite and colour come from index 2.
  EXPECT_EQ(manager.GetRaritySprite(static_cast<ItemRarity>(9)), sprites[2]);
  EXPECT_EQ(manager.GetRarityColorHtml(static_cast<ItemRarity>(9)), "00FF00FF");
  // Alpha is written last as two hex digits: 0.5 of 255 is 127.5, which ends up as 128, or 80 in
  // hex.
  EXPECT_EQ(manager.GetRarityColorHtml(ItemRarity::Eldrith), "FFFF0080");
  Item white;
  white.ItemData().Name = "Plain Shirt";
  white.ItemData().Rarity = ItemRarity::Common;
  EXPECT_EQ(manager.GetNameInColour(white), "<color=#FFFFFFFF>Plain Shirt</color>");
  // With fewer sprites than colours the sprite table decides where the fallback starts.
  manager.SetRarityTable({sprites[0], sprites[1]});
  // The colour table still has seven rows, so green is read from row 2 there even though only two
  // sprites remain.
  EXPECT_EQ(manager.GetRarityColorHtml(ItemRarity::Rare), "00FF00FF");
}

StatValue SkillNeed(SkillType type, std::int32_t value) {
  StatValue v;
  v.IsSkill = true;
  v.SkillType = type;
  v.Value = value;
  return v;
}

TEST(StatListExtensionsTest, SkillRequirements) {
  // Only Dexterity has experience, exactly enough for level 20, so a need of 20 passes and 21
  // fails. Strength has no entry and counts as level 1: a need of 1 is met, 2 is not.
  const SkillExperience skills = {{SkillType::Dexterity, Experience::XpForLevel(SkillType::Dexterity, 20)}};
  struct Case {
    std::vector<StatValue> stats;
    std::int32_t combatLevel;
    bool met;
  };
  const std::vector<Case> cases = {
      {{}, 0, true},
      {{SkillNeed(SkillType::Strength, 1)}, 0, true},
      {{SkillNeed(SkillType::Strength, 2)}, 0, false},
      {{SkillNeed(SkillType::Dexterity, 20)}, 0, true},
      {{SkillNeed(SkillType::Dexterity, 21)}, 0, false},
      {{StatValue(StatType::CombatLevel, 5)}, 4, false},
      {{StatValue(StatType::CombatLevel, 5)}, 5, true},
      // Other stats are not the skills' concern.
      {{StatValue(StatType::Health, 999)}, 0, true},
      // A skill without experience ends the check at once.
      {{SkillNeed(SkillType::Strength, 1), SkillNeed(SkillType::Dexterity, 99)}, 0, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    StatList list;
    list.Stats = cases[i].stats;
    EXPECT_EQ(StatListExtensions::DoesMeetSkillRequirements(&list, cases[i].combatLevel, skills), cases[i].met)
        << i;
  }
  // A null list means there is nothing to meet.
  EXPECT_TRUE(StatListExtensions::DoesMeetSkillRequirements(nullptr, 0, skills));
}

// The defaults stand for a piece whose subcategory and weapon type do not steer the location, so a
// case names only what matters to it.
std::shared_ptr<EquipableItem> WornPiece(ItemTypes type, ItemSubCategory sub = ItemSubCategory::Amulet,
                                     WeaponTypes weapon = WeaponTypes::None) {
  auto item = std::make_shared<EquipableItem>();
  item->ItemData().Type = type;
  item->ItemData().ItemSubCategory = sub;
  item->ItemData().WeaponType = weapon;
  return item;
}

// The cast goes through the Item base before converting to IItem, and the result shares ownership
// with the argument.
std::shared_ptr<IItem> AsPresentedItem(const std::shared_ptr<EquipableItem>& item) { return std::static_pointer_cast<Item>(item); }

TEST(ItemBodyLocationTest, ItemsAndTheTypeTable) {
  engine::Engine e;
  using L = BodyPartLocation;
  struct Case {
    std::shared_ptr<EquipableItem> item;
    std::optional<L> location;
    // Separates the two ways of getting no location: Ammo and MountItem have none by design and
    // stay silent, while Ring is unknown and is reported.
    bool logged;
  };
  const std::vector<Case> cases = {
      {WornPiece(ItemTypes::MainHand, ItemSubCategory::Amulet, WeaponTypes::Bow), L::LeftHand, false},
      {WornPiece(ItemTypes::MainHand, ItemSubCategory::Amulet, WeaponTypes::Sword), L::RightHand, false},
      {WornPiece(ItemTypes::Consumable, ItemSubCategory::ShieldSkin), L::LeftHand, false},
      {WornPiece(ItemTypes::Consumable, ItemSubCategory::BowSkin), L::LeftHand, false},
      {WornPiece(ItemTypes::Consumable, ItemSubCategory::BackSkin), L::Back, false},
      {WornPiece(ItemTypes::Head), L::HeadAccessory, false},
      {WornPiece(ItemTypes::Boots), L::Feet, false},
      {WornPiece(ItemTypes::Ammo), std::nullopt, false},
      {WornPiece(ItemTypes::MountItem), std::nullopt, false},
      {WornPiece(ItemTypes::Ring), std::nullopt, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The log keeps growing over the loop, so only entries added by this case may count.
    const std::size_t before = e.log().Entries().size();
    EXPECT_EQ(GetBodyMeshSlotLocationValue(*AsPresentedItem(cases[i].item)), cases[i].location) << i;
    EXPECT_EQ(e.log().Entries().size() > before, cases[i].logged) << i;
  }
  EXPECT_TRUE(e.log().Contains("Unknown to find BodyMeshSlotLocation for ItemType 'Ring'"));

  EXPECT_EQ(ItemTypeToBodyMeshSlotLocation().size(), 8u);
  // With a null item the answer rests on the type alone, and a type without an entry gives no
  // value.
  EXPECT_EQ(GetItemTypeToBodyMeshSlotLocation(ItemTypes::Ring, nullptr), std::nullopt);
  EXPECT_EQ(GetItemTypeToBodyMeshSlotLocation(ItemTypes::Cape, nullptr), L::Back);
  EXPECT_EQ(GetItemTypeToBodyMeshSlotLocation(ItemTypes::MainHand, nullptr), L::RightHand);
  // The skin's subcategory overrides the table: MainHand alone gives the right hand, as checked
  // above, but a bow skin moves it to the left.
  const auto bowSkin = WornPiece(ItemTypes::MainHand, ItemSubCategory::BowSkin);
  EXPECT_EQ(GetItemTypeToBodyMeshSlotLocation(ItemTypes::MainHand, AsPresentedItem(bowSkin).get()), L::LeftHand);
  EXPECT_EQ(GetItemTypeToBodyMeshSlotLocation(ItemTypes::OffHand, AsPresentedItem(bowSkin).get()), L::LeftHand);
}

TEST(EquipmentInventorySlotExtensionsTest, IsEquippable) {
  auto sword = WornPiece(ItemTypes::MainHand);
  sword->EquipableItemDataValue.HasDurability = true;
  auto cloak = WornPiece(ItemTypes::Cape);
  cloak->ItemData().CanAddToCollections = true;
  auto helm = WornPiece(ItemTypes::Head);
  helm->ItemData().Requirements.Stats = {SkillNeed(SkillType::Defence, 10)};
  // Durability belongs to the slot, not the item, so two stacks can share one sword object while
  // one is at 50 and the other at 0.
  auto stack = [](std::int32_t id, std::int16_t slot, std::int32_t durability, std::shared_ptr<IItem> item) {
    auto s = std::make_shared<InventorySlot>();
    s->ItemId = id;
    s->SlotId = slot;
    s->ItemCount = 1;
    s->Durability = durability;
    s->Item = std::move(item);
    return s;
  };
  // Before the start the bag answers from its spawn list, which is all these reads need.
  const BagInventoryController bag({stack(1, 1, 50, AsPresentedItem(sword)), stack(1, 2, 0, AsPresentedItem(sword)), stack(3, 3, 0, AsPresentedItem(helm))});
  struct Case {
    std::int32_t itemId;
    std::int16_t slotId;
    std::shared_ptr<IItem> item;
    bool withBag;
    bool equippable;
  };
  // The sword passes from slot 1 with durability 50, but fails from slot 2 with 0 and from slot 9,
  // which the bag lacks. The cloak is not in the bag either, yet passes because it can be added to
  // collections. Without a bag, the sword of slot 2 passes, as no durability can be looked up.
  const std::vector<Case> cases = {
      {1, 1, AsPresentedItem(sword), true, true},  {1, 2, AsPresentedItem(sword), true, false}, {1, 9, AsPresentedItem(sword), true, false},
      {2, 9, AsPresentedItem(cloak), true, true},  {3, 3, AsPresentedItem(helm), true, false},  {1, 2, AsPresentedItem(sword), false, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EquipmentInventorySlot worn;
    worn.ItemId = cases[i].itemId;
    worn.SlotId = cases[i].slotId;
    worn.Item = cases[i].item;
    EXPECT_EQ(EquipmentInventorySlotExtensions::IsEquippable(worn, cases[i].withBag ? &bag : nullptr, nullptr),
              cases[i].equippable)
        << i;
  }
}

}  // namespace
}  // namespace varnhold
