#pragma once

#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class IInventorySlot;

// A popup whose item cells open the popup manager's item-stats preview beside it: a tap in either leaves
// both open, and closing the popup hides the preview.
class ItemStatsPopupWindow : public PopupWindow {
 public:
  static constexpr float kItemStatsScale = 0.8f;

  // The preview's rectangle; found on the popup manager's preview when not set.
  engine::Ref<engine::RectTransform> ItemStatsPopupTransform;

  // Stays open for a tap in the preview unless forced; otherwise the popup's own rule.
  bool CheckAndClose(bool forceClose = false) override;
  void Close() override;

 protected:
  // Taps on this popup leave the preview open (listed once however often the popup opens).
  void KeepItemStatsOpenOverThis();
  // The preview for the slot at this popup's place; none hides it.
  void ShowItemStatsBeside(const IInventorySlot* slot);
};

}  // namespace varnhold
