#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

struct PopupManagerScene;

// The shop and the reward flows in the running client: the reward manager in the common scene, answering
// the horn from the quest-controller graphs and the chest from the local player's bag, serving the HUD's
// shop and rewards badges; the achievement toast, the collect and pack offer popups; the notification
// manager; and the shop screen's scene.
struct ShopScenes {
  static void AddToCommon(engine::Scene& scene, const PopupManagerScene& popups);
  static void RegisterScreens(engine::Engine& engine);
};

}  // namespace varnhold
