#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

struct PopupManagerScene;

// The social and membership popups among the common popups (contacts, membership offer), and the
// analytics service in the common scene.
struct SocialScenes {
  static void AddToCommon(engine::Scene& scene, const PopupManagerScene& popups);
  // The guild screen, the guild search, the chat window and the player profile.
  static void RegisterScreens(engine::Engine& engine);
};

}  // namespace varnhold
