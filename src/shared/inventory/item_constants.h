/*
 * Holds fixed item ids and one item count as compile-time constants; the deleted constructor keeps
 * the class from being instantiated.
 */
#pragma once

#include <cstdint>

namespace varnhold {

class ItemConstants {
 public:
  static constexpr std::int32_t CreditsId = 5;  // the credits currency
  static constexpr std::int32_t ItemCountForDropChanceOptimization = 20;
  static constexpr std::int32_t PvpLootPackId = 2380;
  static constexpr std::int32_t TutorialChestId = 2379;

  ItemConstants() = delete;
};

}  // namespace varnhold
