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

class ChestInventoryController;
class IItem;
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

// The side panel beside the chest grid: the selected stack with its take action, and with nothing
// selected the instructions with the take-all action. The item panel's content views can stand in for it
// by deriving from it.
class ChestActionPanelView : public engine::Component {
 public:
  engine::Ref<engine::Label> ItemName, InstructionText;
  engine::Ref<engine::Image> InstructionIcon;
  engine::Ref<engine::Button> PrimaryButton, InstructionButton;
  engine::Ref<engine::SceneObject> SelectedContent, InstructionContent;
  // The take action on the selected stack, and the take-all action.
  SlotAction OnPerformAction;
  SlotAction OnInstructionAction;

  void Awake() override;
  // Null clears the selection and shows the instructions.
  virtual void Select(std::shared_ptr<InventoryActionButtonData> data);
  virtual void SetInstructions(const std::shared_ptr<IItem>& item, const std::string& instructions);
  const std::shared_ptr<InventoryActionButtonData>& selection() const { return _selection; }

 private:
  std::shared_ptr<InventoryActionButtonData> _selection;
};

// The loot chest popup: the chest's stacks in a grid, the selected one taken by the panel's action and
// everything by the instruction panel's. Closing it tells the server the player stopped looting.
class ChestInventoryView : public PopupWindow {
 public:
  engine::Ref<InventorySlotsView> _inventorySlotsView;
  engine::Ref<ChestActionPanelView> _inventoryActionPanelView;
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
