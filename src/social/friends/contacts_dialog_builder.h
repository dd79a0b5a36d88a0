#pragma once

#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "social/friends/contacts_dialog_view.h"

namespace varnhold {

// The authored contacts popup: three tabs, the rows with their state buttons, the empty line, the new
// request mark and the friend slots with the shop's shortcut.
struct ContactsDialogLayout {
  static constexpr int kRows = 8;

  ContactsDialogView* view = nullptr;
  std::vector<engine::Button*> tabs;  // Contacts, Requests, Blocked
  engine::Button* close = nullptr;
  engine::Button* store = nullptr;
  struct Row {
    PlayerFriendView* view = nullptr;
    engine::Button *accept = nullptr, *decline = nullptr, *cancel = nullptr, *remove = nullptr,
                   *block = nullptr, *info = nullptr, *message = nullptr, *unblock = nullptr;
  };
  std::vector<Row> rows;

  static ContactsDialogLayout Build(engine::SceneObject& parent);
};

}  // namespace varnhold
