/*
 * Shows the contents of a loot chest and sends the player's picks back to the chest's controller.
 * Build lays out the grid and side panel, Initialize binds the popup to a controller, wires the
 * events through Start and fills the grid, and Show puts it on screen. After that, taps travel
 * from the grid through OnItemSelected to the side panel, and its buttons come back through
 * OnPerformAction or CollectAllItems. The shared state is _data, which is set while a chest is
 * shown and empty after Hide, so the handlers test it before they reach the controller.
 */
#include "inventory/views/chest_inventory_view.h"

#include <string>
#include <utility>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "engine/asset_system.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/chest_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "ui/framework/button_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// An empty event name turns the sound off, and without a sound manager the call does nothing.
void PlayChestSound(const std::string& event) {
  if (event.empty()) return;
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(event);
}

// A panel's primary action: a press raises its OnActionPerformed with the selection it was given.
ActionButton& ChestPanelButton(engine::SceneObject& parent, const std::string& name,
                               const std::string& label) {
  // The ActionButton sits on the holder and the clickable button is its child, so the code that
  // listens for the action needs no knowledge of the widget beneath it.
  engine::SceneObject& holder = UiBuilder::Rect(parent, name, {0, -280}, {300, 80});
  auto& action = holder.AddComponent<ActionButton>();
  engine::Button& button = UiBuilder::Button(holder, "Button", {0, 0}, {300, 80}, label);
  auto& buttonView = button.object().AddComponent<ButtonView>();
  buttonView.Button = &button;
  buttonView.Text = UiBuilder::Caption(button);
  action.ButtonView = &buttonView;
  // The handler holds a Ref and tests it, because the click event can outlast the ActionButton it
  // points to.
  button.onClick += [ref = engine::Ref<ActionButton>(&action)] {
    if (ref) ref->PerformAction();
  };
  return action;
}

}  // namespace

ChestInventoryViewPopupData::ChestInventoryViewPopupData(ChestInventoryControllerPtr controller)
    : ChestInventoryController(controller) {}
ChestInventoryViewPopupData::~ChestInventoryViewPopupData() = default;

// ---- ChestInventoryView --------------------------------------------------------------------------

void ChestInventoryView::Start() {
  // Initialize calls this on each use of the popup, so the flag keeps the handlers from being
  // added twice. A second set would collect the same stack twice on one press.
  if (_listening) return;
  _listening = true;
  engine::Ref<ChestInventoryView> self(this);
  if (_inventorySlotsView) {
    // The grid's earlier listeners are dropped first, which leaves this view as the receiver of
    // its selections. The two action buttons below keep the listeners they have and gain one more.
    _inventorySlotsView->OnItemSelected.RemoveAllListeners();
    _inventorySlotsView->OnItemSelected += [self](InventorySlotView* view) {
      if (self) self->OnItemSelected(view);
    };
  }
  BaseActionPanelContentView* content =
      _inventoryActionPanelView ? _inventoryActionPanelView->ActionContent.get() : nullptr;
  if (content && content->PrimaryAction) {
    content->PrimaryAction->OnActionPerformed += [self](std::shared_ptr<ActionButtonData> data) {
      if (self) self->OnPerformAction(data);
    };
  }
  if (_instructionActionPanelView && _instructionActionPanelView->PrimaryAction) {
    _instructionActionPanelView->PrimaryAction->OnActionPerformed +=
        [self](std::shared_ptr<ActionButtonData> data) {
          if (self) self->CollectAllItems(data);
        };
  }
}

PopupWindow* ChestInventoryView::Initialize(std::shared_ptr<IPopupData> popupData) {
  auto data = DataAs<ChestInventoryViewPopupData>(popupData);
  // A record of another type, or one whose controller is gone, is refused before any state
  // changes, so the chest on display stays bound.
  if (!data || !data->ChestInventoryController) return nullptr;
  Start();
  // Another chest shown until now: the server hears that the player stopped looting it.
  if (_data && _data->ChestInventoryController && _data->ChestInventoryController != data->ChestInventoryController)
    _data->ChestInventoryController->CloseChest();
  // The old record is replaced after the comparison above, which needs it to tell a change of
  // chest from a second opening of the same one.
  _data = std::move(data);
  if (_inventorySlotsView) _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::Chest);
  if (ChestInventoryController::ChestData* content = _data->ChestInventoryController->Data()) Fill(*content, true);
  // Clearing comes after the fill, so a selection made in the previous chest does not carry over
  // to the new stacks or leave the side panel describing an old item.
  if (_inventorySlotsView) _inventorySlotsView->ClearSelection();
  if (_inventoryActionPanelView) _inventoryActionPanelView->ClearSelection();
  return this;
}

// Needs a successful Initialize first: without a record it returns null and neither replaces the
// current popup nor sends ChestOpened.
PopupWindow* ChestInventoryView::Show() {
  if (!_data) return nullptr;
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  EntityEventSystem::SendEvent(EventType::ChestOpened, IPlayerManager::LocalPlayer());
  return PopupWindow::Show();
}

// Copies the stacks into a vector of interface pointers, since a vector of InventorySlot pointers
// does not convert to one. The stacks themselves are shared, not cloned. resetPosition is true for
// a newly opened chest and false for an update, so taking an item does not move the grid under the
// player.
void ChestInventoryView::Fill(const InventoryData<InventorySlot>& data, bool resetPosition) {
  if (!_inventorySlotsView) return;
  std::vector<std::shared_ptr<IInventorySlot>> slots;
  for (const auto& slot : data.ToList()) slots.push_back(slot);
  _inventorySlotsView->UpdateItemSlots(slots, false, nullptr, resetPosition, nullptr);
}

void ChestInventoryView::OnItemsModified(const InventoryData<InventorySlot>& data) {
  Fill(data, false);
  // The selected stack may be gone: the panel follows the grid's selection.
  if (_inventorySlotsView && _inventoryActionPanelView) OnItemSelected(_inventorySlotsView->selected());
}

// An item that is null or not an Item gives a null icon, and the instructions text is still passed
// on.
void ChestInventoryView::SetInstructionIcon(const std::shared_ptr<IItem>& item, const std::string& instructions) {
  if (!_inventoryActionPanelView) return;
  const auto* definition = dynamic_cast<const Item*>(item.get());
  _inventoryActionPanelView->SetInstructionIcon(definition ? definition->Icon() : nullptr, instructions);
}

// The null test on the argument matters: a null controller would otherwise equal a record whose
// own controller has gone. After Hide the answer is false for every chest.
bool ChestInventoryView::IsViewingChest(const ChestInventoryController* chestInventoryController) const {
  return _data && chestInventoryController && _data->ChestInventoryController.get() == chestInventoryController;
}

// The base class decides whether the popup may close, and Hide runs when it agrees. The result is
// true in both cases, so it does not tell the caller which one happened.
bool ChestInventoryView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Hide();
  return true;
}

void ChestInventoryView::Hide() {
  // The controller is reached through _data, so this has to come before the reset. A second Hide
  // finds no record and sends no second CloseChest.
  if (_data && _data->ChestInventoryController) _data->ChestInventoryController->CloseChest();
  // The popup shows no chest any more: a later removal or forced close of that chest leaves other popups be.
  _data.reset();
  object().SetActive(false);
}

void ChestInventoryView::OnItemSelected(InventorySlotView* view) {
  if (!_inventoryActionPanelView) return;
  auto data = std::make_shared<InventoryActionButtonData>();
  // With nothing selected the record still goes to the panel, carrying a null stack, so the panel
  // learns that the selection ended.
  data->InventorySlot = view ? view->ItemSlot : nullptr;
  data->Equipped = view && view->IsEquiped;
  data->IsOnCooldown = false;
  data->Secondary = true;
  _inventoryActionPanelView->Select(std::move(data));
}

void ChestInventoryView::OnPerformAction(const std::shared_ptr<ActionButtonData>& data) {
  auto selection = std::dynamic_pointer_cast<InventoryActionButtonData>(data);
  // Action data of another kind fails the cast and is ignored, as is a press that arrives after
  // Hide.
  if (!selection || !_data || !_data->ChestInventoryController) return;
  _data->ChestInventoryController->CollectItem(selection->InventorySlot);
  // The sound follows the request itself and does not wait for a result from the controller.
  PlayChestSound(CollectItemAudioEvent);
}

// The action data goes unused, because the whole chest is taken whatever the selection.
void ChestInventoryView::CollectAllItems(const std::shared_ptr<ActionButtonData>&) {
  if (!_data || !_data->ChestInventoryController) return;
  _data->ChestInventoryController->CollectAllItems();
  PlayChestSound(CollectItemAudioEvent);
}

ChestInventoryView& ChestInventoryView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  PopupClasses::Register<ChestInventoryView>();
  engine::SceneObject& root = B::Panel(parent, "ChestInventoryView", {0, 0}, {1100, 720});
  root.SetActive(false);
  auto& v = root.AddComponent<ChestInventoryView>();
  engine::SceneObject& gridObject = B::Rect(root, "Grid", {-230, 0}, {600, 660});
  constexpr int kColumns = InventorySlotsView::kCellsPerRow;
  for (int i = 0; i < ChestInventoryController::kChestCapacity; ++i) {
    // Cells are 150 apart and 140 wide, which leaves a gap of 10. Cell 0 is at x -225, y 255, and
    // the row below it starts at y 105.
    const float x = -225.f + 150.f * static_cast<float>(i % kColumns);
    const float y = 255.f - 150.f * static_cast<float>(i / kColumns);
    InventorySlotView::Build(gridObject, "Cell" + std::to_string(i), {x, y}, {140, 140});
  }
  v._inventorySlotsView = &gridObject.AddComponent<InventorySlotsView>();

  engine::SceneObject& panelObject = B::Rect(root, "ActionPanel", {330, 0}, {420, 660});
  auto& panel = panelObject.AddComponent<InventoryActionPanelView>();
  engine::SceneObject& hint = B::Rect(panelObject, "Instructions", {0, 0}, {420, 660});
  auto& instructions = hint.AddComponent<InstructionsView>();
  instructions.InstructionIcon = &B::Image(hint, "Icon", {0, 180}, {160, 160});
  instructions.Instructions = &B::Label(hint, "Text", {0, 20}, {400, 120});
  // The take-all content shares an object with the instructions, so its button appears and
  // disappears together with the hint.
  auto& takeAll = hint.AddComponent<BaseActionPanelContentView>();
  takeAll.PrimaryAction = &ChestPanelButton(hint, "CollectAll", "Collect All");
  engine::SceneObject& selected = B::Rect(panelObject, "Selected", {0, 0}, {420, 660});
  auto& content = selected.AddComponent<ChestActionPanelContentView>();
  content.ItemName = &B::Label(selected, "ItemName", {0, 290}, {400, 50}, "", engine::TextKind::Rich);
  content.PreviewSlot = &InventorySlotView::Build(selected, "Preview", {-140, 200}, {100, 100});
  engine::SceneObject& description = B::Rect(selected, "Description", {0, -20}, {400, 420});
  content.InformationView = &InformationView::Build(description);
  content.PrimaryAction = &ChestPanelButton(selected, "Collect", "Collect");
  panel.InstructionsContent = &instructions;
  panel.ActionContent = &content;
  panel.ShowActionPanel(false);
  // Start reaches the Collect button through this panel's ActionContent and the Collect All button
  // through the reference set next. Left unset, either button would press without effect.
  v._inventoryActionPanelView = &panel;
  v._instructionActionPanelView = &takeAll;
  return v;
}

void ChestInventoryView::RegisterTemplate(engine::AssetSystem& assets) { RegisterPopupTemplate<ChestInventoryView>(assets); }

}  // namespace varnhold
