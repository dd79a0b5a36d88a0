#pragma once

#include <cstdint>
#include <map>

#include "core/scenes/scene_singleton.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

enum class MapMarkerType : std::int32_t {
  TaskCircle = 0,
  TaskArrow = 1,
  QuestCircle = 2,
  QuestArrow = 3,
  QuestNew = 4,
  QuestUpdated = 5,
  QuestNotReady = 6,
  QuestNotMet = 7,
  QuestDailyNew = 8,
  QuestDailyUpdated = 9,
};

// The minimap marker template of each kind of map mark. The templates are set in the scene before the
// manager is created.
class MapMarkerManager : public SceneSingleton<MapMarkerManager> {
 public:
  engine::Ref<engine::SceneObject> _taskMobAreaCircleMapIcon;
  engine::Ref<engine::SceneObject> _taskMobAreaArrowMapIcon;
  engine::Ref<engine::SceneObject> _questMobAreaCircleMapIcon;
  engine::Ref<engine::SceneObject> _questMobAreaArrowMapIcon;
  engine::Ref<engine::SceneObject> _newQuestMapIcon;
  engine::Ref<engine::SceneObject> _updatedQuestMapIcon;
  engine::Ref<engine::SceneObject> _notReadyQuestMapIcon;
  engine::Ref<engine::SceneObject> _notMetQuestMapIcon;
  engine::Ref<engine::SceneObject> _newDailyQuestMapIcon;
  engine::Ref<engine::SceneObject> _updatedDailyQuestMapIcon;

  void Awake() override;

  // None for a type without a template (or one whose template has gone).
  engine::SceneObject* GetMapMarker(MapMarkerType type) const;

 private:
  std::map<MapMarkerType, engine::Ref<engine::SceneObject>> _markerTypeToMarker;
};

}  // namespace varnhold
