#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/marketplace/marketplace_views.h"

namespace varnhold {

class SellMarketPlaceActionButton;

// The authored marketplace screen scene: the three tabs, the Buy tab's category list, search field,
// column headers and result rows, the Manage tab's rows, and the Sell tab's grid, panel and form.
struct MarketplaceWindow {
  static constexpr int kSubCategoryButtons = 12;
  static constexpr int kSellCells = 48;

  MarketplaceView* view = nullptr;
  std::vector<engine::Button*> tabButtons;
  SellMarketPlaceActionButton* listButton = nullptr;

  static MarketplaceWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static MarketplaceView* Find(engine::Engine& engine);
};

}  // namespace varnhold
