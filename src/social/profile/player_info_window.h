#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

class PlayerInfoView;

// The "PlayerInfoWindow" screen scene: the avatar and name, the actions on another player (friends, staff,
// guild, party), the own profile's avatar picker, settings grid, contacts, leaderboard and review prompt.
struct PlayerInfoWindow {
  PlayerInfoView* view = nullptr;
  // Where the composition places the viewed player's equipment and character panels.
  engine::SceneObject* leftPanel = nullptr;
  static constexpr int kAvatarChoices = 6;

  static PlayerInfoWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static PlayerInfoView* Find(engine::Engine& engine);
};

}  // namespace varnhold
