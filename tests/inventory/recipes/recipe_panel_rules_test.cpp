/*
 * Checks the recipe panel's rules as plain static functions, without building a view or a player.
 * Tables of cases cover narrowing the filter, picking the amount dialog, bounding the number of
 * crafts and deciding whether a recipe can be made, and one test covers the text of a recipe's
 * name. Where a rule needs the player's items, skills or stats, the test passes small functions
 * that answer for them. RulesRecipe builds the recipes for the crafting rules.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/definitions/item.h"
#include "inventory/recipes/recipe_action_panel_content_view.h"
#include "inventory/recipes/recipe_entity_screen_view.h"

namespace varnhold {
namespace {

using T = ItemTypes;

// The limit is inclusive: 48 recipes leave the filter as it is, and 49 cut it to the first type.
TEST(RecipePanelRules, AboveFortyEightRecipesTheFilterNarrowsToItsFirstTypeKeepingBothHandsTogether) {
  struct Case {
    std::size_t recipes;
    std::vector<T> filter;
    std::vector<T> applied;
  };
  // With 49 recipes, {OffHand, Head} keeps OffHand and widens it to {MainHand, OffHand}, main hand
  // first whichever hand was asked for. None counts as a first type like the others, and an empty
  // filter stays empty.
  const Case cases[] = {
      {48, {T::Ring, T::Amulet}, {T::Ring, T::Amulet}},
      {49, {T::Ring, T::Amulet}, {T::Ring}},
      {49, {T::OffHand, T::Head}, {T::MainHand, T::OffHand}},
      {49, {T::MainHand}, {T::MainHand, T::OffHand}},
      {49, {T::None, T::Consumable}, {T::None}},
      {49, {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecipesContentPanelView::NarrowFilter(c.filter, c.recipes), c.applied) << c.recipes;
}

// A count of one or zero adds nothing, so the suffix appears from two upwards.
TEST(RecipePanelRules, ANameCarriesTheUnitsPerCraftOnlyAboveOne) {
  EXPECT_EQ(RecipeActionPanelContentView::RecipeName("Recipe: Smoked Eel", 5),
            "Recipe: Smoked Eel<color=#00FFFFFF> x5</color>");
  EXPECT_EQ(RecipeActionPanelContentView::RecipeName("Recipe: Marsh Tonic", 1), "Recipe: Marsh Tonic");
  EXPECT_EQ(RecipeActionPanelContentView::RecipeName("Recipe: Marsh Tonic", 0), "Recipe: Marsh Tonic");
}

TEST(RecipePanelRules, TheAmountDialogIsTheOneOfTheRequirementsSkillElseCrafting) {
  struct Case {
    SkillType skill;
    AmountPopupType kind;
  };
  const Case cases[] = {
      {SkillType::Cooking, AmountPopupType::Cooking},
      {SkillType::Metallurgy, AmountPopupType::Metallurgy},
      {SkillType::BlackSmithing, AmountPopupType::BlackSmithing},
      {SkillType::Weaving, AmountPopupType::Weaving},
      {SkillType::Hightech, AmountPopupType::Crafting},  // no dialog of its own
      {SkillType::None, AmountPopupType::Crafting},
  };
  for (const Case& c : cases) {
    RecipeItem recipe;
    // A fresh RecipeItem has no work definition, so one must be attached before its requirement
    // can be set.
    recipe.RecipeData.Item = std::make_shared<ItemWorkDefinition>();
    recipe.RecipeData.Item->Requirement.IsSkill = true;
    recipe.RecipeData.Item->Requirement.SkillType = c.skill;
    EXPECT_EQ(RecipesContentPanelView::DialogKind(recipe), c.kind) << static_cast<int>(c.skill);
  }
  // With no work definition at all there is no requirement to read, and the rule must fall back to
  // Crafting rather than follow a null pointer.
  RecipeItem bare;
  EXPECT_EQ(RecipesContentPanelView::DialogKind(bare), AmountPopupType::Crafting);
}

// Each pair in needs is an item id and the count one craft uses; level is the value demanded of
// the skill.
std::shared_ptr<RecipeItem> RulesRecipe(std::vector<std::pair<std::int32_t, std::int32_t>> needs, SkillType skill,
                                        std::int32_t level) {
  auto made = std::make_shared<RecipeItem>();
  RecipeItem& recipe = *made;
  for (const auto& [id, count] : needs) {
    ItemAmountDefinition needed(id);
    needed.ItemCount = count;
    recipe.RecipeData.RequiredItems.push_back(needed);
  }
  recipe.RecipeData.Item = std::make_shared<ItemWorkDefinition>(500);
  recipe.RecipeData.Item->Requirement.IsSkill = true;
  recipe.RecipeData.Item->Requirement.SkillType = skill;
  recipe.RecipeData.Item->Requirement.Value = level;
  return made;
}

// The scarcest item sets the bound: ten of item 1 pay for 10 / 3 = 3 crafts and five of item 2 for
// 5 / 2 = 2, so the answer is 2. The limit caps it when the bag would pay for more.
TEST(RecipePanelRules, TheCraftBoundIsWhatTheBagPaysForWithinTheLimitAndNoneWhenAnItemIsMissing) {
  // An empty bound and a bound of zero are different answers: the first means a needed item is not
  // held at all, the second that it is held but does not reach one craft, as with two of item 1
  // where three are needed.
  struct Case {
    const char* name;
    std::map<std::int32_t, std::int32_t> bag;
    std::int32_t limit;
    std::optional<std::int32_t> bound;
  };
  // Three of item 1 and two of item 2 a craft.
  const auto recipe = RulesRecipe({{1, 3}, {2, 2}}, SkillType::None, 0);
  const Case cases[] = {
      {"ten and five: two", {{1, 10}, {2, 5}}, 100, 2},
      {"plenty: the limit", {{1, 300}, {2, 300}}, 5, 5},
      {"the second item absent", {{1, 10}}, 100, std::nullopt},
      {"too few for one craft", {{1, 2}, {2, 5}}, 100, 0},
  };
  for (const Case& c : cases) {
    // An item absent from the bag is reported as zero, so that is how the rule recognises a
    // missing one.
    auto held = [&](std::int32_t id) { return c.bag.count(id) ? c.bag.at(id) : 0; };
    EXPECT_EQ(RecipesContentPanelView::CraftBound(*recipe, c.limit, held), c.bound) << c.name;
  }
}

TEST(RecipePanelRules, ARecipeIsCraftableWithItsItemsAndItsSkill) {
  struct Case {
    const char* name;
    std::shared_ptr<RecipeItem> recipe;
    std::int32_t held;
    std::int32_t level;
    bool craftable;
  };
  // Both conditions must hold, so a level of 5 does not make up for two items where three are
  // needed. With SkillType::None the demanded value is ignored: 9 is asked, the player has 0, and
  // the recipe is still craftable.
  const Case cases[] = {
      {"items and skill", RulesRecipe({{1, 3}}, SkillType::Cooking, 2), 3, 2, true},
      {"below the skill", RulesRecipe({{1, 3}}, SkillType::Cooking, 2), 3, 1, false},
      {"too few items", RulesRecipe({{1, 3}}, SkillType::Cooking, 2), 2, 5, false},
      {"no requirement", RulesRecipe({{1, 3}}, SkillType::None, 9), 3, 0, true},
      {"nothing needed", RulesRecipe({}, SkillType::None, 0), 0, 0, true},
  };
  for (const Case& c : cases) {
    // The two functions give the same answer whatever id or skill they are asked for, which is
    // enough because these recipes need one item at most.
    EXPECT_EQ(RecipesContentPanelView::CanCraftRecipe(
                  *c.recipe, [&](std::int32_t) { return c.held; }, [&](SkillType) { return c.level; }),
              c.craftable)
        << c.name;
  }
}

// A skill requirement reads the player's skill level, a stat requirement the player's stat; neither stands
// in for the other.
TEST(RecipePanelRules, EachRequirementKindReadsItsOwnValue) {
  auto skill = [](SkillType type, std::int32_t value) {
    StatValue requirement;
    requirement.IsSkill = true;
    requirement.SkillType = type;
    requirement.Value = value;
    return requirement;
  };
  struct Case {
    const char* name;
    StatValue requirement;
    bool met;
  };
  // The player: Cooking 5, Enhancing 1, Defence 12, combat level 3.
  const Case cases[] = {
      {"cooking at its level", skill(SkillType::Cooking, 5), true},
      {"cooking above it", skill(SkillType::Cooking, 6), false},
      {"defence met by the stat", StatValue(StatType::Defence, 12), true},
      {"defence above the stat", StatValue(StatType::Defence, 13), false},
      {"a combat level stat", StatValue(StatType::CombatLevel, 3), true},
      {"no requirement", StatValue(), true},
  };
  // Any skill but Cooking reads as 1, so a Defence requirement of 12 could not pass by way of this
  // function.
  auto level = [](SkillType type) { return type == SkillType::Cooking ? 5 : 1; };
  // The check after the table passes an empty function in place of this one, and the requirement
  // then has to count as unmet.
  auto stat = [](StatType type) {
    return type == StatType::Defence ? 12 : type == StatType::CombatLevel ? 3 : 0;
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecipesContentPanelView::IsRecipeRequirementMet(c.requirement, level, stat), c.met) << c.name;
  }
  // A stat requirement is never read as the skill of the same name.
  EXPECT_FALSE(RecipesContentPanelView::IsRecipeRequirementMet(StatValue(StatType::Defence, 2), level, {}));
}

}  // namespace
}  // namespace varnhold
