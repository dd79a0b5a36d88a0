/*
 * Checks the text rows that describe an item, calling the row builders directly on hand-made
 * definitions, without a world, player or widgets. Small helpers make a sword, a gem or a stack,
 * and most tests run a table of cases through one builder and compare name and value pairs, colour
 * tags included. Equipment takes two steps: the wear adjustments are worked out from the base
 * stats and the gem bonuses, and then the rows are built from all three, with an optional worn
 * piece to compare with. The remaining tests cover gem arithmetic, effects, recipes, enhancement
 * chances and experience bars.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "inventory/actionpanel/item_description_rows.h"
#include "shared/combat/effect_definition.h"
#include "shared/combat/experience.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/text/attributes.h"

namespace varnhold {
namespace {

using Rows = std::vector<NameValueRow>;
// Row names are taken from the same descriptions the builders use, so a change of wording does not
// break these tests.
const std::string kAttack = Attributes::GetDescription(StatType::Attack);
const std::string kHeat = Attributes::GetDescription(StatType::HeatDamage);

// Zero means absent for both arguments: an attack of 0 adds no modifier at all, and a gemStat of 0
// leaves StatForGem at its default, so percentage gems have nothing to work on.
std::shared_ptr<EquipableItem> RowSword(std::int32_t attack, std::int32_t gemStat = 0) {
  auto sword = std::make_shared<EquipableItem>();
  sword->ItemData().Type = ItemTypes::MainHand;
  if (attack) sword->EquipableItemDataValue.Modifiers.Stats.emplace_back(StatType::Attack, attack);
  if (gemStat) sword->EquipableItemDataValue.StatForGem = StatValue(StatType::Attack, gemStat);
  return sword;
}

std::shared_ptr<SocketableItem> RowGem(StatType type, float value) {
  auto gem = std::make_shared<SocketableItem>();
  gem->SocketableItemData.Modifiers.Stats.emplace_back(type, value);
  return gem;
}

// Carries the definition itself in Item, so nothing has to look up the id; ItemId 1 merely makes
// the stack non-empty.
InventorySlot RowStack(std::int32_t durability, std::shared_ptr<Item> item) {
  InventorySlot s;
  s.Item = std::move(item);
  s.ItemId = 1;
  s.ItemCount = 1;
  s.Durability = durability;
  return s;
}

TEST(ItemDescriptionRowsTest, RequirementsAreLimeWhenMetAndRedOtherwise) {
  StatValue level(StatType::CombatLevel, 20);
  StatValue skill;
  skill.IsSkill = true;
  skill.SkillType = SkillType::Strength;
  skill.Value = 5;
  const std::string combat = Attributes::GetDescription(StatType::CombatLevel);
  EXPECT_EQ(ItemDescriptionRows::RequirementRow(level, true), NameValueRow(combat, "<color=lime>20</color>"));
  EXPECT_EQ(ItemDescriptionRows::RequirementRow(level, false), NameValueRow(combat, "<color=red>20</color>"));
  // For a skill requirement the row's name comes from SkillType and not from the stat type, which
  // was never set here.
  EXPECT_EQ(ItemDescriptionRows::RequirementRow(skill, true).first, Attributes::GetDescription(SkillType::Strength));
}

// Expects the value's colour to carry meaning: lime for a plain value, white when it differs from
// the worn piece, magenta when a gem adds to the same stat. Markers follow for wear and for the
// difference.
TEST(ItemDescriptionRowsTest, EquipmentBenefitsWithGemsWearAndTheWornPiece) {
  StatList worn25;
  worn25.Stats.emplace_back(StatType::Attack, 25);
  StatList worn30;
  worn30.Stats.emplace_back(StatType::Attack, 30);
  const std::string arrowRed0 = " <color=white><size=35>→</size></color> <color=red>0</color>";
  // The field f is the fraction of its effect a damaged piece loses; extras are the bonuses from
  // socketed gems, and a null comparison means nothing is worn.
  struct Case {
    const char* name;
    bool broken, damaged;
    float f;
    std::vector<StatTypeIntValue> extras;
    const StatList* comparison;
    Rows rows;
  } cases[] = {
      {"broken, alone", true, false, 0, {}, nullptr, {{kAttack, "<color=lime>30</color>" + arrowRed0}}},
      {"broken against 25", true, false, 0, {}, &worn25,
       {{kAttack, "<color=lime>30</color>" + arrowRed0 + " <color=red>▼25</color>"}}},
      {"sound against 25", false, false, 0, {}, &worn25, {{kAttack, "<color=white>30</color> <color=lime>▲5</color>"}}},
      {"sound against equal", false, false, 0, {}, &worn30, {{kAttack, "<color=lime>30</color>"}}},
      {"damaged by a quarter", false, true, 0.25f, {}, nullptr,
       {{kAttack, "<color=lime>30</color> <color=white><size=35>→</size></color> <color=orange>22</color>"}}},
      {"a gem of the same stat", false, false, 0, {{StatType::Attack, 15}}, nullptr,
       {{kAttack, "<color=magenta>45</color> <color=#00FF00FF>[30 <color=#00FFFFFF>+ 15</color>]</color>"}}},
      {"a gem of another stat comes last", false, false, 0, {{StatType::HeatDamage, 8}}, nullptr,
       {{kAttack, "<color=lime>30</color>"}, {kHeat, "<color=#00FFFFFF>8</color>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatList base = RowSword(30)->EquipableItemDataValue.Modifiers;
    // The extras are copied because the builders change the list through a pointer, and the case
    // itself is const.
    std::vector<StatTypeIntValue> extras = c.extras;
    // The adjustments must come before the rows, since the extras are gone once both calls are
    // done.
    auto adjustments = ItemDescriptionRows::Adjustments(base, &extras, c.broken, c.damaged, c.f);
    EXPECT_EQ(ItemDescriptionRows::BenefitRows(base, &extras, &adjustments, c.comparison), c.rows);
    EXPECT_TRUE(extras.empty()) << "the extras are consumed";
  }
}

// The stack decides how much of the worn piece counts: 40 when sound, 40 x 0.75 = 30 when damaged
// with a fraction of 0.25, and 0 when broken. The definition must have HasDurability set for wear
// to matter.
TEST(ItemDescriptionRowsTest, TheWornPieceIsReducedAsItsStackIsBrokenOrDamaged) {
  auto worn = RowSword(40);
  worn->EquipableItemDataValue.HasDurability = true;
  EXPECT_EQ(ItemDescriptionRows::ComparisonStats(*worn, RowStack(100, worn), 0.25f).Stats[0].Value, 40);
  EXPECT_EQ(ItemDescriptionRows::ComparisonStats(*worn, RowStack(10, worn), 0.25f).Stats[0].Value, 30);
  EXPECT_EQ(ItemDescriptionRows::ComparisonStats(*worn, RowStack(0, worn), 0.25f).Stats[0].Value, 0);
}

TEST(ItemDescriptionRowsTest, ABrokenWornPieceWithAGemBonusShowsTheBonusAsAGain) {
  // The row of the shown (broken) piece ends at its bonus; the broken worn piece compares as 0.
  StatList none;
  // No base stat and no adjustments are given, so the row consists of the bonus alone, and 15 - 0
  // is shown as a gain of 15.
  std::vector<StatTypeIntValue> extras{{StatType::Attack, 15}};
  StatList worn;
  worn.Stats.emplace_back(StatType::Attack, 0);
  EXPECT_EQ(ItemDescriptionRows::BenefitRows(none, &extras, nullptr, &worn),
            (Rows{{kAttack, "<color=#00FFFFFF>15</color> <color=lime>▲15</color>"}}));
}

TEST(ItemDescriptionRowsTest, SocketBonusesMultiplyFirstAndAGemsOwnRowDividesFirst) {
  // 7% of an Attack gem stat of 15 is 1.05 either way, rounded up to 2 per gem.
  auto sword = RowSword(30, 15);
  auto gem = RowGem(StatType::AttackPercentAsHeatDamage, 7);
  // The null stands for an empty socket and is skipped. Rounding happens for each gem, so two gems
  // give 2 + 2 = 4; rounding the sum of 2.1 would have given 3.
  auto stats = ItemDescriptionRows::GetSocketStats(*sword, {gem, nullptr, gem});
  ASSERT_TRUE(stats);
  EXPECT_EQ(*stats, (std::vector<StatTypeIntValue>{{StatType::HeatDamage, 4}}));
  EXPECT_EQ(ItemDescriptionRows::GemPair(gem->SocketableItemData.Modifiers.Stats[0], *sword),
            NameValueRow(kHeat, "<color=#00FFFFFF>+2</color>"));
  // 30% of 50 in single precision: 1500 / 100 is exactly 15, while 0.3 x 50 lands just above 15 and
  // rounds up to 16.
  auto gem30 = RowGem(StatType::AttackPercentAsHeatDamage, 30);
  auto sword50 = RowSword(30, 50);
  // The two results differ on purpose, 15 in the total and 16 in the gem's own row. Merging both
  // calculations into one shared helper would change one of the displayed numbers.
  EXPECT_EQ(ItemDescriptionRows::GetSocketStats(*sword50, {gem30})->at(0).Value, 15);
  EXPECT_EQ(ItemDescriptionRows::GemPair(gem30->SocketableItemData.Modifiers.Stats[0], *sword50).second,
            "<color=#00FFFFFF>+16</color>");
  // No sockets at all gives an unset optional, whereas sockets whose gems add nothing give a set
  // but empty list, as the next test shows.
  EXPECT_FALSE(ItemDescriptionRows::GetSocketStats(*sword, {}));
}

TEST(ItemDescriptionRowsTest, GemsOfAnotherStatOrWithoutAGemStatAddNothing) {
  auto gem = RowGem(StatType::AttackPercentAsHeatDamage, 50);
  EXPECT_TRUE(ItemDescriptionRows::GetSocketStats(*RowSword(30), {gem})->empty());
  auto magic = RowSword(30);
  // The gem scales Attack while this sword offers MagicAttack to its gems, so the modifier does
  // not apply even though a gem stat is present.
  magic->EquipableItemDataValue.StatForGem = StatValue(StatType::MagicAttack, 20);
  EXPECT_FALSE(ItemDescriptionRows::GemModifierApplies(gem->SocketableItemData.Modifiers.Stats[0], *magic));
  EXPECT_TRUE(ItemDescriptionRows::GetSocketStats(*magic, {gem})->empty());
}

// An effect can give several rows, one or none: health gives as many as its own Effects() list,
// the experience loss one, the avatar change none.
TEST(ItemDescriptionRowsTest, EffectRows) {
  auto potion = std::make_shared<ConsumableItem>();
  auto health = std::make_shared<AddHealthEffectDefinition>();
  potion->ConsumableItemData.Effects.push_back(health);
  auto reduce = std::make_shared<ReduceSkillXpEffectDefinition>();
  reduce->EffectType = EffectType::ReduceSkillXp;
  reduce->Skill = SkillType::Strength;
  reduce->Xp = 1500;
  potion->ConsumableItemData.Effects.push_back(reduce);
  auto avatar = std::make_shared<EffectDefinition>();
  avatar->EffectType = EffectType::ChangeAvatar;
  potion->ConsumableItemData.Effects.push_back(avatar);
  Rows rows = ItemDescriptionRows::EffectRows(*potion);
  ASSERT_FALSE(rows.empty());
  // The avatar effect was added last, yet the last row is the experience loss. The stored 1500 is
  // positive; the builder adds the minus sign and the thousands separator.
  EXPECT_EQ(rows.back(), NameValueRow(Attributes::GetDescription(SkillType::Strength) + " XP", "<color=red>-1,500</color>"));
  EXPECT_EQ(rows.size(), health->Effects().size() + 1) << "the avatar change has no row";
}

TEST(ItemDescriptionRowsTest, GemRowsShowOneDecimalAndTheSymbol) {
  // 7.25 is exact in binary, so this is a true tie, and it must go up to 7.3; formatting that
  // rounds ties to even would show 7.2. The -3 checks that a whole number gets no decimal and a
  // negative one no plus sign.
  auto gem = RowGem(StatType::AttackPercentAsHeatDamage, 7.25f);
  gem->SocketableItemData.Modifiers.Stats.emplace_back(StatType::Attack, -3.f);
  EXPECT_EQ(ItemDescriptionRows::GemRows(*gem),
            (Rows{{Attributes::GetDescription(StatType::AttackPercentAsHeatDamage), "+7.3%"}, {kAttack, "-3"}}));
}

// Each of the two rows appears only for a non-zero value. When both are there, experience comes
// first and work time last.
TEST(ItemDescriptionRowsTest, RecipeRowsWithAndWithoutExperienceAndWorkTime) {
  struct Case {
    std::int32_t xp, seconds;
    std::size_t rows;
  } cases[] = {{0, 0, 0}, {1200, 0, 1}, {0, 90, 1}, {1200, 90, 2}};
  for (const Case& c : cases) {
    RecipeItem recipe;
    recipe.RecipeData.SkillType = SkillType::Strength;
    recipe.RecipeData.Item = std::make_shared<ItemWorkDefinition>(5);
    recipe.RecipeData.Item->Experiance = c.xp;
    recipe.RecipeData.CraftTimeSeconds = c.seconds;
    Rows rows = ItemDescriptionRows::RecipeRows(recipe);
    ASSERT_EQ(rows.size(), c.rows);
    if (c.xp) {
      EXPECT_EQ(rows[0].second, "+ 1,200 XP");
    }
    if (c.seconds) {
      EXPECT_EQ(rows.back().first, "Work Time");
    }
  }
}

TEST(ItemDescriptionRowsTest, EnhancementChancesOverTiersAndFailures) {
  struct Case {
    std::int32_t tier, failed;
    const char *base, *bonus, *step, *chance;
  } cases[] = {
      {2, 3, "40%", "+15%", "+10%", "55%"},
      {1, 0, "50%", "+0%", "+5%", "50%"},
      {1, 20, "50%", "+100%", "+5%", "100%"},
      {3, 2, "0%", "+10%", "+0%", "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    Rows rows = ItemDescriptionRows::EnhancementChanceRows(c.tier, c.failed);
    EXPECT_EQ(rows[0], NameValueRow("Base Chance", std::string("<color=yellow>") + c.base + "</color>"));
    EXPECT_EQ(rows[1], NameValueRow("Current Chance Bonus", std::string("<color=#00FF00FF>") + c.bonus + "</color>"));
    EXPECT_EQ(rows[2], NameValueRow("Bonus Increase on failure", std::string("<color=magenta>") + c.step + "</color>"));
    EXPECT_EQ(ItemDescriptionRows::EnhancementChanceText(c.tier, c.failed),
              std::string("<color=#00FFFFFF>") + c.chance + "</color>");
  }
}

// A curve whose last level starts at 500: its next-level total is its own start.
class LastLevelCurve : public IExperienceStrategy {
 public:
  std::int32_t ToLevel(std::int64_t xp) const override { return xp >= 500 ? 5 : 4; }
  std::int64_t XpForLevel(std::int32_t level) const override { return level >= 4 ? 500 : 300; }
  std::int64_t NextLevelXp(std::int64_t) const override { return 500; }
};

TEST(ItemDescriptionRowsTest, ExperienceBarsIncludingAZeroSpan) {
  LinearExperienceStrategy curve(100);
  LastLevelCurve last;
  NameValueProgress atTheTop{"Mining", "5", 500, 500, &last};
  // A plain division would be 0 / 0 here; the bar is expected to be full instead.
  EXPECT_FLOAT_EQ(ItemDescriptionRows::XpFill(atTheTop), 1.f);
  struct Case {
    std::int64_t current, next;
    float fill;
  } cases[] = {{100, 200, 0.f}, {150, 200, 0.5f}, {200, 200, 1.f}};
  // The fill is measured from the start of the current level and not from zero: 150 lies halfway
  // between 100 and 200, hence 0.5 and not 0.75.
  for (const Case& c : cases) {
    NameValueProgress row{"Mining", "3", c.current, c.next, &curve};
    EXPECT_FLOAT_EQ(ItemDescriptionRows::XpFill(row), c.fill) << c.current << " of " << c.next;
  }
  EXPECT_EQ(ItemDescriptionRows::XpText({"", "", 1500, 20000, &curve}), "1,500 / 20,000");
}

}  // namespace
}  // namespace varnhold
