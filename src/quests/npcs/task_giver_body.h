#pragma once

#include "engine/asset_system.h"
#include "entities/body_templates.h"

namespace varnhold {

// The body of a task giver: a townsperson with the task controller and the action that opens its tasks.
struct TaskGiverBody {
  static constexpr const char* Name = "TaskGiverBody";

  // Registered with the quest giver's body (QuestGiverBodies::Register).
  static engine::SceneObject& Make(engine::Scene& scene, engine::Transform* parent);
};

}  // namespace varnhold
