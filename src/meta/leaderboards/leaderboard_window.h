#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/leaderboards/leaderboard_view.h"

namespace varnhold {

// The authored leaderboard screen scene: the category page with its views, the ranked list with its
// header, the two toggles and the close button.
struct LeaderboardWindow {
  static constexpr int kCategoryViews = 32;

  LeaderboardView* view = nullptr;
  engine::Toggle* global = nullptr;
  engine::Toggle* inactive = nullptr;
  std::vector<engine::Button*> categoryButtons;

  static LeaderboardWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static LeaderboardView* Find(engine::Engine& engine);
};

}  // namespace varnhold
