#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "shared/util/guid.h"
#include "ui/framework/screen_view.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace varnhold {

class EnhanceResultEventData;
class EnhancementResultView;
class FilterListView;
class IEventData;
class InventoryActionPanelView;
class InventorySlot;
class InventorySlotView;
class InventorySlotsView;
class PageView;
class PreviewActionPanelContentView;
class RecipeActionPanelContentView;
class RecipeItem;
class TabGroup;
class TransmuteResultView;

enum class EnhancementTabType : std::int32_t { Transmute = 0, Enhance = 1 };

// A bag piece going into a recipe: the real stack on the left, what it becomes on the right, the product's
// description with the recipe's needs and, for an enhancement, its chances.
class EnhancementActionPanelContentView : public BaseActionPanelContentView {
 public:
  engine::Ref<InventorySlotView> PreviewSlot1, PreviewSlot2;
  engine::Ref<engine::Label> ItemName1, ItemName2;
  engine::Ref<varnhold::InformationView> InformationView;

  void Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
};

// The screen's side panel: exactly one of the hint, the enhancement content, the recipe content and the two
// result views at a time.
class EnhancementActionPanelView : public engine::Component {
 public:
  engine::Ref<InstructionsView> InstructionsContent;
  engine::Ref<EnhancementActionPanelContentView> ActionContent;
  // The recipe description; shown through its own panel, whose object it lives in.
  engine::Ref<InventoryActionPanelView> RecipeActionPanel;
  engine::Ref<RecipeActionPanelContentView> RecipeActionContent;
  engine::Ref<EnhancementResultView> EnhanceResultActionContent;
  engine::Ref<TransmuteResultView> TransmuteResultActionContent;

  void ShowActionPanel(bool show, bool enhancement);
  void SelectInventorySlot(std::shared_ptr<ActionButtonData> data, bool enhancement);
  void ClearSelection() { ShowActionPanel(false, false); }
  void ShowEnhanceResult(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result, bool success);
  void ShowTransmuteResult(std::shared_ptr<InventorySlot> start, std::shared_ptr<InventorySlot> result);

 private:
  void HideAll();
};

// The enhancement window of an enhancement NPC or station: the bag's pieces that its recipes take (or the
// recipes themselves, by type), the selected one's panel, the confirmation, the request and the animated
// answer.
class EnhancementInventoryView : public ScreenView {
 public:
  static constexpr std::size_t kPageSize = 48;
  static constexpr const char* kEnhanceConfirmText =
      "This item has a <color={0}>{1:n0}%</color> chance to be enhanced successfully. \n\n<color=red>If "
      "enhancement fails, all enhancements on the item will be lost</color>\n\nThe item will also become "
      "account bound\n\n<color=yellow>Do you wish to continue?</color>";

  engine::Ref<InventorySlotsView> _inventorySlotsView;
  engine::Ref<EnhancementActionPanelView> _actionPanelView;
  engine::Ref<engine::Button> _createButton;
  engine::Ref<engine::SceneObject> _gotoStoreButton;
  engine::Ref<engine::Label> _windowTitle;
  engine::Ref<engine::Image> _recipeEntityIcon;
  engine::Ref<FilterListView> _filterListView;
  engine::Ref<varnhold::PageView> _pageView;
  engine::Ref<varnhold::TabGroup> _tabGroup;
  engine::Ref<InventorySlotView> SelectedInventorySlotView;
  engine::Ref<PreviewActionPanelContentView> PreviewActionPanel;
  engine::Ref<engine::Label> _createButtonText;

  // The store control's action, set by the composition (the shop lives above this module).
  static std::function<void()>& OpenCraftingStore();

  void Start() override;
  void OnDestroy() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;

  int ActiveTabType() const;
  void CloseResult();
  void ShowItemPopup(InventorySlotView* view);
  void OnFilterItems(const std::vector<ItemTypes>& itemTypes);
  void OnItemSelected(InventorySlotView* view);
  void OnCreateAction(const std::shared_ptr<ActionButtonData>& data);
  void OnActiveTabChanged(int index);
  void OnEnhanceResult(const std::shared_ptr<IEventData>& eventData);
  void OnPageChanged(int page, bool resetPosition);

  // The confirmation's title and text for the recipe and target.
  static std::pair<std::string, std::string> ConfirmText(const RecipeItem& recipe, InventorySlot& target);
  // The bag's pieces that the recipes take, each as what its first recipe makes of it.
  static std::vector<std::shared_ptr<InventorySlot>> GetAllBagItemsWithRecipe(
      const std::vector<std::shared_ptr<InventorySlot>>& bag,
      const std::vector<std::shared_ptr<RecipeItem>>& recipes);

  const std::vector<std::shared_ptr<IInventorySlot>>& ActiveItems() const { return _activeItems; }
  const std::vector<std::shared_ptr<InventorySlot>>& RecipeInventorySlots() const { return _recipeInventorySlots; }
  const std::vector<ItemTypes>& FilteredTypes() const { return _filteredTypes; }
  const Guid& RecipeEntityGuid() const { return _recipeEntityControllerGuid; }
  std::size_t TabRecipeCount(EnhancementTabType tab) const;

  // The "EnhancementWindow" scene: header, tabs, filters, grid with pager, side panel with its results,
  // the craft and store controls, the item popup and the close button.
  static EnhancementInventoryView& Build(engine::Scene& scene);
  static EnhancementInventoryView* Find(engine::Engine& engine);

 private:
  void InitialiseInventory();
  void UpdateSlots(const std::vector<std::shared_ptr<IInventorySlot>>& items, const std::vector<ItemTypes>* filter);
  void Subscribe(bool subscribe);
  bool BagMode() const;
  std::shared_ptr<RecipeItem> RecipeForProduct(std::int32_t productId) const;

  std::shared_ptr<IScreenData> _screenData;
  Guid _recipeEntityControllerGuid;
  std::vector<ItemTypes> _defaultFilter, _filteredTypes;
  std::vector<std::shared_ptr<IInventorySlot>> _activeItems;
  std::vector<std::shared_ptr<InventorySlot>> _recipeInventorySlots;
  std::vector<std::shared_ptr<RecipeItem>> _recipeItems;
  std::map<EnhancementTabType, std::vector<ItemMaxAmountDefinition>> _tabTypeToRecipeAmountDefinitions;
  bool _started = false, _subscribed = false;
};

}  // namespace varnhold
