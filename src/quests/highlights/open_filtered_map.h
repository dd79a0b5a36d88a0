#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/object.h"
#include "quests/highlights/highlight_data.h"
#include "shared/map/tile_position.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

// The map buttons of the quest log and the task screens: the map screen opened on what the quest or
// task asks for next, marked, on the right map and centred on it; targets on another map show the
// current map's links toward them.
class OpenFilteredMap : public SceneSingleton<OpenFilteredMap> {
 public:
  using SceneSingleton<OpenFilteredMap>::Instance;

  bool CanOpen(const std::string& questId) const;
  void Open(const std::string& questId);
  // slotType: the player's slot holding the task, None for a task on offer.
  void Open(const TaskQuestDefinition& definition, PlayerTaskQuestSlotType slotType);

  static std::optional<MapEntityList> GetMapEntities(const std::vector<HighlightsData>& highlights);
  static TilePosition GetFocusForEntities(std::int32_t mapId, const MapEntityList& entities, bool forceUseClosest);

 private:
  static void ShowMap(const MapEntityList& entities, bool showQuestEntities, bool forceUseClosest);
};

}  // namespace varnhold
