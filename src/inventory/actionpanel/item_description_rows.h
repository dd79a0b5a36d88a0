#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/stats/stats.h"

namespace varnhold {

class Item;
class ConsumableItem;
class EquipableItem;
class InventorySlot;
class RecipeItem;
class SocketableItem;
class IExperienceStrategy;
struct StatValueFloat;

// A stat and a whole amount: a socket bonus.
struct StatTypeIntValue {
  varnhold::StatType StatType = varnhold::StatType::None;
  std::int32_t Value = 0;
  StatTypeIntValue() = default;
  StatTypeIntValue(varnhold::StatType statType, std::int32_t value) : StatType(statType), Value(value) {}
  friend bool operator==(const StatTypeIntValue&, const StatTypeIntValue&) = default;
};

// What damage or breakage takes from one stat, and the colour the reduced value is shown in.
struct Adjustment {
  StatTypeIntValue Value;
  std::string Color;
  Adjustment(varnhold::StatType statType, std::int32_t value, std::string color)
      : Value(statType, value), Color(std::move(color)) {}
};

// One row of an experience list: the bar runs from the start of the level that NextLevelXp closes.
struct NameValueProgress {
  std::string Name;
  std::string Value;
  std::int64_t CurrentXp = 0;
  std::int64_t NextLevelXp = 0;
  const IExperienceStrategy* XpStrategy = nullptr;
};

using NameValueRow = std::pair<std::string, std::string>;

// The texts of the item description's rows, each a plain function of its inputs.
class ItemDescriptionRows {
 public:
  // The bonuses that the gems add to an equipment item, in points of their linked stats; none without
  // gems. Multiplies before dividing. Empty sockets (null entries) are passed over.
  static std::optional<std::vector<StatTypeIntValue>> GetSocketStats(
      const Item& item, const std::vector<std::shared_ptr<SocketableItem>>& socketItems);
  // The gems of a stack's sockets, in socket order; sockets that hold no gem give null entries.
  static std::vector<std::shared_ptr<SocketableItem>> SocketItems(const InventorySlot& stack);

  static NameValueRow RequirementRow(const StatValue& requirement, bool met);
  // Modifier rows with the gems' extras (consumed: matched extras are removed), what damage takes away,
  // and the arrows against the worn item's values.
  static std::vector<NameValueRow> BenefitRows(const StatList& stats, std::vector<StatTypeIntValue>* extras,
                                               const std::vector<Adjustment>* adjustments,
                                               const StatList* comparison);
  // What breakage (all of it, red) or damage (the fraction f rounded up, orange) takes from each value.
  static std::vector<Adjustment> Adjustments(const StatList& base, const std::vector<StatTypeIntValue>* extras,
                                             bool broken, bool damaged, float f);
  // The worn piece's values with its gems, reduced as its stack is broken or damaged.
  static StatList ComparisonStats(const EquipableItem& worn, const InventorySlot& wornStack, float damagedFraction);

  static std::vector<NameValueRow> EffectRows(const ConsumableItem& item);
  static std::vector<NameValueRow> GemRows(const SocketableItem& item);
  // One gem's bonus in one piece of equipment; divides before multiplying, unlike GetSocketStats.
  static NameValueRow GemPair(const StatValueFloat& modifier, const EquipableItem& equipment);
  // Whether the gem modifier applies to this equipment (its required stat is the equipment's gem stat).
  static bool GemModifierApplies(const StatValueFloat& modifier, const EquipableItem& equipment);

  static std::vector<NameValueRow> RecipeRows(const RecipeItem& recipe);
  static std::vector<NameValueRow> EnhancementChanceRows(std::int32_t tier, std::int32_t failedCount);
  static std::string EnhancementChanceText(std::int32_t tier, std::int32_t failedCount);
  static std::string IngredientCountText(std::int64_t held, std::int64_t needed);

  static std::string XpText(const NameValueProgress& row);
  // The bar's fill; a level whose span is zero (the curve's last level) shows full.
  static float XpFill(const NameValueProgress& row);
};

}  // namespace varnhold
