/*
 * Decides which shop packs a player sees, in what order and under which tabs. Visible() takes the
 * pack definitions, keeps the enabled ones, filters them against the local player's levels and
 * sorts the rest; CategoriesOf and InCategory then split such a list by tab. The show rules read
 * levels through two callbacks, so they can be run against any set of levels. The splitting
 * functions dereference every pack and its ShopPackData unchecked, which holds for lists from
 * Visible().
 */
#include "meta/shop/shop_packs.h"

#include <algorithm>
#include <atomic>

#include "core/definitions/item_definition_manager.h"
#include "core/settings/player_pref_helpers.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "shared/items/item_links.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

// An empty callback counts as level 0, which fails a minimum of 1 and passes a maximum of 0 or
// more.
std::int32_t ShopPlayerLevels::Of(const StatValue& requirement) const {
  if (requirement.IsSkill) return Skill ? Skill(requirement.SkillType) : 0;
  return Stat ? Stat(requirement.StatType) : 0;
}

ShopPlayerLevels ShopPlayerLevels::LocalPlayer() {
  ShopPlayerLevels levels;
  // The player is looked up on every call instead of being captured, so a stored ShopPlayerLevels
  // follows a change of player and holds no stale pointer.
  levels.Stat = [](StatType type) -> std::int32_t {
    PlayerEntity* local = PlayerManager::LocalPlayer();
    auto* stats = local ? local->FindController<StatsController>() : nullptr;
    return stats ? stats->GetStat(type) : 0;
  };
  levels.Skill = [](SkillType type) -> std::int32_t {
    PlayerEntity* local = PlayerManager::LocalPlayer();
    auto* skills = local ? local->FindController<SkillsController>() : nullptr;
    return skills ? skills->GetSkillLevel(type) : 0;
  };
  return levels;
}

// Both bounds are inclusive. With a requirement value of 10, level 10 passes IsMet and
// IsNotExceeded, level 9 only the second and level 11 only the first.
bool ShopPacks::IsMet(const StatValue& requirement, const ShopPlayerLevels& levels) {
  return levels.Of(requirement) >= requirement.Value;
}

bool ShopPacks::IsNotExceeded(const StatValue& requirement, const ShopPlayerLevels& levels) {
  return requirement.Value >= levels.Of(requirement);
}

bool ShopPacks::IsShown(const ShopPackItem& pack, const ShopPlayerLevels& levels) {
  if (pack.CheckpackItemRequirements && pack.ShopPackData) {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    for (const ItemAmountDefinition& entry : pack.ShopPackData->PackItems) {
      std::shared_ptr<IItem> item = entry.GetItem();
      // An entry may carry only an id, so the definition is looked up. An entry that still has no
      // item is skipped and does not hide the pack.
      if (!item && items) item = items->GetItemDefinition(entry.GetItemId());
      if (!item) continue;
      for (const StatValue& requirement : item->Requirements().Stats) {
        if (!IsMet(requirement, levels)) return false;
      }
    }
  }
  for (const StatValue& requirement : pack.ShowMinRequirements.Stats) {
    if (!IsMet(requirement, levels)) return false;
  }
  for (const StatValue& requirement : pack.ShowMaxRequirements.Stats) {
    if (!IsNotExceeded(requirement, levels)) return false;
  }
  return true;
}

ShopPackList ShopPacks::Filter(const ShopPackList& packs, const ShopPlayerLevels& levels) {
  ShopPackList kept;
  for (const auto& pack : packs) {
    if (pack && IsShown(*pack, levels)) kept.push_back(pack);
  }
  return kept;
}

// Packs that compare equal keep their incoming order. The comparison dereferences its left
// operand, so the list must hold no null.
void ShopPacks::Sort(ShopPackList& packs) {
  std::stable_sort(packs.begin(), packs.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
}

namespace {
std::atomic<std::uint64_t> shopVisibleComputations{0};
}  // namespace

std::uint64_t ShopPacks::VisibleComputations() { return shopVisibleComputations.load(); }

ShopPackList ShopPacks::Visible() {
  shopVisibleComputations.fetch_add(1, std::memory_order_relaxed);
  ShopPackList enabled;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  const auto* all = items ? items->GetItemsForCategory(ItemTypes::ShopPackItem) : nullptr;
  if (!all) return enabled;
  // Packs without ShopPackData are dropped here, which later code relies on when it reads the
  // category unchecked.
  for (const auto& item : *all) {
    auto pack = std::dynamic_pointer_cast<ShopPackItem>(item);
    if (pack && pack->ShopPackData && pack->ShopPackData->ProductEnabled) enabled.push_back(std::move(pack));
  }
  ShopPackList shown = Filter(enabled, ShopPlayerLevels::LocalPlayer());
  Sort(shown);
  return shown;
}

// Packs in the order General, Mounts, General give General, Mounts; for a sorted list the tab
// order therefore follows the pack order.
std::vector<ShopCategories> ShopPacks::CategoriesOf(const ShopPackList& packs) {
  std::vector<ShopCategories> categories;
  for (const auto& pack : packs) {
    const ShopCategories category = pack->ShopPackData->ShopCategory;
    if (std::find(categories.begin(), categories.end(), category) == categories.end()) {
      categories.push_back(category);
    }
  }
  return categories;
}

ShopPackList ShopPacks::InCategory(const ShopPackList& packs, ShopCategories category) {
  ShopPackList inCategory;
  for (const auto& pack : packs) {
    if (pack->ShopPackData->ShopCategory == category) inCategory.push_back(pack);
  }
  return inCategory;
}

std::string ShopPacks::CategoryText(ShopCategories category) {
  const auto* member = FindEnumMember(category);
  return member && member->Description ? member->Description : EnumName(category);
}

// Without a pref name there is no stored flag to read, so the pack counts as unseen.
bool ShopPacks::IsUnseen(const ShopPackItem& pack) {
  const auto key = pack.GetShopItemSeenPrefName();
  return !key || !PlayerPrefHelpers::GetBoolPref(*key);
}

}  // namespace varnhold
