/*
 * Works out which entities of the shown map to highlight for the filtered quest or task quest. The
 * Calculate methods read the filter and map ids from the marker system, gather entities from the
 * map's entity list or its links, and wrap them with drawing flags, or return nothing when they do
 * not apply. Whether a held task is complete or expired decides the branch: before that its
 * enemies and spawners are shown, after that the task masters. Entrances cover targets on other
 * maps. The task entrance calculator needs Initialize first, since it reads a list of task masters
 * gathered there.
 */
#include "quests/highlights/highlight_data_calculators.h"

#include <algorithm>
#include <unordered_set>

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "core/services/iplayer_manager.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/characters/player_entity.h"
#include "entities/zones/map_collection.h"
#include "quests/highlights/quest_marker_system.h"
#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "shared/util/logger.h"
#include "world/map_link_manager.h"
#include "world/map_marker_manager.h"

namespace varnhold {

namespace {

// Null when there is no local player or it is not a PlayerEntity, so callers must test the result.
PlayerEntity* HighlightPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

template <class T>
T* HighlightController() {
  PlayerEntity* player = HighlightPlayer();
  return player ? player->FindController<T>() : nullptr;
}

// A map the registry does not know has no entities to highlight.
const MapEntityList& HighlightEntitiesForMap(std::int32_t mapId, std::int32_t configId) {
  return HighlightMapIndex::Current().EntitiesForMap(mapId, configId);
}

// An id without a definition gives None, which matches neither Enemy nor TaskQuest, so such an NPC
// is left out of the filters below.
NpcTypes HighlightNpcTypeOf(std::int32_t serverId) {
  auto* npcs = NpcDefinitionManager::Instance();
  auto npc = npcs ? npcs->GetNpcDefinition(serverId) : nullptr;
  return npc ? npc->NpcData().Type : NpcTypes::None;
}

// May return null when the marker or its icon component is absent. The highlighter then draws no
// circle, or no arrow, for the areas that carry this icon.
engine::MinimapIconElement* HighlightIcon(MapMarkerType type) {
  const MapMarkerManager* markers = MapMarkerManager::Instance();
  engine::SceneObject* marker = markers ? markers->GetMapMarker(type) : nullptr;
  return marker ? marker->GetComponent<engine::MinimapIconElement>() : nullptr;
}

// The flags steer the grouping in MapEntityHighlighter: individuals and proximity are read there
// only when showAll is false, so with showAll set their values have no effect. ShowPathTo keeps
// its default here; the quest variant below sets it.
MapEntitiesHighlightData TaskHighlight(MapEntityList entities, bool showAll, bool individuals, std::int32_t proximity,
                                       bool arrow) {
  MapEntitiesHighlightData data;
  data.MapEntities = std::move(entities);
  data.ShowAllEntities = showAll;
  data.ShowAnyIndividuals = individuals;
  data.Proximity = proximity;
  data.DrawArrow = arrow;
  data.CircleMinimapIcon = HighlightIcon(MapMarkerType::TaskCircle);
  data.ArrowMinimapIcon = HighlightIcon(MapMarkerType::TaskArrow);
  return data;
}

MapEntitiesHighlightData QuestHighlight(MapEntityList entities, bool showAll, bool individuals,
                                        std::int32_t proximity, bool arrow, bool path) {
  MapEntitiesHighlightData data;
  data.MapEntities = std::move(entities);
  data.ShowPathTo = path;
  data.ShowAllEntities = showAll;
  data.ShowAnyIndividuals = individuals;
  data.Proximity = proximity;
  data.DrawArrow = arrow;
  data.CircleMinimapIcon = HighlightIcon(MapMarkerType::QuestCircle);
  data.ArrowMinimapIcon = HighlightIcon(MapMarkerType::QuestArrow);
  return data;
}

// The entities of the shown map that pass the test, and of those the ones whose server ids the task
// concerns, in map order.
template <class Test>
MapEntityList TaskConcerned(const TaskQuestDefinition& definition, std::int32_t mapId, std::int32_t configId,
                            Test test) {
  // Works in two passes so that the task is asked once for the whole map. With candidates of
  // server ids 5, 5 and 7, ids becomes 5, 7; if the task answers 5, both entities with id 5 are
  // kept.
  const TaskQuestManager* tasks = TaskQuestManager::Instance();
  auto task = tasks ? tasks->GetTaskQuest(definition.ServerId) : nullptr;
  if (!task) return {};
  MapEntityList candidates;
  std::vector<std::int32_t> ids;
  std::unordered_set<std::int32_t> seen;
  for (auto& entity : HighlightEntitiesForMap(mapId, configId)) {
    if (!entity || entity->ServerId == 0 || !test(*entity)) continue;
    candidates.push_back(entity);
    // Entities may share a server id, so insert reports whether the id is new and the task
    // receives each id once, while candidates keeps every entity.
    if (seen.insert(entity->ServerId).second) ids.push_back(entity->ServerId);
  }
  if (ids.empty()) return {};
  const auto concerned = task->HasTaskWithEntities(ids, definition.TargetServerId);
  const std::unordered_set<std::int32_t> wanted(concerned.begin(), concerned.end());
  MapEntityList kept;
  for (auto& entity : candidates)
    if (wanted.count(entity->ServerId)) kept.push_back(entity);
  return kept;
}

// Turns a missing or empty entity list into no highlight at all.
// QuestEntitiesHighlightDataCalculator does not go through here, because its empty result has a
// meaning of its own.
std::optional<MapEntitiesHighlightData> NoneWhenEmpty(std::optional<MapEntitiesHighlightData> data) {
  if (!data || !data->MapEntities || data->MapEntities->empty()) return std::nullopt;
  return data;
}

}  // namespace

// Gives nullopt when no target lies on another map, and an empty list when one does but no link
// entity could be found. Both callers treat the two alike.
std::optional<MapEntityList> HighlightDataCalculatorHelpers::GetEntrancesToEntities(
    std::int32_t mapId, const std::vector<HighlightsData>& highlights) {
  MapsWithEntities maps = MarkerSystemHelpers::GetMapsWithEntities(highlights);
  if (maps.empty()) return std::nullopt;
  // Targets on the shown map need no entrance. With mapId 3 and targets on maps 3 and 7, only the
  // links from 3 to 7 are looked up.
  std::erase_if(maps, [mapId](const auto& m) { return m.first == mapId; });
  if (maps.empty()) return std::nullopt;
  MapEntityList entrances;
  MapLinkManager* links = MapLinkManager::Instance();
  const MapCollection* collection = MapCollection::Instance();
  if (!links || !collection) return entrances;
  for (const auto& [targetMapId, entities] : maps) {
    const auto ids = links->GetLinkIds(mapId, targetMapId);
    if (!ids || ids->empty()) continue;
    for (const SerializableGuid& id : *ids) {
      // Link ids are stored as text; one that does not parse, or that names no known map entity,
      // is skipped and the others still count.
      const auto guid = Guid::TryParse(id.Value);
      auto entity = guid ? collection->GetMapEntity(*guid) : nullptr;
      if (entity) entrances.push_back(std::move(entity));
    }
  }
  return entrances;
}

// Also false when the player has no task controller or does not hold the task. Such a task
// therefore counts as still open, and its enemies and spawners are highlighted rather than the
// task masters.
bool HighlightDataCalculatorHelpers::IsTaskCompleteOrExpired(const TaskQuestDefinition& definition) {
  const auto* tasks = HighlightController<PlayerTaskQuestController>();
  if (!tasks) return false;
  PlayerTaskQuest held;
  if (!tasks->TryGetTaskWithDefinition(definition, held)) return false;
  return tasks->IsTaskComplete(held.SlotType) || tasks->IsTaskExpired(held.SlotType);
}

MapEntityList TaskEnemiesHighlightDataCalculator::GetEnemiesWithTrackedTask(const TaskQuestDefinition& definition,
                                                                            std::int32_t mapId,
                                                                            std::int32_t configId) {
  // The entity type is tested first, so the NPC definition is looked up only for entities that are
  // NPCs.
  return TaskConcerned(definition, mapId, configId, [](const MapEntityDefinition& e) {
    return e.Type == EntityType::Npc && HighlightNpcTypeOf(e.ServerId) == NpcTypes::Enemy;
  });
}

// An enemy joins a group when its half-tile distance to the group's average is at most 100 * 100 =
// 10000. Lone enemies keep a circle of their own, and arrows are asked for.
std::optional<MapEntitiesHighlightData> TaskEnemiesHighlightDataCalculator::Calculate(QuestMarkerSystem& system) {
  const auto& task = system.FilteredMapTaskQuest();
  if (!task || HighlightDataCalculatorHelpers::IsTaskCompleteOrExpired(*task)) return std::nullopt;
  return NoneWhenEmpty(
      TaskHighlight(GetEnemiesWithTrackedTask(*task, system.MapId, system.ConfigId), false, true, 100, true));
}

// The counterpart of the enemy and spawner calculators: it runs only once the task is complete or
// expired, so they never show together with it for the same task state. Each task master starts as
// its own group, which makes the 100 irrelevant.
std::optional<MapEntitiesHighlightData> TaskMasterNpcHighlightDataCalculator::Calculate(QuestMarkerSystem& system) {
  const auto& task = system.FilteredMapTaskQuest();
  if (!task || !HighlightDataCalculatorHelpers::IsTaskCompleteOrExpired(*task)) return std::nullopt;
  MapEntityList masters;
  for (auto& entity : HighlightEntitiesForMap(system.MapId, system.ConfigId)) {
    if (entity && entity->ServerId != 0 && entity->Type == EntityType::Npc &&
        HighlightNpcTypeOf(entity->ServerId) == NpcTypes::TaskQuest)
      masters.push_back(entity);
  }
  return NoneWhenEmpty(TaskHighlight(std::move(masters), true, true, 100, false));
}

MapEntityList TaskEntitySpawnerHighlightDataCalculator::GetEntitySpawnersWithTask(
    const TaskQuestDefinition& definition, std::int32_t mapId, std::int32_t configId) {
  return TaskConcerned(definition, mapId, configId,
                       [](const MapEntityDefinition& e) { return e.Type == EntityType::EntitySpawner; });
}

// Groups more widely than the enemies do, with a limit of 250 * 250 = 62500, and with individuals
// off a lone spawner is merged into the nearest group instead of getting its own circle.
std::optional<MapEntitiesHighlightData> TaskEntitySpawnerHighlightDataCalculator::Calculate(
    QuestMarkerSystem& system) {
  const auto& task = system.FilteredMapTaskQuest();
  if (!task || HighlightDataCalculatorHelpers::IsTaskCompleteOrExpired(*task)) return std::nullopt;
  return NoneWhenEmpty(
      TaskHighlight(GetEntitySpawnersWithTask(*task, system.MapId, system.ConfigId), false, false, 250, true));
}

// Must run after the NPC definitions are available, because an NPC whose type cannot be looked up
// is left out until the next run.
void TaskEntranceHighlightDataCalculator::Initialize() {
  // Initialize can run repeatedly, so the old ids are dropped first; otherwise they would pile up
  // with each run.
  _allTaskMasterNpcs.clear();
  if (const MapCollection* maps = MapCollection::Instance()) {
    for (const auto& entity : maps->GetAllMapEntities()) {
      if (entity && entity->ServerId != 0 && entity->Type == EntityType::Npc &&
          HighlightNpcTypeOf(entity->ServerId) == NpcTypes::TaskQuest)
        _allTaskMasterNpcs.push_back(entity->ServerId);
    }
  }
  _initialized = true;
}

std::optional<MapEntityList> TaskEntranceHighlightDataCalculator::GetEntrancesWithTrackedTask(
    const TaskQuestDefinition& definition, std::int32_t mapId) {
  std::vector<std::int32_t> targets;
  // The task master branch leaves this at Npc, which is the type its ids have to be matched with.
  EntityType type = EntityType::Npc;
  const auto* tasks = HighlightController<PlayerTaskQuestController>();
  PlayerTaskQuest held;
  const bool holds = tasks && tasks->TryGetTaskWithDefinition(definition, held);
  // The slot must be a real one before it is queried. A task that is not held, or held with slot
  // None, falls to the other branch and is led to its own targets.
  if (holds && held.SlotType != PlayerTaskQuestSlotType::None &&
      (tasks->IsTaskComplete(held.SlotType) || tasks->IsTaskExpired(held.SlotType))) {
    targets = _allTaskMasterNpcs;
  } else {
    const TaskQuestManager* manager = TaskQuestManager::Instance();
    auto task = manager ? manager->GetTaskQuest(definition.ServerId) : nullptr;
    if (task) targets = task->GetTaskEntities(definition.TargetServerId, type);
  }
  if (targets.empty()) return std::nullopt;
  return HighlightDataCalculatorHelpers::GetEntrancesToEntities(
      mapId, {HighlightRecords::CreateFromEntityIds(targets, type)});
}

std::optional<MapEntitiesHighlightData> TaskEntranceHighlightDataCalculator::Calculate(QuestMarkerSystem& system) {
  const auto& task = system.FilteredMapTaskQuest();
  // Before Initialize has run, the task master list is empty, so no entrances are worked out at
  // all.
  if (!_initialized || !task) return std::nullopt;
  auto entrances = GetEntrancesWithTrackedTask(*task, system.MapId);
  if (!entrances || entrances->empty()) return std::nullopt;
  // Proximity 0 has no effect because every entrance starts as its own group; close ones are still
  // merged afterwards.
  return TaskHighlight(std::move(*entrances), true, true, 0, false);
}

// Returns nullopt when there is no controller or no next target, but a value with an empty list
// when targets exist and none is on the shown map. Calculate passes that difference on.
std::optional<QuestEntitiesHighlightDataCalculator::EntitiesWithQuestData>
QuestEntitiesHighlightDataCalculator::GetEntitiesWithQuest(const std::string& questId, std::int32_t mapId,
                                                           std::int32_t configId) {
  const auto* quests = HighlightController<PlayerQuestController>();
  if (!quests) return std::nullopt;
  const auto targets = quests->GetQuestNextTargets(questId);
  if (!targets || targets->empty()) return std::nullopt;
  EntitiesWithQuestData data;
  const HighlightKeys keys(*targets);
  for (auto& entity : HighlightEntitiesForMap(mapId, configId)) {
    // The keys, built once from all targets, rule out entities before the exact comparison with
    // each target below.
    if (!entity || entity->ServerId == 0 || !keys.MayContain(*entity)) continue;
    for (const auto& target : *targets) {
      if (HighlightRecords::ContainsMapEntity(target, *entity)) {
        data.MapEntities.push_back(entity);
        // One match is enough; without the break an entity wanted by two targets would be listed
        // twice.
        break;
      }
    }
  }
  // The first record of the first target decides the kind for the whole result, even if later
  // targets differ. Without any record the defaults stay: StaticEntity and no NPC type.
  const auto& first = targets->front().EntityHighlightData;
  if (!first.empty()) {
    data.EntityType = HighlightRecords::GetEntityType(first.front());
    data.NpcType = HighlightRecords::GetNpcType(first.front());
  }
  // Unlike the kind, the path is decided by all targets: one that wants it is enough.
  data.ShowPathTo = std::any_of(targets->begin(), targets->end(), [](const auto& t) { return t.ShowPathTo; });
  return data;
}

std::optional<MapEntitiesHighlightData> QuestEntitiesHighlightDataCalculator::Calculate(QuestMarkerSystem& system) {
  const auto& questId = system.FilteredMapQuestId();
  if (!questId) return std::nullopt;
  auto found = GetEntitiesWithQuest(*questId, system.MapId, system.ConfigId);
  if (!found) return std::nullopt;
  // Static entities are grouped by proximity and may stand alone. Enemies do the same and get
  // arrows, while other NPCs each start as their own group without an arrow. For the remaining
  // types all three flags stay false, so lone entities are merged into a group.
  bool individuals = false, showAll = false, arrow = false;
  if (found->EntityType == EntityType::StaticEntity) {
    individuals = true;
  } else if (found->EntityType == EntityType::Npc) {
    individuals = true;
    const bool enemy = found->NpcType == NpcTypes::Enemy;
    showAll = !enemy;
    arrow = enemy;
  }
  // Returned with an empty list too: the highlighter then clears what an earlier step drew.
  return QuestHighlight(std::move(found->MapEntities), showAll, individuals, 100, arrow, found->ShowPathTo);
}

// Leads to targets on other maps, without arrows or a path. Here an empty result becomes nullopt,
// unlike in the calculator for the quest's entities.
std::optional<MapEntitiesHighlightData> QuestEntranceHighlightDataCalculator::Calculate(QuestMarkerSystem& system) {
  const auto& questId = system.FilteredMapQuestId();
  if (!questId) return std::nullopt;
  const auto* quests = HighlightController<PlayerQuestController>();
  if (!quests) return std::nullopt;
  const auto targets = quests->GetQuestNextTargets(*questId);
  if (!targets || targets->empty()) return std::nullopt;
  auto entrances = HighlightDataCalculatorHelpers::GetEntrancesToEntities(system.MapId, *targets);
  if (!entrances || entrances->empty()) return std::nullopt;
  return QuestHighlight(std::move(*entrances), true, true, 0, false, false);
}

}  // namespace varnhold
