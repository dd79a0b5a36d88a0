#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/definitions/npc.h"
#include "core/definitions/data_assets.h"
#include "quests/highlights/quest_marker_system.h"
#include "shared/map/map_entity_asset.h"

namespace engine {
class MinimapIconElement;
}

namespace varnhold {

class MarkerSystem;
class PlayerQuestController;

// The quest givers of the shown map carry their quest state as an icon on every map view: one element
// per giver and view, replaced only when the state's icon changes.
class QuestNpcMapIconUpdater : public IMapIconUpdater, public IInitializable {
 public:
  void Initialize() override;
  void OnMapChanged(std::int32_t mapId, std::int32_t configId) override;
  void Update(QuestMarkerSystem& markerSystem) override;

  static bool ShouldShowOnMap(PlayerQuestState questState);
  // Destroy and add flags for a view's element of the giver.
  static void ShouldAddOrDestroyElement(bool stateHasIcon, bool contains, bool showsState, bool& destroy, bool& add);

  const std::vector<std::shared_ptr<QuestNpc>>& QuestNpcs() const { return _questNpcs; }

 private:
  void UpdateNpc(const PlayerQuestController& localQuestController, const QuestNpc& questNpc);
  void UpdateEntityOnNavigationSystem(MarkerSystem& view, const std::shared_ptr<MapEntityDefinition>& mapEntity,
                                      PlayerQuestState state);
  engine::MinimapIconElement* GetIconForQuestState(PlayerQuestState state) const;

  std::vector<std::shared_ptr<QuestNpc>> _questNpcs;
  std::unordered_map<std::int32_t, std::shared_ptr<MapEntityDefinition>> _questNpcMapEntities;
  std::int32_t _mapId = 0;
  std::int32_t _mapConfigId = 0;
  bool _mapChanged = false;
  engine::MinimapIconElement* _newQuestIcon = nullptr;
  engine::MinimapIconElement* _updatedQuestIcon = nullptr;
  engine::MinimapIconElement* _questNotReadyIcon = nullptr;
  engine::MinimapIconElement* _questNotMetIcon = nullptr;
  engine::MinimapIconElement* _newDailyQuestIcon = nullptr;
  engine::MinimapIconElement* _updatedDailyQuestIcon = nullptr;
  std::map<PlayerQuestState, engine::MinimapIconElement*> _iconTable;
};

}  // namespace varnhold
