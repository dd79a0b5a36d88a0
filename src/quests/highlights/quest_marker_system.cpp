/*
 * Recomputes the map's quest and task highlights and its npc icons whenever an event of the local
 * player calls for it. The handlers end in UpdateMapQuestElements, which runs the calculators and
 * icon updaters against the current filter and map and hands the result to the highlighter. The
 * two filters and the force flag are the shared state: setters change them, and a pass uses them
 * up. Player events are connected on spawn and disconnected on destruction, while the component
 * itself is registered in Awake and Start and withdrawn in OnDestroy.
 */
#include "quests/highlights/quest_marker_system.h"

#include "core/events/event_type.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_pvp_controller.h"
#include "quests/highlights/highlight_data_calculators.h"
#include "quests/highlights/map_entity_highlighter.h"
#include "quests/highlights/quest_npc_map_icon_updater.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/tracking/quest_manager.h"

namespace varnhold {

namespace {

PlayerEntity* MarkerPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

bool MarkerPlayerIsInvader() {
  PlayerEntity* player = MarkerPlayer();
  const auto* pvp = player ? player->GetController<PlayerPvpController>() : nullptr;
  return pvp && pvp->PlayerPvpZoneType == PlayerPvpZoneType::Invader;
}

// The player's task in the tracked slot, as a definition; none for no slot or an empty one.
std::optional<TaskQuestDefinition> TrackedTaskDefinition(PlayerTaskQuestSlotType slot, bool& slotHeld) {
  // The flag separates an unheld task from a held one, which lets RefreshTrackedQuest keep its old
  // filter. It also stays false when there is no player or task controller.
  slotHeld = false;
  if (slot == PlayerTaskQuestSlotType::None) return std::nullopt;
  PlayerEntity* player = MarkerPlayer();
  const auto* tasks = player ? player->FindController<PlayerTaskQuestController>() : nullptr;
  if (!tasks) return std::nullopt;
  auto it = tasks->PlayerTaskQuests().find(slot);
  if (it == tasks->PlayerTaskQuests().end()) return std::nullopt;
  slotHeld = true;
  return it->second.ToTaskQuestDefinition();
}

// An empty tracked id tracks nothing.
std::optional<std::string> TrackedQuestFilter(const QuestManager& quests) {
  const auto& id = quests.TrackedQuestId();
  return id && !id->empty() ? id : std::nullopt;
}

}  // namespace

QuestMarkerSystem::QuestMarkerSystem() : _mapEntityHighlighter(std::make_unique<MapEntityHighlighter>()) {
  // Results are collected in this order, so it is also the order of the list the highlighter
  // receives.
  _highlightDataCalculators.push_back(std::make_unique<TaskEnemiesHighlightDataCalculator>());
  _highlightDataCalculators.push_back(std::make_unique<TaskMasterNpcHighlightDataCalculator>());
  _highlightDataCalculators.push_back(std::make_unique<TaskEntitySpawnerHighlightDataCalculator>());
  _highlightDataCalculators.push_back(std::make_unique<TaskEntranceHighlightDataCalculator>());
  _highlightDataCalculators.push_back(std::make_unique<QuestEntitiesHighlightDataCalculator>());
  _highlightDataCalculators.push_back(std::make_unique<QuestEntranceHighlightDataCalculator>());
  _mapIconUpdaters.push_back(std::make_unique<QuestNpcMapIconUpdater>());
}

QuestMarkerSystem::~QuestMarkerSystem() = default;

void QuestMarkerSystem::SetHighlighter(std::unique_ptr<IMapEntityHighlighter> highlighter) {
  // Null is ignored because Highlighter() and each pass dereference the pointer unchecked.
  if (highlighter) _mapEntityHighlighter = std::move(highlighter);
}

// Changing a filter draws nothing by itself. It raises the force flag, which the next pass hands
// to the highlighter; setting an equal value leaves the flag as it was.
void QuestMarkerSystem::SetFilteredMapTaskQuest(std::optional<TaskQuestDefinition> value) {
  if (value == _filteredMapTaskQuest) return;
  _filteredMapTaskQuest = std::move(value);
  _forceRefreshHighlights = true;
}

void QuestMarkerSystem::SetFilteredMapQuestId(std::optional<std::string> value) {
  if (value == _filteredMapQuestId) return;
  _filteredMapQuestId = std::move(value);
  _forceRefreshHighlights = true;
}

// Unlike RefreshTrackedQuest, this clears the task filter when the tracked slot holds no task.
// Without a quest manager both filters stay as they are.
void QuestMarkerSystem::ReadTrackedFilters() {
  const QuestManager* quests = QuestManager::Instance();
  if (!quests) return;
  bool held = false;
  SetFilteredMapTaskQuest(TrackedTaskDefinition(quests->TrackedTaskQuestSlot(), held));
  SetFilteredMapQuestId(TrackedQuestFilter(*quests));
}

// The calculators must run before the filters are read back, or a filter set by OpenFilteredMap
// would be lost before use. With quest "a" tracked and "b" set from outside, this pass computes
// "b", puts "a" back, and draws the list for "b"; the next pass computes "a".
void QuestMarkerSystem::UpdateMapQuestElements() {
  std::vector<MapEntitiesHighlightData> list;
  if (MarkerPlayerIsInvader()) {
    // An invader gets no highlights: the list stays empty and the highlighter is still called with
    // it. The filters are not read back in this case.
    for (auto& updater : _mapIconUpdaters) updater->Update(*this);
  } else {
    for (auto& calculator : _highlightDataCalculators) {
      if (auto data = calculator->Calculate(*this)) list.push_back(std::move(*data));
    }
    for (auto& updater : _mapIconUpdaters) updater->Update(*this);
    // What is tracked decides the next pass again: a filter set from outside shapes this one only.
    ReadTrackedFilters();
  }
  _mapEntityHighlighter->RefreshHighlights(list, _forceRefreshHighlights);
  // Cleared only after the refresh, so a flag raised by reading the filters back is used up in
  // this same pass.
  _forceRefreshHighlights = false;
}

void QuestMarkerSystem::RefreshTrackedQuest() {
  if (const QuestManager* quests = QuestManager::Instance()) {
    const PlayerTaskQuestSlotType slot = quests->TrackedTaskQuestSlot();
    bool held = false;
    auto task = TrackedTaskDefinition(slot, held);
    // A slot of None means no task is tracked, so the filter goes. A slot that is set but holds no
    // task changes nothing: if task "a" was filtered and its slot is now empty, "a" still shapes
    // the coming pass, and ReadTrackedFilters clears it afterwards unless the player is an
    // invader.
    if (slot == PlayerTaskQuestSlotType::None) {
      SetFilteredMapTaskQuest(std::nullopt);
    } else if (held) {
      SetFilteredMapTaskQuest(std::move(task));
    }
    SetFilteredMapQuestId(TrackedQuestFilter(*quests));
  }
  UpdateMapQuestElements();
}

void QuestMarkerSystem::OnQuestEvent(const std::shared_ptr<IEventData>&) { UpdateMapQuestElements(); }

void QuestMarkerSystem::OnTrackedQuestModified(const std::shared_ptr<IEventData>&) { RefreshTrackedQuest(); }

void QuestMarkerSystem::OnMapChanged(const std::shared_ptr<IEventData>& data) {
  const auto* changed = dynamic_cast<const MapChangedEventData*>(data.get());
  if (!changed) return;
  // The new map must be stored before OnMapReloaded runs, since that passes MapId and ConfigId on
  // to the icon updaters. Its event argument is unused, so null will do.
  ShowQuestNpcEntities = changed->ShowQuestEntities;
  MapId = changed->MapId;
  ConfigId = changed->ConfigId;
  OnMapReloaded(nullptr);
}

void QuestMarkerSystem::OnMapReloaded(const std::shared_ptr<IEventData>&) {
  // The updaters learn the map first, because the pass below calls Update on them. The pass is
  // forced even if both filters are unchanged.
  for (auto& updater : _mapIconUpdaters) updater->OnMapChanged(MapId, ConfigId);
  _forceRefreshHighlights = true;
  UpdateMapQuestElements();
}

// The actions are built anew on each call, so unsubscribing depends on an equal object and method
// pair being matched. Both branches must list the same events with the same actions, or a handler
// stays connected.
void QuestMarkerSystem::SubscribeEvents(INetworkEntity& player, bool subscribe) {
  auto observer = player.EventInstanceObserver();
  if (!observer) return;
  const EventAction<IEventData> quest(this, &QuestMarkerSystem::OnQuestEvent);
  const EventAction<IEventData> mapChanged(this, &QuestMarkerSystem::OnMapChanged);
  const EventAction<IEventData> mapReloaded(this, &QuestMarkerSystem::OnMapReloaded);
  const EventAction<IEventData> tracked(this, &QuestMarkerSystem::OnTrackedQuestModified);
  if (subscribe) {
    observer->Subscribe(EventType::CombatLevelUp, quest);
    observer->Subscribe(EventType::QuestsModified, quest);
    observer->Subscribe(EventType::MapChanged, mapChanged);
    observer->Subscribe(EventType::MapReloaded, mapReloaded);
    observer->Subscribe(EventType::TrackedQuestModified, tracked);
  } else {
    observer->Unsubscribe(EventType::CombatLevelUp, quest);
    observer->Unsubscribe(EventType::QuestsModified, quest);
    observer->Unsubscribe(EventType::MapChanged, mapChanged);
    observer->Unsubscribe(EventType::MapReloaded, mapReloaded);
    observer->Unsubscribe(EventType::TrackedQuestModified, tracked);
  }
}

void QuestMarkerSystem::OnLocalPlayerSpawned(INetworkEntity& player) {
  SubscribeEvents(player, true);
  // Initialisation has to come before RefreshTrackedQuest, whose pass already uses the calculators
  // and updaters. Only those that implement IInitializable take part, and it is repeated on every
  // spawn.
  for (auto& calculator : _highlightDataCalculators)
    if (auto* init = dynamic_cast<IInitializable*>(calculator.get())) init->Initialize();
  for (auto& updater : _mapIconUpdaters)
    if (auto* init = dynamic_cast<IInitializable*>(updater.get())) init->Initialize();
  RefreshTrackedQuest();
}

void QuestMarkerSystem::OnLocalPlayerDestroyed(INetworkEntity& player) {
  SubscribeEvents(player, false);
  // No pass runs here. If a filter was set, the raised flag waits for the next pass, such as the
  // one at the next spawn.
  SetFilteredMapTaskQuest(std::nullopt);
  SetFilteredMapQuestId(std::nullopt);
}

void QuestMarkerSystem::Awake() {
  // This is where OpenFilteredMap finds the marker system. A later component that awakes takes the
  // place over.
  if (auto* quests = QuestManager::Instance()) quests->QuestMarkerSystem = this;
}

void QuestMarkerSystem::Start() {
  if (IPlayerManager* players = IPlayerManager::Instance()) {
    // Records that there is a subscription to undo; without a player manager it stays false and
    // OnDestroy skips that part.
    _subscribed = true;
    players->SubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &QuestMarkerSystem::OnLocalPlayerSpawned),
        IPlayerManager::LocalPlayerCallback(this, &QuestMarkerSystem::OnLocalPlayerDestroyed));
  }
}

void QuestMarkerSystem::OnDestroy() {
  if (IPlayerManager* players = IPlayerManager::Instance(); players && _subscribed) {
    players->UnsubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &QuestMarkerSystem::OnLocalPlayerSpawned),
        IPlayerManager::LocalPlayerCallback(this, &QuestMarkerSystem::OnLocalPlayerDestroyed));
    // A player can still be present when the component goes. Its observer holds actions bound to
    // this object, which would be left pointing at a destroyed component.
    if (INetworkEntity* local = IPlayerManager::LocalPlayer()) SubscribeEvents(*local, false);
  }
  _subscribed = false;
  // The field is cleared only if it still names this component, so one that has registered since
  // is left in place.
  if (auto* quests = QuestManager::Instance(); quests && quests->QuestMarkerSystem == this)
    quests->QuestMarkerSystem = nullptr;
}

}  // namespace varnhold
