/*
 * Holds the data records behind item definitions: ItemData for what all items share, and a
 * separate record for what each kind adds. The kind records do not derive from ItemData, so code
 * that needs both must be handed both. They meet in the type lists, where a kind's static
 * SupportedTypes supplies the values for ItemData::SupportedItemTypes. Fields are public and
 * unchecked, so the defaults written here are what a record holds until someone fills it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {

// A forward declaration is enough because Effects stores shared_ptr, which may point to an
// incomplete type. Code that looks inside an effect needs the full definition.
class EffectDefinition;

// The properties every item kind shares with the server.
class ItemData {
 public:
  std::string ItemGuid;
  std::string Name;
  ItemTypes Type = ItemTypes::None;
  // The field has the same name as its enum, so the type is written with its namespace; inside the
  // class the bare name means the field.
  varnhold::ItemSubCategory ItemSubCategory = varnhold::ItemSubCategory::Amulet;
  WeaponTypes WeaponType = WeaponTypes::None;
  std::int32_t AttackRange = 2;
  float AttackSpeed = 1.0f;
  bool IsTwoHanded = false;
  bool UsesAmmo = false;
  std::vector<AmmoItemDefinition> Ammo;
  std::int32_t WorkCount = 100;
  // The stack limit inside an inventory.
  std::int32_t ItemStackSize = 1;
  ItemRarity Rarity = ItemRarity::Garbage;
  bool Destroyable = true;
  bool Tradable = true;
  std::int32_t TradableStackMultiple = 1;
  // Takes no bag slot.
  bool SpecialBagItem = false;
  bool BoundOnDrop = false;
  bool CanAddToCollections = false;
  bool DefaultHideFromCollection = false;
  bool SkipAutomaticDetection = false;
  bool DestroyAfterTime = true;
  bool IgnoreLineOfSight = false;
  StatList Requirements;
  // Null means the item has no price, and both total functions of ItemDefinition then return 0.
  std::shared_ptr<ItemCostDefinition> ItemCost;
  // The types allowed for the definition's kind, filled from the kind record's published list.
  std::vector<ItemTypes> SupportedItemTypes;

  bool NeedsAmmoEquipped() const;
  bool CanUseAmmo(std::int32_t itemId) const;
  // Goes by the item type alone, so everything that passes IsWorkItemType also counts as a weapon
  // here.
  bool IsWeaponItemType() const { return Type == ItemTypes::MainHand; }
  // The gathering tools.
  bool IsWorkItemType() const;
};

class ConsumableItemData {
 public:
  bool AllowMultipleUse = false;
  bool ShowInfoOnUse = true;
  bool ShowConfirmDialog = false;
  bool TypeConfirmRequired = true;
  std::string ConfirmationMessage;
  // Seconds.
  float Cooldown = 0.0f;
  // Superseded by Effects; still authored on older items.
  std::vector<BenefitDefinition> Benefits;
  // Each element keeps its concrete effect kind.
  std::vector<std::shared_ptr<EffectDefinition>> Effects;

  static const std::vector<ItemTypes>& SupportedTypes();
};

class EquipableItemData {
 public:
  // Separate from the ItemData flag of the same name; nothing here keeps the two in step.
  bool SkipAutomaticDetection = false;
  std::int32_t NumberOfSockets = 0;
  std::int32_t Tier = 1;
  bool CanBeSkinned = false;
  bool HasDurability = false;
  // Read only when HasDurability is false. An item with durability is judged by the durability of
  // its slot instead.
  bool CanBeDismantledWithoutDurability = false;
  std::int32_t MaxDurability = 100;
  StatValue StatForGem;
  std::vector<ItemAmountDefinition> DismantledItems;
  StatList Modifiers;

  // A fifth of the maximum durability, rounded down (single precision).
  std::int32_t GetRepairAmount() const;
  bool CanDismantle(const InventorySlot& inventorySlot, bool isEquipped) const;

  static const std::vector<ItemTypes>& SupportedTypes();
};

struct SelectorGroupProperties {
  varnhold::SelectorGroup SelectorGroup = varnhold::SelectorGroup::First;
  bool AlwaysDropItem = false;
  std::int32_t ItemDropCount = 0;
  bool RestrictDuplicates = false;
  std::int32_t MaxDuplicateChance = 0;

  // The duplicate settings take no part.
  friend bool operator==(const SelectorGroupProperties& a, const SelectorGroupProperties& b) {
    // Two groups that differ only in MaxDuplicateChance, say 10 and 50, compare equal, so this
    // operator cannot tell whether those settings have changed.
    return a.SelectorGroup == b.SelectorGroup && a.AlwaysDropItem == b.AlwaysDropItem &&
           a.ItemDropCount == b.ItemDropCount;
  }
};

// One weighted group of a pack's loot.
struct SelectorGroupData {
  varnhold::SelectorGroupProperties SelectorGroupProperties;
  // The entries of the group, not its number; the number is the field of the same name inside
  // SelectorGroupProperties.
  std::vector<ItemStackDefinition> SelectorGroup;
  double TotalChance = 0;

  // Compares member by member and so takes over the narrower rules of its parts: duplicate
  // settings and the entries' selector-group membership are ignored. The order of the entries and
  // the exact double value of TotalChance do count.
  friend bool operator==(const SelectorGroupData&, const SelectorGroupData&) = default;
};

class PackItemData {
 public:
  bool IgnoreBagLimit = false;
  std::vector<varnhold::SelectorGroupProperties> SelectorGroupProperties;
  std::vector<ItemStackDefinition> Items;
  std::vector<ItemStackDefinition> ItemsAsLoot;
  std::vector<SelectorGroupData> SelectorGroups;

  static const std::vector<ItemTypes>& SupportedTypes();
};

class QuestItemData {
 public:
  std::string QuestId;

  static const std::vector<ItemTypes>& SupportedTypes();
};

class RecipeItemData {
 public:
  bool SkipAutomaticDetection = false;
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::shared_ptr<ItemWorkDefinition> Item;
  std::int32_t ItemCount = 1;
  std::shared_ptr<ItemDefinition> FailedItem;
  std::vector<ItemAmountDefinition> RequiredItems;
  std::int32_t CraftTimeSeconds = 0;

  // Needs both a link and a non-zero id. The null test comes first so that GetItemId is not called
  // through an empty pointer.
  bool HasFailedItem() const { return FailedItem != nullptr && FailedItem->GetItemId() != 0; }

  static const std::vector<ItemTypes>& SupportedTypes();
};

class ShopPackItemData {
 public:
  std::string PackName;
  std::string PackDescription;
  std::string PackOfferTitle;
  std::string ProductId;
  bool ProductEnabled = false;
  double Price = 0;
  ShopCategories ShopCategory = ShopCategories::General;
  std::vector<ItemAmountDefinition> PackItems;
  bool AllowRepeatPurchase = true;

  static const std::vector<ItemTypes>& SupportedTypes();
};

struct StatListFloat {
  std::vector<StatValueFloat> Stats;

  std::size_t Count() const { return Stats.size(); }
};

class SocketableItemData {
 public:
  // A StatListFloat, whereas EquipableItemData::Modifiers is a StatList; the two types are
  // unrelated, so code for one does not accept the other.
  StatListFloat Modifiers;

  static const std::vector<ItemTypes>& SupportedTypes();
};

class TeleportItemData {
 public:
  bool IsTownTeleport = false;

  static const std::vector<ItemTypes>& SupportedTypes();
};

}  // namespace varnhold
