#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/definitions/item.h"
#include "inventory/recipes/recipe_action_panel_content_view.h"
#include "inventory/recipes/recipe_entity_screen_view.h"

namespace varnhold {
namespace {

using T = ItemTypes;

TEST(RecipePanelRules, AboveFortyEightRecipesTheFilterNarrowsToItsFirstTypeKeepingBothHandsTogether) {
  struct Case {
    std::size_t recipes;
    std::vector<T> filter;
    std::vector<T> applied;
  };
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
    recipe.RecipeData.Item = std::make_shared<ItemWorkDefinition>();
    recipe.RecipeData.Item->Requirement.IsSkill = true;
    recipe.RecipeData.Item->Requirement.SkillType = c.skill;
    EXPECT_EQ(RecipesContentPanelView::DialogKind(recipe), c.kind) << static_cast<int>(c.skill);
  }
  RecipeItem bare;
  EXPECT_EQ(RecipesContentPanelView::DialogKind(bare), AmountPopupType::Crafting);
}

}  // namespace
}  // namespace varnhold
