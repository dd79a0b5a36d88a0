#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"
#include "social/guilds/guild_search_views.h"
#include "social/guilds/guild_views.h"

namespace varnhold {

// The authored guild screen scene: the four tabs with their pages, the member and donation dialogs, the
// search button and the close button.
struct GuildInfoWindow {
  static constexpr int kRowsPerSection = 12;

  GuildView* view = nullptr;
  engine::Button* searchButton = nullptr;
  engine::Button* close = nullptr;
  std::vector<engine::Button*> tabButtons;

  static GuildInfoWindow Build(engine::Scene& scene);
  static GuildView* Find(engine::Engine& engine);
};

// The authored guild search scene: the search tab with its rows and pager, and the founding form.
struct GuildSearchWindow {
  static constexpr int kRowsPerPage = 5;

  GuildSearchOrCreateView* view = nullptr;
  engine::Button* searchButton = nullptr;
  std::vector<engine::Button*> tabButtons;

  static GuildSearchWindow Build(engine::Scene& scene);
  static GuildSearchOrCreateView* Find(engine::Engine& engine);
};

}  // namespace varnhold
