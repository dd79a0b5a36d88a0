#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "shared/stats/stats.h"

namespace varnhold {

// The player's levels a pack's show rules are read against.
struct ShopPlayerLevels {
  std::function<std::int32_t(StatType)> Stat;
  std::function<std::int32_t(SkillType)> Skill;

  std::int32_t Of(const StatValue& requirement) const;
  // The local player's stats and skills; all zero without a local player.
  static ShopPlayerLevels LocalPlayer();
};

using ShopPackList = std::vector<std::shared_ptr<ShopPackItem>>;

// Which shop packs a player sees and in what order; shared by the shop screen, its tabs, the HUD's shop
// button and the level-up offers.
struct ShopPacks {
  // The player's level or value reaches the requirement.
  static bool IsMet(const StatValue& requirement, const ShopPlayerLevels& levels);
  // The requirement's value is not below the player's level or value.
  static bool IsNotExceeded(const StatValue& requirement, const ShopPlayerLevels& levels);
  static bool IsShown(const ShopPackItem& pack, const ShopPlayerLevels& levels);
  static ShopPackList Filter(const ShopPackList& packs, const ShopPlayerLevels& levels);
  // Stable sort in the packs' natural order.
  static void Sort(ShopPackList& packs);
  // Every enabled pack definition the local player may see, sorted.
  static ShopPackList Visible();
  // How many times the visible list was computed in this process (for the benchmarks).
  static std::uint64_t VisibleComputations();
  // The distinct categories of the list, in order of first appearance.
  static std::vector<ShopCategories> CategoriesOf(const ShopPackList& packs);
  static ShopPackList InCategory(const ShopPackList& packs, ShopCategories category);
  // The tab text of a category.
  static std::string CategoryText(ShopCategories category);
  // Unseen packs that ask to be noticed; a pack counts unseen while no local player exists.
  static bool IsUnseen(const ShopPackItem& pack);
};

}  // namespace varnhold
