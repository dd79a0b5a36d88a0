#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/shop/shop_view.h"

namespace varnhold {

class DailyMountHornView;
class WardrobeActionPanelView;

// The authored shop screen scene: the membership panel and its tab, the category tabs, the pack list
// with each pack's content slots, the mounts tab's daily horn widget, the item preview window and the
// skin preview window.
struct ShopWindow {
  static constexpr int kPackViews = 12;
  static constexpr int kTabViews = 8;
  // Item slots of a pack row; a pack with more contents shows the first ones.
  static constexpr int kPackSlots = 4;

  ShopView* view = nullptr;
  DailyMountHornView* horn = nullptr;
  // The skin preview window's panel.
  WardrobeActionPanelView* skinPreview = nullptr;

  static ShopWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static ShopView* Find(engine::Engine& engine);
};

}  // namespace varnhold
