#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

class IInventorySlot;
class InformationView;
class InventorySlotView;
class Item;

// A read-only look at any stack: icon, name and the full description. A press outside the window, and
// outside the rectangles it is told to ignore, closes it.
class PreviewActionPanelContentView : public ContextWindow {
 public:
  engine::Ref<InventorySlotView> PreviewSlot;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<varnhold::InformationView> InformationView;
  std::vector<engine::Ref<engine::RectTransform>> IgnoreCloseTransforms;

  // Null, or a stack without a definition, closes the window.
  void Set(std::shared_ptr<IInventorySlot> slot);
  bool CheckAndClose(bool forceClose = false) override;
  const std::shared_ptr<Item>& item() const { return _item; }

  static PreviewActionPanelContentView& Build(engine::SceneObject& parent);

 private:
  std::shared_ptr<Item> _item;
};

// The popup manager's item-stats popup: the preview window on the same object.
class ItemStatsPreviewPanel : public IItemStatsPanel {
 public:
  engine::Ref<PreviewActionPanelContentView> Window;
  void Fill(const IInventorySlot& slot) override;
  bool HasItem() const override;

  static ItemStatsPreviewPanel& Build(engine::SceneObject& parent);
};

// A bar filled by a fraction with its number, and an optional effect riding along it.
class ProgressBar : public engine::Component {
 public:
  engine::Ref<engine::Image> ProgressImage;
  engine::Ref<engine::Label> ProgressValue;
  engine::Ref<engine::SceneObject> Effect;
  engine::Ref<engine::Transform> StartPoint, EndPoint;

  void Set(float fraction);
  void Set(float fraction, std::int32_t min, std::int32_t max);

 private:
  void Fill(float fraction);
};

}  // namespace varnhold
