#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/realms/server_list_view.h"

namespace varnhold {

// The authored realm list: a search field over a recycling list whose rows show a realm's name, age,
// activity and population on a selected or plain background, each row a button that selects it.
struct ServerList {
  engine::SceneObject* root = nullptr;
  ServerListView* view = nullptr;
  engine::RecyclingScrollList* scroll = nullptr;
  engine::InputField* search = nullptr;
};

class ServerListBuilder {
 public:
  static constexpr float RowHeight = 90;
  static ServerList Build(engine::SceneObject& parent);
};

}  // namespace varnhold
