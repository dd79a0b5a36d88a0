#pragma once

#include "engine/asset_system.h"
#include "entities/body_templates.h"

namespace varnhold {

// The body of a task giver: a townsperson with the task controller and the action that opens its tasks.
struct TaskGiverBody {
  static constexpr const char* Name = "TaskGiverBody";

  // Registers the builder under its name; with a decorator, each body's name plate gets it.
  static void Register(engine::AssetSystem& assets, BodyTemplates::NamePlateDecorator decorateNamePlate = {});
  static engine::SceneObject& Make(engine::Scene& scene, engine::Transform* parent);
};

}  // namespace varnhold
