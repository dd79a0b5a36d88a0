#pragma once

#include "engine/engine.h"

namespace varnhold {

// The task giver's screen in the running client: the inventory's item names, cells and reward popup
// behind the task views, and the screen scene under its key.
struct TaskQuestScenes {
  static void AddToCommon();
  static void RegisterScreens(engine::Engine& engine);
};

}  // namespace varnhold
