#pragma once

#include "engine/scenes.h"

namespace varnhold {

// The look of items in the running client: the inventory manager in the common scene with its rarity
// colours, answering the HUD's item names and the widgets' count texts.
struct InventoryScenes {
  static void AddToCommon(engine::Scene& scene);
};

}  // namespace varnhold
