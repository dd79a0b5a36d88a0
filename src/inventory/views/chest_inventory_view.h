#pragma once

#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/inventory/inventory_data.h"
#include "ui/framework/context_window.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

class BaseActionPanelContentView;
class ChestInventoryController;
class IItem;
class InventoryActionPanelView;
class InventorySlotsView;

using ChestInventoryControllerRef = engine::Ref<ChestInventoryController>;
using ChestInventoryControllerPtr = ChestInventoryController*;

// The chest popup's record: the controller whose chest it shows.
class ChestInventoryViewPopupData : public IPopupData {
 public:
  explicit ChestInventoryViewPopupData(ChestInventoryControllerPtr controller);
  ~ChestInventoryViewPopupData() override;
  ChestInventoryControllerRef ChestInventoryController;
};

// The loot chest popup: the chest's stacks in a grid; the side panel describes the selected one and its
// primary action takes it, and with nothing selected the instructions' primary action takes everything.
// Closing it tells the server the player stopped looting.
class ChestInventoryView : public PopupWindow {
 public:
  engine::Ref<InventorySlotsView> _inventorySlotsView;
  engine::Ref<InventoryActionPanelView> _inventoryActionPanelView;
  engine::Ref<BaseActionPanelContentView> _instructionActionPanelView;
  std::string CollectItemAudioEvent = "ui_withdraw_item";

  void Start() override;
  PopupWindow* Initialize(std::shared_ptr<IPopupData> popupData) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void OnItemsModified(const InventoryData<InventorySlot>& data);
  void SetInstructionIcon(const std::shared_ptr<IItem>& item, const std::string& instructions);
  bool IsViewingChest(const ChestInventoryController* chestInventoryController) const;
  void Hide();

  void OnItemSelected(InventorySlotView* view);
  void OnPerformAction(const std::shared_ptr<ActionButtonData>& data);
  void CollectAllItems(const std::shared_ptr<ActionButtonData>& data);

  // The popup's layout under parent, inactive.
  static ChestInventoryView& Build(engine::SceneObject& parent);
  // Makes the built popup a template the popup manager finds by class.
  static void RegisterTemplate(engine::AssetSystem& assets);
  static const char* TemplateAddress() { return "Popups/ChestInventoryView"; }

 private:
  void Fill(const InventoryData<InventorySlot>& data, bool resetPosition);
  bool _listening = false;
  std::shared_ptr<ChestInventoryViewPopupData> _data;
};

}  // namespace varnhold
