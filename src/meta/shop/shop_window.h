#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/shop/shop_view.h"

namespace varnhold {

class DailyMountHornView;

// The authored shop screen scene: the membership panel and its tab, the category tabs, the pack list
// and the mounts tab's daily horn widget.
struct ShopWindow {
  static constexpr int kPackViews = 12;
  static constexpr int kTabViews = 8;

  ShopView* view = nullptr;
  DailyMountHornView* horn = nullptr;

  static ShopWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static ShopView* Find(engine::Engine& engine);
};

}  // namespace varnhold
