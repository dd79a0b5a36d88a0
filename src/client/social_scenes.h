#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

struct PopupManagerScene;

// The social and membership popups among the common popups (contacts, membership offer), and the
// analytics service in the common scene.
struct SocialScenes {
  static void AddToCommon(engine::Scene& scene, const PopupManagerScene& popups);
  // The chat window's and the player profile's screen scenes.
  static void RegisterScreens(engine::Engine& engine);
};

}  // namespace varnhold
