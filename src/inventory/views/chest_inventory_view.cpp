#include "inventory/views/chest_inventory_view.h"

#include <string>
#include <utility>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "engine/asset_system.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/chest_inventory_controller.h"
#include "inventory/views/inventory_slots_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

void PlayChestSound(const std::string& event) {
  if (event.empty()) return;
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(event);
}

}  // namespace

ChestInventoryViewPopupData::ChestInventoryViewPopupData(ChestInventoryControllerPtr controller)
    : ChestInventoryController(controller) {}
ChestInventoryViewPopupData::~ChestInventoryViewPopupData() = default;

// ---- ChestActionPanelView ------------------------------------------------------------------------

void ChestActionPanelView::Awake() {
  engine::Ref<ChestActionPanelView> self(this);
  if (PrimaryButton) {
    PrimaryButton->onClick += [self] {
      if (self && self->_selection) self->OnPerformAction.Invoke(self->_selection);
    };
  }
  if (InstructionButton) {
    InstructionButton->onClick += [self] {
      if (self) self->OnInstructionAction.Invoke(nullptr);
    };
  }
  Select(nullptr);
}

void ChestActionPanelView::Select(std::shared_ptr<InventoryActionButtonData> data) {
  if (data && !data->InventorySlot) data.reset();
  _selection = std::move(data);
  if (SelectedContent) SelectedContent->SetActive(_selection != nullptr);
  if (InstructionContent) InstructionContent->SetActive(_selection == nullptr);
  if (ItemName) ItemName->SetText(_selection ? InventorySlotExtensions::GetNameInColour(*_selection->InventorySlot) : "");
}

void ChestActionPanelView::SetInstructions(const std::shared_ptr<IItem>& item, const std::string& instructions) {
  if (InstructionText) InstructionText->SetText(instructions);
  if (InstructionIcon) {
    auto* definition = dynamic_cast<Item*>(item.get());
    InstructionIcon->sprite = definition ? definition->Icon() : nullptr;
  }
}

// ---- ChestInventoryView --------------------------------------------------------------------------

void ChestInventoryView::Start() {
  if (_listening) return;
  _listening = true;
  engine::Ref<ChestInventoryView> self(this);
  if (_inventorySlotsView) {
    _inventorySlotsView->OnItemSelected.RemoveAllListeners();
    _inventorySlotsView->OnItemSelected += [self](InventorySlotView* view) {
      if (self) self->OnItemSelected(view);
    };
  }
  if (_inventoryActionPanelView) {
    _inventoryActionPanelView->OnPerformAction += [self](std::shared_ptr<ActionButtonData> data) {
      if (self) self->OnPerformAction(data);
    };
    _inventoryActionPanelView->OnInstructionAction += [self](std::shared_ptr<ActionButtonData> data) {
      if (self) self->CollectAllItems(data);
    };
  }
}

PopupWindow* ChestInventoryView::Initialize(std::shared_ptr<IPopupData> popupData) {
  auto data = DataAs<ChestInventoryViewPopupData>(popupData);
  if (!data || !data->ChestInventoryController) return nullptr;
  Start();
  // Another chest shown until now: the server hears that the player stopped looting it.
  if (_data && _data->ChestInventoryController && _data->ChestInventoryController != data->ChestInventoryController)
    _data->ChestInventoryController->CloseChest();
  _data = std::move(data);
  if (_inventorySlotsView) _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::Chest);
  if (ChestInventoryController::ChestData* content = _data->ChestInventoryController->Data()) Fill(*content, true);
  if (_inventorySlotsView) _inventorySlotsView->ClearSelection();
  if (_inventoryActionPanelView) _inventoryActionPanelView->Select(nullptr);
  return this;
}

PopupWindow* ChestInventoryView::Show() {
  if (!_data) return nullptr;
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  EntityEventSystem::SendEvent(EventType::ChestOpened, IPlayerManager::LocalPlayer());
  return PopupWindow::Show();
}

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

void ChestInventoryView::SetInstructionIcon(const std::shared_ptr<IItem>& item, const std::string& instructions) {
  if (_inventoryActionPanelView) _inventoryActionPanelView->SetInstructions(item, instructions);
}

bool ChestInventoryView::IsViewingChest(const ChestInventoryController* chestInventoryController) const {
  return _data && chestInventoryController && _data->ChestInventoryController.get() == chestInventoryController;
}

bool ChestInventoryView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Hide();
  return true;
}

void ChestInventoryView::Hide() {
  if (_data && _data->ChestInventoryController) _data->ChestInventoryController->CloseChest();
  // The popup shows no chest any more: a later removal or forced close of that chest leaves other popups be.
  _data.reset();
  object().SetActive(false);
}

void ChestInventoryView::OnItemSelected(InventorySlotView* view) {
  if (!_inventoryActionPanelView) return;
  if (!view || !view->ItemSlot) {
    _inventoryActionPanelView->Select(nullptr);
    return;
  }
  auto data = std::make_shared<InventoryActionButtonData>();
  data->InventorySlot = view->ItemSlot;
  data->Equipped = view->IsEquiped;
  data->IsOnCooldown = false;
  data->Secondary = true;
  _inventoryActionPanelView->Select(std::move(data));
}

void ChestInventoryView::OnPerformAction(const std::shared_ptr<ActionButtonData>& data) {
  auto selection = std::dynamic_pointer_cast<InventoryActionButtonData>(data);
  if (!selection || !_data || !_data->ChestInventoryController) return;
  _data->ChestInventoryController->CollectItem(selection->InventorySlot);
  PlayChestSound(CollectItemAudioEvent);
}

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
    const float x = -225.f + 150.f * static_cast<float>(i % kColumns);
    const float y = 255.f - 150.f * static_cast<float>(i / kColumns);
    InventorySlotView::Build(gridObject, "Cell" + std::to_string(i), {x, y}, {140, 140});
  }
  v._inventorySlotsView = &gridObject.AddComponent<InventorySlotsView>();

  engine::SceneObject& panelObject = B::Rect(root, "ActionPanel", {330, 0}, {420, 660});
  auto& panel = panelObject.AddComponent<ChestActionPanelView>();
  engine::SceneObject& selected = B::Rect(panelObject, "Selected", {0, 0}, {420, 660});
  panel.SelectedContent = &selected;
  panel.ItemName = &B::Label(selected, "ItemName", {0, 260}, {400, 60}, "", engine::TextKind::Rich);
  panel.PrimaryButton = &B::Button(selected, "Collect", {0, -270}, {300, 80}, "Collect");
  engine::SceneObject& instructions = B::Rect(panelObject, "Instructions", {0, 0}, {420, 660});
  panel.InstructionContent = &instructions;
  panel.InstructionIcon = &B::Image(instructions, "Icon", {0, 180}, {160, 160});
  panel.InstructionText = &B::Label(instructions, "Text", {0, 20}, {400, 120});
  panel.InstructionButton = &B::Button(instructions, "CollectAll", {0, -270}, {300, 80}, "Collect All");
  v._inventoryActionPanelView = &panel;
  return v;
}

void ChestInventoryView::RegisterTemplate(engine::AssetSystem& assets) { RegisterPopupTemplate<ChestInventoryView>(assets); }

}  // namespace varnhold
