#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

struct ClientOptions;
class StartupServices;
struct PopupManagerScene;

// The news feed, the leaderboard, the collection book and the review prompt in the running client: the
// news manager in the common scene on the start-up's "News" slot and serving the HUD, the review prompt
// among the common popups, and the three screens' scenes.
struct MetaScenes {
  static void AddToCommon(engine::Scene& scene, StartupServices& services, const PopupManagerScene& popups,
                          const std::string& newsBaseUrl);
  static void RegisterScreens(engine::Engine& engine);
};

}  // namespace varnhold
