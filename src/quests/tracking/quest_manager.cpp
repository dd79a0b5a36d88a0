/*
 * Holds the current tracking choice, a quest or a task-quest slot, and announces changes with
 * TrackedQuestModified. The choice is read from the stored settings when the local player spawns,
 * and dropped from memory, not from the settings, when that player is destroyed.
 * SetTrackedQuestIdInternal is the path for a change of quest: it starts or kills the helper and
 * replaces a quest no longer held by the first trackable one. Apart from this, a day timer re-arms
 * itself from the server clock and refreshes the quest states.
 */
#include "quests/tracking/quest_manager.h"

#include "core/events/entity_event_system.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/threading/main_thread_timer.h"
#include "entities/characters/player_entity.h"
#include "quests/helper/helper_manager.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/player_quest_controller.h"
#include "shared/time/date_time_extensions.h"

namespace varnhold {

QuestManager::QuestManager() = default;
QuestManager::~QuestManager() = default;

namespace {

Guid PlayerGuidOf(const INetworkEntity& player) {
  const auto* entity = dynamic_cast<const PlayerEntity*>(&player);
  // An entity that is not a PlayerEntity gets the default Guid, so all such entities share one
  // settings key.
  return entity ? entity->PlayerGuid : Guid();
}

PlayerEntity* TrackingPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

void KillHelper() {
  if (HelperManager* helpers = HelperManager::Instance()) helpers->KillCurrentHelper();
}

}  // namespace

std::string QuestManager::TrackedQuestKey(const INetworkEntity& player) {
  return "tracked_quest:" + PlayerGuidOf(player).ToString();
}

std::string QuestManager::TrackedTaskQuestKey(const INetworkEntity& player) {
  return "tracked_task_quest:" + PlayerGuidOf(player).ToString();
}

bool QuestManager::IsQuestTracked(const std::string& questId) const {
  return _trackedQuestId && !_trackedQuestId->empty() && *_trackedQuestId == questId;
}

void QuestManager::SetTrackedQuestIdInternal(std::optional<std::string> trackedQuestId, bool allowStartHelper,
                                             bool saveToPrefs) {
  // Also ends the fallback's recursion below if it arrives at the id already set.
  if (trackedQuestId == _trackedQuestId) return;
  _trackedQuestId = trackedQuestId;
  PlayerEntity* player = TrackingPlayer();
  if (!_trackedQuestId || _trackedQuestId->empty()) {
    KillHelper();
  } else {
    // A quest and a task quest are never tracked together.
    _trackedTaskQuestSlot = PlayerTaskQuestSlotType::None;
    auto* quests = player ? player->FindController<PlayerQuestController>() : nullptr;
    auto record = quests ? quests->GetProgressForQuest(*_trackedQuestId) : nullptr;
    if (!record) {
      // Finished elsewhere, or never held: the first quest that can be tracked, or none.
      const auto trackable = quests ? quests->GetTrackableQuests() : PlayerQuestController::QuestList{};
      std::string fallback = trackable.empty() ? std::string() : trackable.front()->QuestId.value_or("");
      if (player) engine().prefs().SetString(TrackedQuestKey(*player), fallback);
      // The nested call finishes the job: with q7 finished and q9 first in the list it tracks q9,
      // may start its helper and sends the event; with nothing trackable, or no local player, it
      // tracks none. Both flags are true even when the outer call was the quiet restore at spawn.
      SetTrackedQuestIdInternal(fallback.empty() ? std::optional<std::string>() : std::move(fallback), true, true);
      return;
    }
    if (allowStartHelper) QuestHelpers::StartHelperIfAvailable(*_trackedQuestId, record->CurrentProgress);
  }
  // Skipped on restore, where the value has just been read from this key.
  if (saveToPrefs && player) engine().prefs().SetString(TrackedQuestKey(*player), _trackedQuestId.value_or(""));
  EntityEventSystem::SendEvent(EventType::TrackedQuestModified, player);
}

void QuestManager::SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType slot) {
  if (slot == _trackedTaskQuestSlot) return;
  _trackedTaskQuestSlot = slot;
  // Clearing the quest leaves the slot alone, because the branch that resets it runs only for a
  // non-empty id. The slot is already set here, so listeners to the nested call's event see the
  // new state.
  if (slot != PlayerTaskQuestSlotType::None) SetTrackedQuestIdInternal(std::nullopt, true, true);
  PlayerEntity* player = TrackingPlayer();
  if (player) engine().prefs().SetInt(TrackedTaskQuestKey(*player), static_cast<int>(slot));
  EntityEventSystem::SendEvent(EventType::TrackedQuestModified, player);
}

QuestManager::MapHighlightType QuestManager::GetHighlightType() const {
  if (_trackedTaskQuestSlot != PlayerTaskQuestSlotType::None) return MapHighlightType::Task;
  return _trackedQuestId ? MapHighlightType::Quest : MapHighlightType::None;
}

QuestManager::MapHighlightType QuestManager::IsEntityHighlighted(const MapEntityDefinition& mapEntity) const {
  for (const auto& held : _highlightedEntities) {
    // Compared by id, map and type, not by pointer. The answer is the kind tracked now, so a
    // listed entity gives None when nothing is tracked.
    if (held && held->ServerId == mapEntity.ServerId && held->MapId == mapEntity.MapId &&
        held->Type == mapEntity.Type)
      return GetHighlightType();
  }
  return MapHighlightType::None;
}

void QuestManager::SetHighlightedEntities(std::vector<std::shared_ptr<MapEntityDefinition>> mapEntities) {
  _highlightedEntities = std::move(mapEntities);
  EntityEventSystem::SendEvent(EventType::HighlightedEntitiesUpdated, TrackingPlayer());
}

void QuestManager::SetDailyQuestTimer() {
  if (_dayTimer) _dayTimer->EnableTimer(false, nullptr);
  // With one hour of the server day left this is 3,600,000 + 1,000 = 3,601,000 ms. It is worked
  // out anew at each arming instead of adding a fixed day.
  const double interval =
      DateTimeExtensions::TimeUntilNextDay(INetworkManager::ServerUtcNowOrDevice()).TotalMilliseconds() +
      DayMarginMs;
  if (_dayTimer) {
    _dayTimer->SetInterval(interval);
  } else {
    _dayTimer = std::make_unique<MainThreadTimer>(interval, nullptr, engine().timerService());
  }
  engine::Ref<QuestManager> self(this);
  _dayTimer->EnableTimer(true, [self](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    if (self) self->OnDayTimerElapsed();
  });
}

std::optional<double> QuestManager::DailyQuestTimerIntervalMs() const {
  if (!_dayTimer || !_dayTimer->Timer()) return std::nullopt;
  return _dayTimer->Timer()->Interval();
}

void QuestManager::OnDayTimerElapsed() {
  if (PlayerEntity* player = TrackingPlayer()) {
    if (auto* quests = player->FindController<PlayerQuestController>()) quests->UpdateQuestStates();
  }
  // Re-armed whether or not a player is present, so the daily chain does not stop at a moment
  // without one.
  SetDailyQuestTimer();
}

void QuestManager::OnLocalPlayerSpawned(INetworkEntity& player) {
  // A quest already chosen wins over the stored one. The restore starts no helper and writes
  // nothing back unless the stored quest has to be replaced.
  if (!_trackedQuestId)
    SetTrackedQuestIdInternal(engine().prefs().GetString(TrackedQuestKey(player)), false, false);
  const std::string slotKey = TrackedTaskQuestKey(player);
  if (_trackedTaskQuestSlot == PlayerTaskQuestSlotType::None && engine().prefs().HasKey(slotKey))
    SetTrackedTaskQuestSlot(static_cast<PlayerTaskQuestSlotType>(engine().prefs().GetInt(slotKey)));
  SetDailyQuestTimer();
}

void QuestManager::OnLocalPlayerDestroyed(INetworkEntity& player) {
  if (!player.EventInstanceObserver()) return;
  // Reset directly, not through the setters, which would overwrite the player's stored choice with
  // nothing.
  _trackedQuestId.reset();
  KillHelper();
  _trackedTaskQuestSlot = PlayerTaskQuestSlotType::None;
}

void QuestManager::Start() {
  if (IPlayerManager* players = IPlayerManager::Instance()) {
    _subscribed = true;
    players->SubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &QuestManager::OnLocalPlayerSpawned),
        IPlayerManager::LocalPlayerCallback(this, &QuestManager::OnLocalPlayerDestroyed));
  }
}

void QuestManager::OnDestroy() {
  if (IPlayerManager* players = IPlayerManager::Instance(); players && _subscribed) {
    players->UnsubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &QuestManager::OnLocalPlayerSpawned),
        IPlayerManager::LocalPlayerCallback(this, &QuestManager::OnLocalPlayerDestroyed));
    // Already unsubscribed, so the reset is run by hand for a player still present.
    if (INetworkEntity* local = IPlayerManager::LocalPlayer()) OnLocalPlayerDestroyed(*local);
  }
  _subscribed = false;
  if (_dayTimer) _dayTimer->Dispose();
  _dayTimer.reset();
}

}  // namespace varnhold
