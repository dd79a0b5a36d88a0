#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class ChestRewardButtonView;
class NpcTaskQuestInventoryView;
class TaskQuestLogView;

// Builds a reward chest button: the chest's name and the holder of its item cell. The client sets the
// cell maker, which puts the inventory's cell into the holder; without it the button shows the name only.
struct TaskRewardButtonLayout {
  static std::function<void(engine::SceneObject& slotWidget)>& CellMaker();
  static ChestRewardButtonView& Build(engine::SceneObject& parent, engine::Vector2 offset);
};

// The task giver's screen scene: the three tabs, a board of offer views, the held tasks and the close
// button.
struct NpcTaskQuestWindow {
  // More than a board ever carries (the sandbox offers 6 normal and 3 daily tasks).
  static constexpr int kOfferViews = 24;
  // Every slot a member can hold.
  static constexpr int kManageViews = 3;

  NpcTaskQuestInventoryView* view = nullptr;
  std::vector<engine::Button*> tabButtons;
  engine::Button* refreshButton = nullptr;

  static NpcTaskQuestWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static NpcTaskQuestInventoryView* Find(engine::Engine& engine);
};

// The quest log's task tab under its page: the list of held tasks, the hint, the banner and the detail
// panel.
struct TaskQuestLogLayout {
  static constexpr float kRowHeight = 80;
  static TaskQuestLogView& Build(engine::SceneObject& page);
};

}  // namespace varnhold
