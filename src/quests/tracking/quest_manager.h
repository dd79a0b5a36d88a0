#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "shared/map/map_entity_asset.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

class INetworkEntity;
class MainThreadTimer;

// Which quest (or task-quest slot) the player tracks, remembered per player in the stored settings; the
// highlighted map entities; and the timer that works the givers' states out again at each server day.
class QuestManager : public SceneSingleton<QuestManager> {
 public:
  enum class MapHighlightType : std::int32_t { None = 0, Quest = 1, Task = 2 };

  static constexpr double DayMarginMs = 1000;

  QuestManager();
  // Out of line: the day timer's type is complete only there.
  ~QuestManager() override;

  // The quest marker system of the scene, reached by the quest views through the manager.
  engine::Component* QuestMarkerSystem = nullptr;

  const std::optional<std::string>& TrackedQuestId() const { return _trackedQuestId; }
  // Tracks the quest (none or empty: nothing), may start its helper and keeps it for the player.
  void SetTrackedQuestId(std::optional<std::string> questId) {
    SetTrackedQuestIdInternal(std::move(questId), true, true);
  }
  bool IsQuestTracked(const std::string& questId) const;
  PlayerTaskQuestSlotType TrackedTaskQuestSlot() const { return _trackedTaskQuestSlot; }
  void SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType slot);

  MapHighlightType GetHighlightType() const;
  bool IsAnyEntityHighlighted() const { return !_highlightedEntities.empty(); }
  const std::vector<std::shared_ptr<MapEntityDefinition>>& GetHighlightedEntities() const {
    return _highlightedEntities;
  }
  MapHighlightType IsEntityHighlighted(const MapEntityDefinition& mapEntity) const;
  void ClearHighlightedEntities() { _highlightedEntities.clear(); }
  void SetHighlightedEntities(std::vector<std::shared_ptr<MapEntityDefinition>> mapEntities);

  // Arms the day timer for the next day of the server clock (plus a margin, so the work falls after it).
  void SetDailyQuestTimer();
  // The interval of the armed day timer; none before it is armed.
  std::optional<double> DailyQuestTimerIntervalMs() const;

  static std::string TrackedQuestKey(const INetworkEntity& player);
  static std::string TrackedTaskQuestKey(const INetworkEntity& player);

  void Start() override;
  void OnDestroy() override;

 private:
  void SetTrackedQuestIdInternal(std::optional<std::string> trackedQuestId, bool allowStartHelper,
                                 bool saveToPrefs);
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnDayTimerElapsed();

  std::optional<std::string> _trackedQuestId;
  PlayerTaskQuestSlotType _trackedTaskQuestSlot = PlayerTaskQuestSlotType::None;
  std::vector<std::shared_ptr<MapEntityDefinition>> _highlightedEntities;
  std::unique_ptr<MainThreadTimer> _dayTimer;
  bool _subscribed = false;
};

}  // namespace varnhold
