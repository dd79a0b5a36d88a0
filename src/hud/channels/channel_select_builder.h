#pragma once

#include "engine/scene_object.h"
#include "hud/channels/channel_select_ui.h"
#include "hud/channels/channel_select_view.h"

namespace varnhold {

// The authored channel popup: the current channel's header, four tabs (realm, open, friends, guild), the
// titles of the two kinds of list, the no-friends banner, the recycling list of rows, and the join and
// refresh buttons.
struct ChannelSelect {
  ChannelSelectView* view = nullptr;
  engine::RecyclingScrollList* scroll = nullptr;
  engine::Button* refresh = nullptr;
  std::vector<engine::Button*> tabs;
};

// The HUD's channel entry: the holder that shows its button only where a switch is possible, and the
// button that opens the channel popup by its name.
struct ChannelHudEntry {
  ChannelSelectUi* holder = nullptr;
  engine::Button* button = nullptr;
};

class ChannelSelectBuilder {
 public:
  static constexpr float RowHeight = 80;
  // The popup, its class known by name to the popup actions.
  static ChannelSelect Build(engine::SceneObject& parent);
  static ChannelHudEntry BuildHudEntry(engine::SceneObject& hud);
};

}  // namespace varnhold
