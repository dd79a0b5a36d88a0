/*
 * Turns item data into the name and value texts of description rows, with colour tags written into
 * the strings. For equipment, SocketItems resolves a stack's gems, GetSocketStats sums them into
 * bonuses, Adjustments works out what wear takes away, and BenefitRows joins these with the values
 * that ComparisonStats gives for the worn piece. BenefitRows empties the bonus list it is given,
 * so Adjustments has to read that list first. The other methods work on their own, for
 * consumables, gems, recipes, enhancing and experience. Nothing is kept between calls; SocketItems
 * alone reaches for the shared item definition manager.
 */
#include "inventory/actionpanel/item_description_rows.h"

#include <cmath>
#include <cstdlib>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "shared/combat/effect_definition.h"
#include "shared/combat/experience.h"
#include "shared/inventory/enhancing_constants.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/inventory/player_task.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {
namespace {

constexpr const char* kRowBonusColour = "#00FFFFFF";
constexpr const char* kRowBracketColour = "#00FF00FF";

// A stat value names either a skill or a stat, and IsSkill tells which of the two fields counts.
std::string RowStatName(const StatValue& s) {
  return s.IsSkill ? Attributes::GetDescription(s.SkillType) : Attributes::GetDescription(s.StatType);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one matches at any
// position.
void RowReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Null for a missing list or an absent stat. The pointer leads into the caller's vector and holds
// only as long as that vector is unchanged.
const Adjustment* RowFirstAdjustment(const std::vector<Adjustment>* adjustments, StatType type) {
  if (!adjustments) return nullptr;
  for (const Adjustment& a : *adjustments)
    if (a.Value.StatType == type) return &a;
  return nullptr;
}

// The rest of a benefit row once its first text and base are known.
NameValueRow FinishBenefitRow(std::string name, std::string t, std::int32_t total, StatType type,
                              const Adjustment* a, const StatList* comparison) {
  // An adjustment of 0 counts as none, so a value that loses nothing gets no second number. With a
  // loss of 2 on a plain 10, the text reads 10, an arrow, then 8 in the adjustment's colour.
  const bool adjusted = a && a->Value.Value != 0;
  if (adjusted) t += DotNetFormat(" <color=white><size=35>→</size></color> <color={0}>{1}</color>", a->Color, total);
  if (comparison) {
    // A stat that the worn piece lacks compares as 0, so the whole total then shows as the
    // difference.
    std::int32_t worn = 0;
    for (const StatValue& c : comparison->Stats)
      if (c.StatType == type) {
        worn = c.Value;
        break;
      }
    // Widened before subtracting, so that two 32-bit values far apart cannot overflow; llabs below
    // relies on the same width. A total of 12 against a worn 9 gives a lime up arrow with 3, and
    // equal values give no arrow.
    const std::int64_t d = static_cast<std::int64_t>(total) - worn;
    if (d != 0) {
      // The plain value turns white so that the arrow alone carries the verdict's colour. An
      // adjusted row keeps its colours, because they show the loss.
      if (!adjusted) RowReplaceAll(t, "lime", "white");
      t += " <color=";
      t += d > 0 ? "lime" : "red";
      t += ">";
      t += d > 0 ? "▲" : "▼";
      t += std::to_string(std::llabs(d));
      t += "</color>";
    }
  }
  return {std::move(name), std::move(t)};
}

}  // namespace

// No value means that there are no sockets or the item is not equipment; sockets without gems on
// equipment give an empty list instead. Bonuses to the same linked stat are merged into one entry,
// in the order in which the stats first appear.
std::optional<std::vector<StatTypeIntValue>> ItemDescriptionRows::GetSocketStats(
    const Item& item, const std::vector<std::shared_ptr<SocketableItem>>& socketItems) {
  if (socketItems.empty()) return std::nullopt;
  const auto* equipment = dynamic_cast<const EquipableItem*>(&item);
  if (!equipment) return std::nullopt;
  const StatValue& gemStat = equipment->EquipableItemDataValue.StatForGem;
  std::vector<StatTypeIntValue> list;
  for (const auto& gem : socketItems) {
    if (!gem) continue;  // an emptied socket
    for (const StatValueFloat& m : gem->SocketableItemData.Modifiers.Stats) {
      if (!GemModifierApplies(m, *equipment) || !gemStat.IsValid()) continue;
      const std::optional<StatType> linked = Attributes::GetLinkedStat(m.StatType);
      if (!linked) continue;  // a passing modifier without a linked stat has nothing to add to
      const float product = m.Value * static_cast<float>(gemStat.Value);
      // Rounded up for each modifier before the sum. With a gem stat of 25, a modifier of 10 gives
      // 250 / 100 = 2.5, so 3, and two such gems add 6, not 5.
      const auto amount = static_cast<std::int32_t>(std::ceil(product / 100.0f));
      auto found = std::find_if(list.begin(), list.end(),
                                [&](const StatTypeIntValue& v) { return v.StatType == *linked; });
      if (found != list.end())
        found->Value += amount;
      else
        list.emplace_back(*linked, amount);
    }
  }
  return list;
}

// The result has one entry per socket, so an index into it matches the index into the stack's
// sockets. It is empty when the stack has no socket list, and holds only nulls when there is no
// definition manager.
std::vector<std::shared_ptr<SocketableItem>> ItemDescriptionRows::SocketItems(const InventorySlot& stack) {
  std::vector<std::shared_ptr<SocketableItem>> gems;
  if (!stack.Sockets) return gems;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  for (const SocketSlot& socket : *stack.Sockets) {
    std::shared_ptr<SocketableItem> gem;
    // The cast also yields null when the id belongs to an item that is not socketable.
    if (items && socket.ItemId > 0) gem = std::dynamic_pointer_cast<SocketableItem>(items->GetItemDefinition(socket.ItemId));
    gems.push_back(std::move(gem));
  }
  return gems;
}

NameValueRow ItemDescriptionRows::RequirementRow(const StatValue& requirement, bool met) {
  return {RowStatName(requirement), DotNetFormat("<color={0}>{1}</color>", met ? "lime" : "red", requirement.Value)};
}

// Works in two passes: first the item's own stats, each taking the extra of the same stat, then a
// row for each extra left over. Any of the three pointers may be null, which drops that part from
// the rows.
std::vector<NameValueRow> ItemDescriptionRows::BenefitRows(const StatList& stats, std::vector<StatTypeIntValue>* extras,
                                                           const std::vector<Adjustment>* adjustments,
                                                           const StatList* comparison) {
  std::vector<NameValueRow> rows;
  for (const StatValue& s : stats.Stats) {
    std::optional<StatTypeIntValue> e;
    // Extras are keyed by stat type, which does not identify a skill row, so skill rows take none.
    if (!s.IsSkill && extras) {
      auto found = std::find_if(extras->begin(), extras->end(),
                                [&](const StatTypeIntValue& x) { return x.StatType == s.StatType; });
      if (found != extras->end()) {
        // Copied out before the erase, which invalidates the iterator. Removing the entry keeps
        // the second pass from showing the same bonus again in a row of its own.
        e = *found;
        extras->erase(found);
      }
    }
    const Adjustment* a = RowFirstAdjustment(adjustments, s.StatType);
    std::string t;
    std::int32_t base = 0;
    if (s.IsSkill) {
      t = s.Value > 0 ? DotNetFormat("+{0}", s.Value) : std::to_string(s.Value);
      base = e ? e->Value : 0;
    } else if (e) {
      // An own value of 10 with a gem bonus of 3 shows the sum 13, followed by its make-up in
      // brackets, 10 + 3.
      t = s.Value > 0 ? DotNetFormat(
                            "<color=magenta>{0:n0}</color> <color={1}>[{2} <color={3}>+ {4:n0}</color>]</color>",
                            s.Value + e->Value, kRowBracketColour, s.Value, kRowBonusColour, e->Value)
                      : std::to_string(s.Value);
      base = e->Value;
    } else {
      t = s.Value > 0 ? DotNetFormat("<color=lime>{0}{1}</color>", s.Value, Attributes::GetModifierSymbol(s.StatType))
                      : std::to_string(s.Value);
    }
    const std::int32_t total = base + s.Value + (a ? a->Value.Value : 0);
    rows.push_back(FinishBenefitRow(RowStatName(s), std::move(t), total, s.StatType, a, comparison));
  }
  if (extras) {
    // What remains here are bonuses to stats that the item does not have itself, so the bonus is
    // the whole value.
    for (const StatTypeIntValue& e : *extras) {
      const Adjustment* a = RowFirstAdjustment(adjustments, e.StatType);
      std::string t = e.Value > 0 ? DotNetFormat("<color={0}>{1:n0}</color>", kRowBonusColour, e.Value) : std::to_string(e.Value);
      const std::int32_t total = e.Value + (a ? a->Value.Value : 0);
      rows.push_back(
          FinishBenefitRow(Attributes::GetDescription(e.StatType), std::move(t), total, e.StatType, a, comparison));
    }
    // The caller's list ends up empty, so a caller that needs the extras afterwards must keep a
    // copy.
    extras->clear();
  }
  return rows;
}

// Gives negative amounts, to be added to the value. An item that is neither broken nor damaged
// gets an empty list, and broken wins when both flags are set.
std::vector<Adjustment> ItemDescriptionRows::Adjustments(const StatList& base, const std::vector<StatTypeIntValue>* extras,
                                                         bool broken, bool damaged, float f) {
  std::vector<Adjustment> list;
  if (!broken && !damaged) return list;
  const char* colour = broken ? "red" : "orange";
  auto take = [&](std::int32_t value) {
    // The loss is rounded up, not the remainder: a value of 10 with f = 0.25 loses 2.5, so 3, and
    // the entry is -3.
    return broken ? -value : -static_cast<std::int32_t>(std::ceil(static_cast<float>(value) * f));
  };
  for (const StatValue& s : base.Stats) list.emplace_back(s.StatType, take(s.Value), colour);
  if (extras)
    for (const StatTypeIntValue& e : *extras) list.emplace_back(e.StatType, take(e.Value), colour);
  return list;
}

// Works on a list of its own, so the worn item's definition stays unchanged.
StatList ItemDescriptionRows::ComparisonStats(const EquipableItem& worn, const InventorySlot& wornStack,
                                              float damagedFraction) {
  StatList list;
  for (const StatValue& s : worn.EquipableItemDataValue.Modifiers.Stats) list.Stats.emplace_back(s.StatType, s.Value);
  // Gem bonuses are merged before the reduction below, so damage is rounded once on the sum. With
  // 10 from the piece, 5 from gems and a fraction of 0.25, the loss is 3.75, so 4, and 11 remains;
  // rounding the two apart would take 3 + 2 and leave 10.
  if (auto extras = GetSocketStats(worn, SocketItems(wornStack))) {
    for (const StatTypeIntValue& e : *extras) {
      auto found = std::find_if(list.Stats.begin(), list.Stats.end(),
                                [&](const StatValue& s) { return s.StatType == e.StatType; });
      if (found != list.Stats.end())
        found->Value += e.Value;
      else
        list.Stats.emplace_back(e.StatType, e.Value);
    }
  }
  // Tested before damage, as in Adjustments. The stats stay in the list at 0, which compares like
  // a stat that is absent.
  if (wornStack.IsBroken()) {
    for (StatValue& s : list.Stats) s.Value = 0;
  } else if (wornStack.IsDamaged()) {
    for (StatValue& s : list.Stats)
      s.Value -= static_cast<std::int32_t>(std::ceil(damagedFraction * static_cast<float>(s.Value)));
  }
  return list;
}

// One effect can give several rows, one for each of its stat values. Null effects and the three
// types named below give none.
std::vector<NameValueRow> ItemDescriptionRows::EffectRows(const ConsumableItem& item) {
  std::vector<NameValueRow> rows;
  for (const auto& effect : item.ConsumableItemData.Effects) {
    if (!effect) continue;
    const EffectType type = effect->EffectType;
    if (type == EffectType::ChangeAvatar || type == EffectType::ChangeName || type == EffectType::ExtractSkin) continue;
    // Tested ahead of the stat interface, so this type gets its red XP row whatever else it
    // implements.
    if (const auto* reduce = dynamic_cast<const ReduceSkillXpEffectDefinition*>(effect.get())) {
      rows.emplace_back(Attributes::GetDescription(reduce->Skill) + " XP",
                        DotNetFormat("<color=red>-{0:n0}</color>", reduce->Xp));
    } else if (const auto* stats = dynamic_cast<const IEffectStatDefinition*>(effect.get())) {
      for (const EffectValueData& v : stats->Effects()) {
        // A value without a stat of its own borrows the effect's description as its name.
        std::string name = v.StatType == StatType::None ? effect->Description() : Attributes::GetDescription(v.StatType);
        std::string value;
        if (v.StatCategory == EffectStatCategory::Time)
          value = PlayerTask::ToNiceTimeTextDaysShort(TimeSpan::FromMinutes(std::trunc(v.Value)));
        else if (v.Value > 0)
          value = DotNetFormat(v.StatCategory == EffectStatCategory::Percent ? "{0}%" : "+{0}", v.Value);
        else
          value = DotNetFormat("{0}", v.Value);
        rows.emplace_back(std::move(name), std::move(value));
      }
    } else {
      // An effect without stat values to read still gets a row, with its description and an empty
      // value.
      rows.emplace_back(effect->Description(), "");
    }
  }
  return rows;
}

// Shows the modifiers as the gem carries them, without regard to any equipment; GemPair gives the
// text for one particular piece. Positive values keep at most one decimal, so 2.5 stays 2.5 and 3
// shows no point.
std::vector<NameValueRow> ItemDescriptionRows::GemRows(const SocketableItem& item) {
  std::vector<NameValueRow> rows;
  for (const StatValueFloat& m : item.SocketableItemData.Modifiers.Stats)
    rows.emplace_back(Attributes::GetDescription(m.StatType),
                      m.Value > 0 ? DotNetFormat("+{0:0.#}{1}", m.Value, Attributes::GetModifierSymbol(m.StatType))
                                  : DotNetFormat("{0}", m.Value));
  return rows;
}

// A modifier without a required stat fits any equipment. Only the type of the gem stat is
// compared, not its value or validity.
bool ItemDescriptionRows::GemModifierApplies(const StatValueFloat& modifier, const EquipableItem& equipment) {
  const std::optional<StatType> required = Attributes::GetRequiredStat(modifier.StatType);
  return !required || *required == equipment.EquipableItemDataValue.StatForGem.StatType;
}

// Does not ask GemModifierApplies, so a caller that cares about the match has to test it first.
// Without a valid gem stat or a linked stat, the modifier is shown under its own name.
NameValueRow ItemDescriptionRows::GemPair(const StatValueFloat& m, const EquipableItem& equipment) {
  const StatValue& gemStat = equipment.EquipableItemDataValue.StatForGem;
  const std::optional<StatType> linked = Attributes::GetLinkedStat(m.StatType);
  const std::string symbol = Attributes::GetModifierSymbol(m.StatType);
  if (gemStat.IsValid() && linked) {
    // A percentage becomes points of the linked stat, rounded up: 10% of a gem stat of 25 is 2.5,
    // shown as +3. Other modifiers keep their number and take the linked stat's symbol.
    if (symbol == "%") {
      const auto amount = static_cast<std::int32_t>(std::ceil((m.Value / 100.0f) * static_cast<float>(gemStat.Value)));
      return {Attributes::GetDescription(*linked), DotNetFormat("<color={0}>+{1}</color>", kRowBonusColour, amount)};
    }
    return {Attributes::GetDescription(*linked),
            DotNetFormat("<color={0}>+{1}{2}</color>", kRowBonusColour, m.Value, Attributes::GetModifierSymbol(*linked))};
  }
  return {Attributes::GetDescription(m.StatType), DotNetFormat("+{0:0.#}{1}", m.Value, symbol)};
}

// Zero or negative figures give no row, so the result may be empty. A recipe without a result item
// counts as giving 0 XP.
std::vector<NameValueRow> ItemDescriptionRows::RecipeRows(const RecipeItem& recipe) {
  std::vector<NameValueRow> rows;
  const std::int32_t xp = recipe.RecipeData.Item ? recipe.RecipeData.Item->Experiance : 0;
  const std::int32_t seconds = recipe.RecipeData.CraftTimeSeconds;
  if (xp > 0) rows.emplace_back(Attributes::GetDescription(recipe.RecipeData.SkillType), DotNetFormat("+ {0:n0} XP", xp));
  if (seconds > 0) rows.emplace_back("Work Time", PlayerTask::ToNiceTimeText(TimeSpan::FromSeconds(seconds)));
  return rows;
}

// The base chance and the increase per failure depend on the tier alone, the current bonus on the
// failure count alone.
std::vector<NameValueRow> ItemDescriptionRows::EnhancementChanceRows(std::int32_t tier, std::int32_t failedCount) {
  return {
      {"Base Chance", DotNetFormat("<color=yellow>{0:n0}%</color>", EnhancingConstants::GetBaseEnhanceChance(tier))},
      {"Current Chance Bonus", DotNetFormat("<color={0}>+{1:n0}%</color>", kRowBracketColour,
                                            EnhancingConstants::GetCurrentBaseChanceIncrease(failedCount))},
      {"Bonus Increase on failure",
       DotNetFormat("<color=magenta>+{0:n0}%</color>", EnhancingConstants::GetIncreaseOnFailChanceAmount(tier))},
  };
}

std::string ItemDescriptionRows::EnhancementChanceText(std::int32_t tier, std::int32_t failedCount) {
  // GetEnhanceChance takes the failure count first, the reverse of this method's order. Both
  // arguments are plain integers, so a swap would compile unnoticed.
  return DotNetFormat("<color={0}>{1}%</color>", kRowBonusColour, EnhancingConstants::GetEnhanceChance(failedCount, tier));
}

// Holding exactly the needed count is enough: 5 of 5 is lime, 4 of 5 is red.
std::string ItemDescriptionRows::IngredientCountText(std::int64_t held, std::int64_t needed) {
  return DotNetFormat("<color={0}>{1:N0} / {2:N0}</color>", held < needed ? "red" : "lime", held, needed);
}

std::string ItemDescriptionRows::XpText(const NameValueProgress& row) {
  return DotNetFormat("{0:n0} / {1:n0}", row.CurrentXp, row.NextLevelXp);
}

// Full without an experience strategy, as there is no curve to measure against. The result is not
// clamped, so a CurrentXp outside the level gives a fill below 0 or above 1.
float ItemDescriptionRows::XpFill(const NameValueProgress& row) {
  if (!row.XpStrategy) return 1.0f;
  // NextLevelXp is the total at which the next level begins, so one level lower is the one being
  // filled. If level 4 starts at 300 and level 5 at 500, then 500 maps to level 5, the start is
  // 300, and a CurrentXp of 350 fills 50 / 200 = 0.25.
  const std::int64_t start = row.XpStrategy->XpForLevel(row.XpStrategy->ToLevel(row.NextLevelXp) - 1);
  const float span = static_cast<float>(row.NextLevelXp - start);
  if (span <= 0) return 1.0f;  // the last level, or a total equal to the level's start
  return static_cast<float>(row.CurrentXp - start) / span;
}

}  // namespace varnhold
