#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/services/entity_handle.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/widgets.h"
#include "hud/bag/bag_screen_data.h"
#include "shared/items/item_types.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class BagInventoryController;
class IEventData;
class IItem;
class InventoryActionPanelView;
class InventorySlotView;
class InventorySlotsView;
class PageView;
class TabGroup;

enum class BagViewType : std::int32_t { Main = 0, SpecialItem = 1 };

struct BagViewTypeData {
  varnhold::BagViewType BagViewType = BagViewType::Main;
  std::shared_ptr<engine::Sprite> Icon;
  std::string Title;
};

// The player's bag as a grid beside the item panel: pages of 48, the main and the special-item views, or,
// opened as a picker, every stack of the asked types under a header. It follows the bag, the worn
// equipment, the use cool-down, openings from the bag and the marketplace marker while shown.
class BagInventoryView : public ScreenView, public ISelectInventorySlot {
 public:
  static constexpr std::int32_t kPageSize = 48;

  engine::Ref<engine::Label> _mainHeaderText, _filterHeaderText;
  engine::Ref<engine::SceneObject> _filterHeader;
  engine::Ref<varnhold::InventorySlotsView> _inventorySlotsView;
  engine::Ref<varnhold::InventoryActionPanelView> _inventoryActionPanelView;
  engine::Ref<engine::SceneObject> _marketplaceNotification;
  engine::Ref<varnhold::TabGroup> _bagViewTabGroup;
  engine::Ref<varnhold::PageView> _pageView;
  std::vector<varnhold::BagViewTypeData> BagViewTypeData;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;
  void SelectItem(const std::shared_ptr<InventorySlot>& inventorySlot) override;
  void SelectItem(const IItem& item);

  void FilterItems(const std::vector<ItemTypes>* filterForItemTypes, bool secondary,
                   std::shared_ptr<IInventorySlot> referenceInventorySlot, std::int32_t referenceIndex,
                   const std::string* headerText, const std::vector<ItemSubCategory>* itemSubCategories);
  void SelectBagView(std::int32_t bagView) { SetCurrentBagView(static_cast<BagViewType>(bagView)); }
  BagViewType CurrentBagView() const { return _currentBagView; }
  void SetCurrentBagView(BagViewType view);
  void SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text);

  // Inspection.
  const std::vector<std::shared_ptr<IInventorySlot>>& filteredSlots() const { return _filteredSlots; }
  bool isOnCooldown() const { return _isOnCooldown; }
  bool openingChest() const { return _openingChest; }
  const std::vector<ItemTypes>* currentFilter() const { return _hasFilter ? &_currentFilter : nullptr; }
  // The sub-categories the opening data narrowed the filter to; none without.
  const std::vector<ItemSubCategory>* currentSubCategories() const {
    return _hasFilter && !_currentSubCategories.empty() ? &_currentSubCategories : nullptr;
  }
  BagInventoryController* controller() const { return _bagInventoryController; }

 private:
  void UpdateSlots(const std::vector<ItemTypes>* itemTypeFilter,
                   const std::vector<ItemSubCategory>* itemSubCategories, bool resetPosition);
  void OnPageChanged(int newPage);
  void OnItemSelected(InventorySlotView* view);
  void GivePanel(InventorySlotView* view);
  void ClearSelections();
  void Subscribe(bool subscribe);
  void OnCompletedOpenBagItem(const std::shared_ptr<IEventData>& data);
  void OnOpenedBagItem(const std::shared_ptr<IEventData>& data);
  void OnInventoryModified(const std::shared_ptr<IEventData>& data);
  void OnUseItemCoolDownActive(const std::shared_ptr<IEventData>& data);
  void OnMarketplaceItemsUpdated(const std::shared_ptr<IEventData>& data);

  // The bag shown, while the player it belongs to is there (a controller lives as long as its entity).
  BagInventoryController* Bag() const { return _bagOwner.Get() ? _bagInventoryController : nullptr; }

  BagInventoryController* _bagInventoryController = nullptr;
  EntityHandle _bagOwner;
  std::vector<ItemTypes> _currentFilter;
  std::vector<ItemSubCategory> _currentSubCategories;
  bool _hasFilter = false;
  bool _isOnCooldown = false;
  engine::Ref<InventorySlotView> _selectedInventorySlotView;
  bool _secondary = false;
  std::shared_ptr<IInventorySlot> _referenceInventorySlot;
  std::int32_t _referenceIndex = 0;
  bool _openingChest = false;
  std::shared_ptr<IInventorySlot> _openingChestSlot;
  BagViewType _currentBagView = BagViewType::Main;
  std::vector<std::shared_ptr<IInventorySlot>> _filteredSlots;
  bool _subscribed = false;
};

// The authored bag screen scene ("BagInventory"): the screen's canvas, headers, grid, pager, tabs, marker,
// the item panel with its buttons (the item's action, destroy, dismantle, repair) and the close button.
struct BagInventoryWindow {
  BagInventoryView* view = nullptr;
  engine::Button* previousPage = nullptr;
  engine::Button* nextPage = nullptr;

  static constexpr std::int32_t kCells = 64;
  static BagInventoryWindow Build(engine::Scene& scene);
  static BagInventoryView* Find(engine::Engine& engine);
};

}  // namespace varnhold
