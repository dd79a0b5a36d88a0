/*
 * Ties a popup to the item-stats preview so that a tap in one does not close the other.
 * KeepItemStatsOpenOverThis finds the preview's rectangle, which CheckAndClose later tests the
 * pointer against, and puts this popup on the preview's ignore list.
 */
#include "ui/framework/item_stats_popup_window.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

void ItemStatsPopupWindow::KeepItemStatsOpenOverThis() {
  PopupManager* popups = PopupManager::Instance();
  IItemStatsPanel* panel = popups ? popups->ItemStatsPopup.get() : nullptr;
  if (!panel) return;
  if (!ItemStatsPopupTransform) ItemStatsPopupTransform = panel->object().GetComponent<engine::RectTransform>();
  auto* rect = object().GetComponent<engine::RectTransform>();
  if (!rect) return;
  auto& ignored = panel->IgnoreCloseTransforms;
  const bool listed = std::any_of(ignored.begin(), ignored.end(),
                                  [rect](const engine::Ref<engine::RectTransform>& r) { return r.get() == rect; });
  if (!listed) ignored.emplace_back(rect);
}

void ItemStatsPopupWindow::ShowItemStatsBeside(const IInventorySlot* slot) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  const engine::Vector3 at = transform().position();
  popups->ShowItemStatsPopup(slot, {at.x, at.y}, kItemStatsScale);
}

bool ItemStatsPopupWindow::CheckAndClose(bool forceClose) {
  // The active check comes first because a hidden preview still has a rectangle, which would
  // otherwise keep the popup open for taps on empty space.
  if (!forceClose && ItemStatsPopupTransform && ItemStatsPopupTransform->object().activeInHierarchy() &&
      engine::UiGeometry::RectangleContainsScreenPoint(*ItemStatsPopupTransform, engine().input().mousePosition()))
    return false;
  return PopupWindow::CheckAndClose(forceClose);
}

void ItemStatsPopupWindow::Close() {
  // A null slot hides the preview, before the base class closes the popup itself.
  ShowItemStatsBeside(nullptr);
  PopupWindow::Close();
}

}  // namespace varnhold
