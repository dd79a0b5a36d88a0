#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "engine/scene_object.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

class IHighlightDataCalculator;
class IMapEntityHighlighter;
class INetworkEntity;
class QuestMarkerSystem;

// Keeps one kind of icon on the map views in step with the shown map and the player's state.
class IMapIconUpdater {
 public:
  virtual ~IMapIconUpdater() = default;
  virtual void OnMapChanged(std::int32_t mapId, std::int32_t configId) = 0;
  virtual void Update(QuestMarkerSystem& markerSystem) = 0;
};

// The scene component behind the map views' quest and task highlights and the quest givers' map icons:
// what is filtered (normally the tracked quest or task), which map is shown, and when to work it out
// again (on the local player's events, never per frame).
class QuestMarkerSystem : public engine::Component {
 public:
  QuestMarkerSystem();
  ~QuestMarkerSystem() override;

  const std::optional<TaskQuestDefinition>& FilteredMapTaskQuest() const { return _filteredMapTaskQuest; }
  void SetFilteredMapTaskQuest(std::optional<TaskQuestDefinition> value);
  const std::optional<std::string>& FilteredMapQuestId() const { return _filteredMapQuestId; }
  void SetFilteredMapQuestId(std::optional<std::string> value);
  void ForceHighlightRefresh() { _forceRefreshHighlights = true; }
  bool ForceRefreshPending() const { return _forceRefreshHighlights; }

  bool ShowQuestNpcEntities = false;
  std::int32_t MapId = 0;
  std::int32_t ConfigId = 0;

  void UpdateMapQuestElements();
  void RefreshTrackedQuest();

  IMapEntityHighlighter& Highlighter() { return *_mapEntityHighlighter; }
  const std::vector<std::unique_ptr<IMapIconUpdater>>& MapIconUpdaters() const { return _mapIconUpdaters; }
  // Replaces the highlighter (tests record what it is handed).
  void SetHighlighter(std::unique_ptr<IMapEntityHighlighter> highlighter);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnQuestEvent(const std::shared_ptr<IEventData>& data);
  void OnMapChanged(const std::shared_ptr<IEventData>& data);
  void OnMapReloaded(const std::shared_ptr<IEventData>& data);
  void OnTrackedQuestModified(const std::shared_ptr<IEventData>& data);
  void ReadTrackedFilters();
  void SubscribeEvents(INetworkEntity& player, bool subscribe);

  std::optional<TaskQuestDefinition> _filteredMapTaskQuest;
  std::optional<std::string> _filteredMapQuestId;
  bool _forceRefreshHighlights = false;
  std::unique_ptr<IMapEntityHighlighter> _mapEntityHighlighter;
  std::vector<std::unique_ptr<IHighlightDataCalculator>> _highlightDataCalculators;
  std::vector<std::unique_ptr<IMapIconUpdater>> _mapIconUpdaters;
  bool _subscribed = false;
};

}  // namespace varnhold
