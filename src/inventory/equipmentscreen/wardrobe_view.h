#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/body_mesh_slot_location.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class ActionButtonData;
class CharacterDataComponent;
class FilterListView;
class Item;
class InventorySlotView;
class InventorySlotsView;
class PageView;
class WardrobeActionPanelView;

// What the wardrobe reads from the module beside this one: the local player's owned skins. The client's
// composition fills it in; unset, the wardrobe has no skins to offer.
struct WardrobeSources {
  std::function<std::vector<SkinSlot>()> Skins;

  static WardrobeSources& Instance();
};

// The "WardrobeWindow" screen: the owned skins by the equipment type they fit, tried on a copy of the
// local player, and applied together. Opened without data it dresses the worn pieces; opened for one bag
// stack it skins that stack alone.
class WardrobeView : public ScreenView {
 public:
  static constexpr std::int32_t kPageSize = 48;

  engine::Ref<CharacterDataComponent> _previewCharacterDataComponent;
  engine::Ref<InventorySlotsView> _inventorySlotsView;
  engine::Ref<WardrobeActionPanelView> _actionPanelView;
  engine::Ref<engine::Button> _applyButton;
  engine::Ref<FilterListView> _filterListView;
  engine::Ref<PageView> _pageView;
  engine::Ref<InventorySlotView> SelectedInventorySlotView;

  void Awake() override;
  void Start() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;

  void OnFilterItems(const std::vector<ItemTypes>& types);
  void OnItemSelected(InventorySlotView* widget);
  void OnApplyAction(const std::shared_ptr<ActionButtonData>& data);
  void OnPageChanged(int page, bool resetPosition);
  void SetSkin(BodyPartLocation location, const std::optional<std::string>& path, std::shared_ptr<Item> skinItem);
  void TryUpdateAll();
  bool GetSkinItemAtLocationModifiedForBow(BodyPartLocation location, std::shared_ptr<Item>& skinItem) const;
  bool GetEquippedSlotAtLocationModifiedForBow(BodyPartLocation location, std::shared_ptr<IInventorySlot>& slot,
                                               BodyPartLocation& newLocation) const;

  // Inspection.
  const std::vector<std::shared_ptr<IInventorySlot>>& skinSlots() const { return _skinSlots; }
  const std::vector<std::shared_ptr<IInventorySlot>>& activeItems() const { return _activeItems; }
  const std::vector<ItemTypes>& filteredTypes() const { return _filteredTypes; }
  const std::map<BodyPartLocation, std::shared_ptr<Item>>& skinItemLocations() const { return _skinItemLocations; }
  const std::map<BodyPartLocation, std::shared_ptr<IInventorySlot>>& equippedBagItemsLocations() const {
    return _equippedBagItemsLocations;
  }

 private:
  void Initialise();
  void UpdateSlots(const std::vector<std::shared_ptr<IInventorySlot>>& items, const std::vector<ItemTypes>& types);
  void ShowPage(int page, bool resetPosition);
  void SetInteractivity();
  void Preselect();

  std::vector<ItemTypes> _defaultFilter{ItemTypes::Head};
  std::vector<ItemTypes> _filteredTypes;
  std::vector<std::shared_ptr<IInventorySlot>> _activeItems;
  std::vector<std::shared_ptr<IInventorySlot>> _skinSlots;
  std::shared_ptr<InventorySlot> _referenceSlot;
  engine::Ref<InventorySlotView> _previousSelectedSlot;
  std::map<BodyPartLocation, std::shared_ptr<IInventorySlot>> _equippedBagItemsLocations;
  std::map<BodyPartLocation, std::shared_ptr<Item>> _skinItemLocations;
  int _currentPage = 0;
};

// The authored wardrobe scene: the type filters, the grid of skins with its pager, the preview of the
// local player beside the apply button, and the close button.
struct WardrobeWindow {
  WardrobeView* view = nullptr;
  WardrobeActionPanelView* panel = nullptr;
  engine::SceneObject* previewBody = nullptr;
  engine::Button* apply = nullptr;

  static constexpr std::int32_t kCells = 48;
  static WardrobeWindow Build(engine::Scene& scene);
  static WardrobeView* Find(engine::Engine& engine);
};

}  // namespace varnhold
