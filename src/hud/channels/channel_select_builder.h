#pragma once

#include "engine/scene_object.h"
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

class ChannelSelectBuilder {
 public:
  static constexpr float RowHeight = 80;
  static ChannelSelect Build(engine::SceneObject& parent);
};

}  // namespace varnhold
