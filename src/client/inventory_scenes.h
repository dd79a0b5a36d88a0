#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

class PopupManager;

// The look of items in the running client: the inventory manager in the common scene with its rarity
// colours, answering the HUD's item names and the widgets' count texts.
struct InventoryScenes {
  static void AddToCommon(engine::Scene& scene);
  // The item amount dialog, made on demand from its template.
  static void AddPopups(engine::AssetSystem& assets, PopupManager& popups);
  // The equipment, wardrobe and gem artisan screens.
  static void RegisterScreens(engine::Engine& engine);
};

}  // namespace varnhold
