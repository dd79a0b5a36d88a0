#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/combat/skills.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "shared/text/attributes.h"
#include "shared/util/guid.h"
#include "ui/framework/content_panel_view.h"
#include "ui/framework/screen_view.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace varnhold {

class ActionButtonData;
class FilterListView;
class IEventData;
class InventoryActionPanelView;
class InventorySlot;
class InventorySlotView;
class InventorySlotsView;
class NoWorkersBannerView;
class PlayerTasksView;
class RecipeEntityScreenData;
class RecipeItem;
class StaticObject;
class TabGroup;

enum class RecipesContentPanelType : std::int32_t { Recipes = 0, Manage = 1 };

class RecipesContentPanelData : public ContentPanelData {
 public:
  Guid RecipeEntityControllerGuid;
  std::vector<ItemMaxAmountDefinition> Recipes;
};

class ManageRecipeWorkersContentPanelData : public ContentPanelData {
 public:
  std::shared_ptr<const varnhold::StaticObject> StaticObject;
};

class RecipeContentPanelDataFactory {
 public:
  // None for a type without a panel, or a station that is gone or offers no recipes.
  static std::shared_ptr<ContentPanelData> Create(RecipesContentPanelType type,
                                                  const RecipeEntityScreenData* screenData);
};

// The recipes of a station: the grid, the selected recipe's panel, the type filters and the craft.
class RecipesContentPanelView : public ContentPanelView {
 public:
  static constexpr std::size_t kFilterNarrowingThreshold = 48;

  engine::Ref<InventorySlotsView> _slots;
  engine::Ref<InventoryActionPanelView> _actionPanel;
  engine::Ref<engine::Button> _createButton;
  engine::Ref<engine::Label> _createButtonText;
  engine::Ref<FilterListView> _filterList;
  engine::Ref<engine::SceneObject> _manageTabAlert;

  int GetTypeId() const override { return static_cast<int>(RecipesContentPanelType::Recipes); }
  void Show(std::shared_ptr<ContentPanelData> data) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnFilterItems(const std::vector<ItemTypes>& itemTypes);
  void OnItemSelected(InventorySlotView* slotView);
  void OnCreateAction(const std::shared_ptr<ActionButtonData>& actionButtonData);
  void TryHireWorker(const RecipeItem& recipeItem, std::int32_t amount);
  void RefreshManageTabAlert();
  void OnTasksModified(const std::shared_ptr<IEventData>& eventData);

  // What the bag holds of an item, and the player's level in a skill.
  using HeldTotal = std::function<std::int32_t(std::int32_t itemId)>;
  using SkillLevel = std::function<std::int32_t(SkillType skill)>;
  using StatLevel = std::function<std::int32_t(StatType stat)>;

  // Every required item held in the count a craft takes, and the recipe's requirement met.
  static bool CanCraftRecipe(const RecipeItem& recipeItem);
  static bool CanCraftRecipe(const RecipeItem& recipeItem, const HeldTotal& held, const SkillLevel& level,
                             const StatLevel& stat = {});
  // A skill requirement against the player's level in that skill, a stat requirement against the player's
  // stat; a recipe without a valid requirement always meets it.
  static bool IsRecipeRequirementMet(const StatValue& requirement, const SkillLevel& level,
                                     const StatLevel& stat);
  // The filter a grid of recipeCount recipes applies: above the threshold only its first type, main and
  // off hand kept together.
  static std::vector<ItemTypes> NarrowFilter(const std::vector<ItemTypes>& filter, std::size_t recipeCount);
  // How many crafts the bag pays for, at most the limit; none when a required item is missing.
  static std::optional<std::int32_t> CraftBound(const RecipeItem& recipeItem, std::int32_t maxItemCount);
  static std::optional<std::int32_t> CraftBound(const RecipeItem& recipeItem, std::int32_t maxItemCount,
                                                const HeldTotal& held);
  // The amount dialog's kind: the one named as the requirement's skill, else Crafting.
  static AmountPopupType DialogKind(const RecipeItem& recipeItem);

  const Guid& StationGuid() const { return _stationGuid; }
  const std::vector<std::shared_ptr<InventorySlot>>& Recipes() const { return _recipes; }
  const std::vector<std::shared_ptr<InventorySlot>>& CraftableRecipes() const { return _craftable; }
  const std::vector<ItemTypes>& DefaultFilter() const { return _defaultFilter; }
  const std::vector<ItemTypes>& CurrentFilter() const { return _currentFilter; }
  // The recipes the grid was last filled with.
  const std::vector<std::shared_ptr<InventorySlot>>& Listed() const { return _listed; }

 private:
  void WireUp();
  void Subscribe(bool subscribe);
  bool _wired = false;
  bool _subscribed = false;
  std::string _createText;
  Guid _stationGuid;
  std::vector<std::shared_ptr<InventorySlot>> _recipes;
  std::vector<ItemMaxAmountDefinition> _recipeLimits;
  std::vector<std::shared_ptr<InventorySlot>> _craftable;
  std::vector<std::shared_ptr<InventorySlot>> _listed;
  std::vector<ItemTypes> _defaultFilter, _currentFilter;
  ScreenView* _parentScreen = nullptr;
};

// The player's jobs at the station.
class ManageRecipeWorkersContentPanelView : public ContentPanelView {
 public:
  engine::Ref<PlayerTasksView> _tasks;
  engine::Ref<NoWorkersBannerView> _banner;
  engine::Ref<engine::SceneObject> _manageTabAlert;

  int GetTypeId() const override { return static_cast<int>(RecipesContentPanelType::Manage); }
  void Show(std::shared_ptr<ContentPanelData> data) override;
};

// The crafting window of a station: its name and icon over the recipe and manage tabs.
class RecipeEntityScreenView : public ScreenView {
 public:
  engine::Ref<engine::Label> _header;
  engine::Ref<engine::Image> _icon;
  engine::Ref<varnhold::TabGroup> _tabGroup;
  engine::Ref<ContentPanelViewContainer> _container;
  engine::Ref<RecipesContentPanelView> _recipesPanel;
  engine::Ref<ManageRecipeWorkersContentPanelView> _managePanel;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void OnEnable() override;
  void OnDestroy() override;
  void ShowPanelView(int index);

  // The "RecipeWindow" scene: canvas, header, tabs, both panels and the close button.
  static RecipeEntityScreenView& Build(engine::Scene& scene);
  static RecipeEntityScreenView* Find(engine::Engine& engine);

 private:
  std::shared_ptr<RecipeEntityScreenData> _screenData;
  bool _listening = false;
};

}  // namespace varnhold
