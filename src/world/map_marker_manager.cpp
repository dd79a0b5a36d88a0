/*
 * Looks up the scene template for a kind of map mark in a table that Awake fills from the public
 * template fields. Lookups made before Awake find nothing.
 */
#include "world/map_marker_manager.h"

namespace varnhold {

void MapMarkerManager::Awake() {
  SceneSingleton<MapMarkerManager>::Awake();
  // The table holds its own copies of the references, so a field reassigned after this point does
  // not change what GetMapMarker returns.
  _markerTypeToMarker = {
      {MapMarkerType::TaskCircle, _taskMobAreaCircleMapIcon},
      {MapMarkerType::TaskArrow, _taskMobAreaArrowMapIcon},
      {MapMarkerType::QuestCircle, _questMobAreaCircleMapIcon},
      {MapMarkerType::QuestArrow, _questMobAreaArrowMapIcon},
      {MapMarkerType::QuestNew, _newQuestMapIcon},
      {MapMarkerType::QuestUpdated, _updatedQuestMapIcon},
      {MapMarkerType::QuestNotReady, _notReadyQuestMapIcon},
      {MapMarkerType::QuestNotMet, _notMetQuestMapIcon},
      {MapMarkerType::QuestDailyNew, _newDailyQuestMapIcon},
      {MapMarkerType::QuestDailyUpdated, _updatedDailyQuestMapIcon},
  };
}

engine::SceneObject* MapMarkerManager::GetMapMarker(MapMarkerType type) const {
  auto it = _markerTypeToMarker.find(type);
  return it == _markerTypeToMarker.end() ? nullptr : it->second.get();
}

}  // namespace varnhold
