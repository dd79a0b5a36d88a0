/*
 * Shows a stack in a preview window and draws progress bars. A popup call enters through
 * ItemStatsPreviewPanel::Fill, which passes its ignore list and a clone of the stack to the
 * window; the window's Set resolves the definition, then fills the name, description and icon, or
 * closes. The progress bar is independent of both: its two Set forms share one fill step and
 * differ in the number they print.
 */
#include "inventory/actionpanel/preview_window.h"

#include "core/definitions/item.h"
#include "engine/engine.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/text/dotnet_format.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

void PreviewActionPanelContentView::Set(std::shared_ptr<IInventorySlot> slot) {
  // Cleared first, so that after a failed lookup item() is null and the panel's HasItem answers
  // false.
  _item = nullptr;
  if (slot && slot->GetItemId() != 0)
    _item = std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*slot));
  if (!_item) {
    // Forced, because the pointer's position must not keep a window without an item open.
    CheckAndClose(true);
    return;
  }
  if (ItemName) {
    InventoryManager* look = InventoryManager::Instance();
    ItemName->SetText(look ? look->GetNameInColour(*_item) : _item->ItemData().Name);
  }
  if (InformationView) InformationView->Set(*_item, slot, 0);
  if (PreviewSlot) {
    PreviewSlot->InventorySlotDisplayType = InventorySlotDisplayType::None;
    PreviewSlot->SetInventorySlot(slot, false, false, false, false, false);
  }
}

// A pointer inside one of the ignored rectangles keeps the window open; otherwise the base class
// decides.
bool PreviewActionPanelContentView::CheckAndClose(bool forceClose) {
  if (forceClose) {
    Close();
    return true;
  }
  const engine::Vector2 pointer = engine().input().mousePosition();
  for (const auto& rect : IgnoreCloseTransforms)
    if (rect && engine::UiGeometry::RectangleContainsScreenPoint(*rect, pointer)) return false;
  return ContextWindow::CheckAndClose(false);
}

PreviewActionPanelContentView& PreviewActionPanelContentView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Panel(parent, "ItemPreview", {0, 0}, {440, 1000});
  auto& view = root.AddComponent<PreviewActionPanelContentView>();
  view.ItemName = &B::Label(root, "ItemName", {0, 470}, {400, 40}, "", engine::TextKind::Rich);
  view.PreviewSlot = &InventorySlotView::Build(root, "Preview", {-150, 380}, {100, 100});
  view.InformationView = &InformationView::Build(root);
  return view;
}

// The caller lends only a reference, while Set takes shared ownership, hence the clone. The ignore
// list is copied again on each call, so later changes to the panel's list reach the window with
// the next Fill.
void ItemStatsPreviewPanel::Fill(const IInventorySlot& slot) {
  if (!Window) return;
  Window->IgnoreCloseTransforms = IgnoreCloseTransforms;
  Window->Set(slot.Clone());
}

bool ItemStatsPreviewPanel::HasItem() const { return Window && Window->item(); }

ItemStatsPreviewPanel& ItemStatsPreviewPanel::Build(engine::SceneObject& parent) {
  PreviewActionPanelContentView& window = PreviewActionPanelContentView::Build(parent);
  auto& panel = window.object().AddComponent<ItemStatsPreviewPanel>();
  panel.Window = &window;
  // Starts hidden; Fill does not activate the object itself.
  window.object().SetActive(false);
  return panel;
}

// The effect moves in a straight line between the two points: at 0.25, from x = 0 to x = 200, it
// sits at 50. Without both points it stays where it is.
void ProgressBar::Fill(float fraction) {
  if (ProgressImage) ProgressImage->SetFillAmount(fraction);
  if (Effect && StartPoint && EndPoint) {
    const engine::Vector3 a = StartPoint->position();
    const engine::Vector3 b = EndPoint->position();
    Effect->transform().SetPosition(a + (b - a) * fraction);
  }
}

void ProgressBar::Set(float fraction) {
  Fill(fraction);
  if (ProgressValue) ProgressValue->SetText(DotNetFormat("{0:n0}%", fraction * 100.0f));
}

// The range affects only the printed number, not the bar: a fraction of 0.5 with min 100 and max
// 300 fills half and prints 200 / 300.
void ProgressBar::Set(float fraction, std::int32_t min, std::int32_t max) {
  Fill(fraction);
  const float value = static_cast<float>(max - min) * fraction + static_cast<float>(min);
  if (ProgressValue) ProgressValue->SetText(DotNetFormat("{0:n0} / {1:n0}", value, max));
}

}  // namespace varnhold
