#pragma once

#include <cstdint>

namespace varnhold {

// Enhancing chances, evaluated alike by the server. `tier` is the item's Tier; only tiers 1 and 2 can
// be enhanced. Products wrap in 32 bits as the server's integer arithmetic does.
class EnhancingConstants {
 public:
  static constexpr std::int32_t BaseEnhanceChangeTier1 = 50;
  static constexpr std::int32_t BaseEnhanceChangeTier2 = 40;
  static constexpr std::int32_t BaseEnhanceChanceOnFailIncrease = 5;

  // 50 for tier 1, 40 for tier 2, 0 otherwise.
  static std::int32_t GetBaseEnhanceChance(std::int32_t tier);
  // 0 for a tier that cannot be enhanced; otherwise the base chance plus 5 per failure, at most 100.
  static std::int32_t GetEnhanceChance(std::int32_t failedEnhanceCount, std::int32_t tier);
  static std::int32_t GetCurrentBaseChanceIncrease(std::int32_t failedEnhanceCount);
  // tier x 5 for tiers 1 and 2, 0 otherwise.
  static std::int32_t GetIncreaseOnFailChanceAmount(std::int32_t tier);
  // Whether an enhancement of that chance succeeds for a draw in [0, 100): a chance of 0 never does, one
  // of 100 always.
  static bool IsEnhanceSuccess(std::int32_t chance, double roll);

  EnhancingConstants() = delete;
};

}  // namespace varnhold
