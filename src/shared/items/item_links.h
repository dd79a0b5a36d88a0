#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "shared/text/enum_traits.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"
#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {

// Base of every reference from a definition to another item, resolved by id.
class LinkItemDefinition {
 public:
  LinkItemDefinition() = default;
  explicit LinkItemDefinition(std::int32_t itemId, std::string linkItemGuid = {})
      : _itemId(itemId), _linkItemGuid(std::move(linkItemGuid)) {}
  virtual ~LinkItemDefinition() = default;

  virtual std::shared_ptr<IItem> GetItem() const { return _item; }
  virtual void SetItem(std::shared_ptr<IItem> item) { _item = std::move(item); }
  virtual std::int32_t GetItemId() const { return _itemId; }
  virtual void SetItemId(std::int32_t itemId) { _itemId = itemId; }

  const std::string& LinkItemGuid() const { return _linkItemGuid; }
  void SetLinkItemGuid(std::string linkItemGuid) { _linkItemGuid = std::move(linkItemGuid); }

  bool IsValidItem() const { return _itemId != 0; }

  bool LinkEquals(const LinkItemDefinition& other) const {
    return _itemId == other._itemId && _linkItemGuid == other._linkItemGuid;
  }
  std::int32_t GetHashCode() const;

 protected:
  std::shared_ptr<IItem> _item;
  // Stored data formerly named ItemId.
  std::int32_t _itemId = 0;
  // The linked definition's authoring identity.
  std::string _linkItemGuid;
};

// An ammunition item that a weapon can use.
class AmmoItemDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
  bool Required = false;
};

class ItemAmountDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
  std::int32_t ItemCount = 0;
};

// The item's cost in units of the linked item, and the percentage of it paid back on a sale.
class ItemCostDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
  std::int32_t CostAmount = 100;
  std::int32_t SalePercentage = 80;
};

// A plain item reference; also home of the merchant price rules.
class ItemDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;

  // floor(floor(CostAmount x SalePercentage / 100) x quantity) in single precision; 0 without a cost.
  // Throws std::overflow_error when the result leaves the 32-bit range.
  static std::int32_t GetSellAmountTotal(const IItem& itemDefinition, std::int32_t quantity);
  // quantity x CostAmount (32-bit product) through single precision, so exact only up to 16,777,216.
  static std::int32_t GetBuyAmountTotal(const IItem& itemDefinition, std::int32_t quantity);
};

class ItemLootDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
};

class MerchantItemDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
};

// A maximum amount of an item; it can stand in for a slot where only the count matters, so the slot
// operations that would need a real stack are refused.
class ItemMaxAmountDefinition : public LinkItemDefinition, public IInventorySlot {
 public:
  using LinkItemDefinition::LinkItemDefinition;
  std::int32_t MaxItemCount = 0;

  std::shared_ptr<IItem> GetItem() const override { return _item; }
  void SetItem(std::shared_ptr<IItem> item) override { _item = std::move(item); }
  std::int32_t GetItemId() const override { return _itemId; }
  void SetItemId(std::int32_t itemId) override { _itemId = itemId; }
  std::int32_t GetItemCount() const override { return MaxItemCount; }
  void SetItemCount(std::int32_t itemCount) override { MaxItemCount = itemCount; }
  std::int16_t GetSlotId() const override { return 0; }
  // These throw NotImplementedError.
  void SetSlotId(std::int16_t slotId) override;
  std::shared_ptr<IInventorySlot> Clone() const override;
  std::int32_t HowManyCanStackOn(const IInventorySlot& adding, std::int32_t maxStackSize) const override;
  bool CanStackOn(const IInventorySlot& inventorySlot) const override;
};

class NotImplementedError : public std::logic_error {
 public:
  NotImplementedError() : std::logic_error("The method or operation is not implemented.") {}
};

// One possible drop of a pack or loot table.
class ItemStackDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
  bool HasDropChance = false;
  double ChanceOfDropPercent = 100;
  bool HasRandomRange = false;
  bool InSelectorGroup = false;
  varnhold::SelectorGroup SelectorGroup = varnhold::SelectorGroup::First;
  std::int32_t MinCount = 0;
  std::int32_t MaxCount = 0;
  std::int32_t ItemCount = 0;

  // The selector-group membership takes no part.
  friend bool operator==(const ItemStackDefinition& a, const ItemStackDefinition& b) {
    return a.LinkEquals(b) && a.HasDropChance == b.HasDropChance &&
           a.ChanceOfDropPercent == b.ChanceOfDropPercent && a.HasRandomRange == b.HasRandomRange &&
           a.MinCount == b.MinCount && a.MaxCount == b.MaxCount && a.ItemCount == b.ItemCount;
  }
};

// One possible yield of work at a resource or station.
class ItemWorkDefinition : public LinkItemDefinition {
 public:
  using LinkItemDefinition::LinkItemDefinition;
  StatValue Requirement;
  std::int32_t ScaledChance = 1;
  std::int32_t Experiance = 1;
  std::int32_t ItemCount = 1;

  // By requirement value, ascending.
  std::int32_t CompareTo(const ItemWorkDefinition& other) const {
    return Requirement.Value < other.Requirement.Value
               ? -1
               : (Requirement.Value > other.Requirement.Value ? 1 : 0);
  }
};

// A work yield as the server reports it inside a task.
struct ItemWorkInstance {
  std::shared_ptr<IItem> Item;  // not sent
  std::int32_t ItemId = 0;
  std::int32_t ScaledChance = 0;
  std::int32_t Experiance = 0;
  std::int32_t ItemCount = 0;
};

enum class BenefitType : std::int32_t {
  BoostCombatXp = 20,
  BoostGeneralXp = 30,
  AddHealth = 50,
  ReduceXp = 60,
  ExtractSkin = 70,
  ChangeAvatar = 80,
  ChangeName = 81,
  ChangeFaction = 82,
  SpeedUpSingleTask = 90,
  SpeedUpMultipleTasks = 100,
  ReduceCombatXpPercent = 1000,
  DropBagItems = 1010,
  GiveEpPercentToTarget = 1020,
  ActivateWorldGreySkull = 1040,
  ActivateWorldOrangeSkull = 1050,
  ActivateWorldRedSkull = 1060,
  ResetSkullCooldown = 1070,
  ActivatePvpImmunity = 1080,
  ReduceDurabilityPercent = 1090,
  AddPvpThreat = 1100,
  AddPvpThreatMinZero = 1110,
  RemoveWorldSkull = 1120,
  GetEpPercentFromMobs = 1130,
  SpawnStaticObject = 2000,
  PartyCombatXpBoost = 2100,
  PartyLootDropBoost = 2110,
  DamagedItemEffectPercentage = 2500,
};

template <>
struct EnumTraits<BenefitType> {
  static std::span<const EnumMember<BenefitType>> Members();
};

// The older benefit form that consumables still carry.
struct BenefitDefinition {
  varnhold::BenefitType BenefitType = static_cast<varnhold::BenefitType>(0);
  std::shared_ptr<ItemDefinition> Item;
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::int32_t BenefitAmount = 0;
  bool HasDuration = false;
  std::int32_t DurationSeconds = 0;
  std::int32_t StaticObjectId = 0;
  std::string LinkedMapEntity;
  std::int32_t LinkedMapEntityConfigId = 0;
  bool UseSpawnPosition = false;
  std::int32_t SpawnChance = 100;
};

}  // namespace varnhold
