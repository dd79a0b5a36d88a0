/*
 * Computes hashes for item links and merchant totals for items, and supplies the member table of
 * BenefitType. Both totals read the cost record of the item, multiply as integers, pass through
 * float and finish in CheckedToInt32. The order of multiplying and rounding is part of the price
 * rule, so rearranging it changes what players pay or receive.
 */
#include "shared/items/item_links.h"

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "shared/util/checked_convert.h"
#include "shared/text/hash_utils.h"
#include "shared/items/item_data.h"
#include "shared/util/wrapping_int.h"

namespace varnhold {

// Mixes the same two fields that LinkEquals compares, so equal links hash alike within one run. A
// field added here but not compared there would break that.
std::int32_t LinkItemDefinition::GetHashCode() const {
  // String hashes are not stable across runs anyway, so any well-spread value serves.
  auto guidHash =
      _linkItemGuid.empty() ? 0 : static_cast<std::int32_t>(std::hash<std::string>{}(_linkItemGuid));
  return HashCombine(_itemId, guidHash);
}

std::int32_t ItemDefinition::GetSellAmountTotal(const IItem& itemDefinition, std::int32_t quantity) {
  const auto& cost = itemDefinition.ItemData().ItemCost;
  if (!cost) return 0;
  // The integer product comes before the division by 100. At 80 percent, costs above 26,843,545
  // take it past the 32-bit limit.
  float product = static_cast<float>(WrappingMultiply(cost->CostAmount, cost->SalePercentage));
  // Rounding down happens per item, before the quantity is applied. A cost of 55 at 50 percent
  // gives 27.5, floored to 27, so three items bring 81; rounding only at the end would give 82.
  float perItem = std::floor(product / 100.0f);
  return CheckedToInt32(std::floor(perItem * static_cast<float>(quantity)));
}

std::int32_t ItemDefinition::GetBuyAmountTotal(const IItem& itemDefinition, std::int32_t quantity) {
  const auto& cost = itemDefinition.ItemData().ItemCost;
  if (!cost) return 0;
  // The product is already whole, so no floor is needed, but the float step can shift it:
  // 16,777,217 becomes 16,777,216.
  return CheckedToInt32(static_cast<float>(WrappingMultiply(quantity, cost->CostAmount)));
}

// These four need a real stack behind them. Code that is handed an IInventorySlot can hit the
// exception if the object is an ItemMaxAmountDefinition.
void ItemMaxAmountDefinition::SetSlotId(std::int16_t) { throw NotImplementedError(); }
std::shared_ptr<IInventorySlot> ItemMaxAmountDefinition::Clone() const { throw NotImplementedError(); }
std::int32_t ItemMaxAmountDefinition::HowManyCanStackOn(const IInventorySlot&, std::int32_t) const {
  throw NotImplementedError();
}
bool ItemMaxAmountDefinition::CanStackOn(const IInventorySlot&) const { throw NotImplementedError(); }

std::span<const EnumMember<BenefitType>> EnumTraits<BenefitType>::Members() {
  using enum BenefitType;
  // The size must grow with each new entry, or the table does not compile. SpawnStaticObject alone
  // gives no display text. Zero, the value a new BenefitDefinition starts with, has no entry.
  static constexpr std::array<EnumMember<BenefitType>, 27> kMembers{{
      {BoostCombatXp, "BoostCombatXp", "Combat XP"},
      {BoostGeneralXp, "BoostGeneralXp", "General XP"},
      {AddHealth, "AddHealth", "Heal Health"},
      {ReduceXp, "ReduceXp", "Reduce XP"},
      {ExtractSkin, "ExtractSkin", "Extract Skin"},
      {ChangeAvatar, "ChangeAvatar", "Change Avatar"},
      {ChangeName, "ChangeName", "Change Name"},
      {ChangeFaction, "ChangeFaction", "Change Faction"},
      {SpeedUpSingleTask, "SpeedUpSingleTask", "Speed Up Worker"},
      {SpeedUpMultipleTasks, "SpeedUpMultipleTasks", "Multiple Tasks Speed Up"},
      {ReduceCombatXpPercent, "ReduceCombatXpPercent", "Combat Xp lost on death"},
      {DropBagItems, "DropBagItems", "Drop bag items on death chance"},
      {GiveEpPercentToTarget, "GiveEpPercentToTarget", "EP lost on death"},
      {ActivateWorldGreySkull, "ActivateWorldGreySkull", "Worldwide Grey Skull"},
      {ActivateWorldOrangeSkull, "ActivateWorldOrangeSkull", "Worldwide Orange Skull"},
      {ActivateWorldRedSkull, "ActivateWorldRedSkull", "Worldwide Red Skull"},
      {ResetSkullCooldown, "ResetSkullCooldown", "In-game active duration"},
      {ActivatePvpImmunity, "ActivatePvpImmunity", "Immune to negative PvP effects"},
      {ReduceDurabilityPercent, "ReduceDurabilityPercent", "Item durability lost on death"},
      {AddPvpThreat, "AddPvpThreat", "Add Threat"},
      {AddPvpThreatMinZero, "AddPvpThreatMinZero", "Reduce Threat, Min 0"},
      {RemoveWorldSkull, "RemoveWorldSkull", "Remove World Skull"},
      {GetEpPercentFromMobs, "GetEpPercentFromMobs", "EP received from mobs"},
      {SpawnStaticObject, "SpawnStaticObject"},
      {PartyCombatXpBoost, "PartyCombatXpBoost", "Party Combat XP Boost"},
      {PartyLootDropBoost, "PartyLootDropBoost", "Party Loot Boost"},
      {DamagedItemEffectPercentage, "DamagedItemEffectPercentage", "Damaged item stat reduction"},
  }};
  return kMembers;
}

}  // namespace varnhold
