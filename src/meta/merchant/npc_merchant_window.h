#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/merchant/npc_merchant_inventory_view.h"

namespace varnhold {

// The authored merchant screen scene: Buy and Sell tabs, the grid of 48 cells, a panel per tab with the
// price on its button, and the currency counter.
struct NpcMerchantWindow {
  static constexpr int kCells = 48;

  NpcMerchantInventoryView* view = nullptr;
  engine::Button* buyTab = nullptr;
  engine::Button* sellTab = nullptr;

  static NpcMerchantWindow Build(engine::Scene& scene);
  static NpcMerchantInventoryView* Find(engine::Engine& engine);
};

}  // namespace varnhold
