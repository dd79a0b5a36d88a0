#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

class PlayerInfoView;

// The "PlayerInfoWindow" screen scene: the avatar and name, the actions on another player (friends, staff,
// guild, party) and the own profile's settings grid and leave-party button.
struct PlayerInfoWindow {
  PlayerInfoView* view = nullptr;

  static PlayerInfoWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static PlayerInfoView* Find(engine::Engine& engine);
};

}  // namespace varnhold
