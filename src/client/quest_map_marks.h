#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace varnhold {

// The game scene's map marks of quests and tasks: the marker templates (area circles, arrows and the
// quest givers' state icons), the footstep guide path, and the quest marker system that drives them, and the map opened on a quest's or task's targets.
class QuestMapMarks {
 public:
  static void AddToGameScene(engine::Scene& scene, engine::SceneObject& world);
};

}  // namespace varnhold
