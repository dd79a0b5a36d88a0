/*
 * Works out the percent chance of an enhancement from the item's tier and its failures so far,
 * then settles a given draw against it. Drawing the number is left to the caller, so the same
 * input gives the same result.
 */
#include "shared/inventory/enhancing_constants.h"

#include <algorithm>
#include "shared/util/wrapping_int.h"

namespace varnhold {

std::int32_t EnhancingConstants::GetBaseEnhanceChance(std::int32_t tier) {
  switch (tier) {
    case 1:
      return BaseEnhanceChangeTier1;
    case 2:
      return BaseEnhanceChangeTier2;
    default:
      return 0;
  }
}

std::int32_t EnhancingConstants::GetEnhanceChance(std::int32_t failedEnhanceCount, std::int32_t tier) {
  std::int32_t base = GetBaseEnhanceChance(tier);
  // Failures cannot lift a tier without a base chance above 0.
  if (base == 0) return 0;
  // Tier 2 after 3 failures gives 40 + 15 = 55, and tier 1 reaches the cap after 10.
  return std::min(WrappingAdd(base, GetCurrentBaseChanceIncrease(failedEnhanceCount)), 100);
}

std::int32_t EnhancingConstants::GetCurrentBaseChanceIncrease(std::int32_t failedEnhanceCount) {
  return WrappingMultiply(failedEnhanceCount, BaseEnhanceChanceOnFailIncrease);
}

std::int32_t EnhancingConstants::GetIncreaseOnFailChanceAmount(std::int32_t tier) {
  return tier == 1 || tier == 2 ? tier * BaseEnhanceChanceOnFailIncrease : 0;
}

bool EnhancingConstants::IsEnhanceSuccess(std::int32_t chance, double roll) {
  if (chance <= 0) return false;
  if (chance >= 100) return true;
  // At a chance of 55 a draw of 54.9 succeeds and 55.0 fails.
  return roll < static_cast<double>(chance);
}

}  // namespace varnhold
