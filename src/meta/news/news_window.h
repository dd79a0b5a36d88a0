#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/news/news_screen_view.h"

namespace varnhold {

// The authored news screen scene: the screen with its rows and mark-all-read button, and the post popup
// (registered with the popup manager while the scene is loaded).
struct NewsWindow {
  static constexpr int kRows = 6;

  NewsScreenView* view = nullptr;
  std::vector<NewsItemView*> rows;
  std::vector<engine::Button*> readMore;
  engine::Button* markAllRead = nullptr;
  NewsItemPopupView* popup = nullptr;
  engine::Button* next = nullptr;
  engine::Button* previous = nullptr;

  static NewsWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static NewsScreenView* Find(engine::Engine& engine);
};

}  // namespace varnhold
