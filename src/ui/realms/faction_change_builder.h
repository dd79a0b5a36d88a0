#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/realms/faction_change_view.h"
#include "ui/realms/server_list_builder.h"

namespace varnhold {

// The authored faction change popup: the player's realm, the realm list to pick from, and the join
// button.
struct FactionChange {
  FactionChangeView* view = nullptr;
  ServerList list;
  engine::Button* join = nullptr;
};

class FactionChangeBuilder {
 public:
  // The popup, its class known by name to the popup actions.
  static FactionChange Build(engine::SceneObject& parent);
};

}  // namespace varnhold
