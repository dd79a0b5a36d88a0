/*
 * Turns what a quest or task asks for next into map entities, points the marker system's filter at
 * that quest or task, and opens the map window focused on those entities. Both Open overloads take
 * the same path: target lookup, GetMapEntities, the filter, then ShowMap, which asks
 * GetFocusForEntities where to look. Each step that finds nothing ends the call before the filter
 * or the screen is touched. The class keeps no state of its own; the filter lives in
 * QuestMarkerSystem and must be set before the window is shown.
 */
#include "quests/highlights/open_filtered_map.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/zones/map_collection.h"
#include "hud/minimap/map_view.h"
#include "quests/highlights/quest_marker_system.h"
#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "shared/util/random.h"
#include "shared/util/tarnwick_random.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "world/grid_system_runtime.h"
#include "world/map_link_manager.h"

namespace varnhold {

namespace {

constexpr std::int32_t kFilteredMainMapId = 0;

PlayerEntity* FilteredMapPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

CharacterActionsController* FilteredMapActions() {
  PlayerEntity* player = FilteredMapPlayer();
  engine::SceneObject* body = player ? player->Body() : nullptr;
  return body ? body->GetComponent<CharacterActionsController>() : nullptr;
}

// None means the player's map is unknown. It can't be folded into 0, because 0 is a real map id
// here (kFilteredMainMapId).
std::optional<std::int32_t> FilteredMapCurrentMap() {
  const auto* actions = FilteredMapActions();
  return actions ? std::optional<std::int32_t>(actions->MapId()) : std::nullopt;
}

// QuestMarkerSystem::Awake puts itself into the manager's field and OnDestroy takes it out, so
// this is null outside that span and callers must check.
QuestMarkerSystem* FilteredMapMarkers() {
  const QuestManager* quests = QuestManager::Instance();
  return quests ? dynamic_cast<QuestMarkerSystem*>(quests->QuestMarkerSystem) : nullptr;
}

// The coordinates are widened before subtracting, since squares soon pass 32 bits: a difference of
// 100000 tiles gives 10000000000. Only comparisons use the result, so no root is taken.
std::int64_t FilteredMapSquared(TilePosition a, TilePosition b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.X) - b.X;
  const std::int64_t dz = static_cast<std::int64_t>(a.Z) - b.Z;
  return dx * dx + dz * dz;
}

// A returned list is never empty: an empty id, a quest the player has no progress for and a quest
// without next targets all come back as none. CanOpen and Open rely on this to test only the
// optional.
std::optional<std::vector<HighlightsData>> FilteredMapQuestTargets(const std::string& questId) {
  if (questId.empty()) return std::nullopt;
  PlayerEntity* player = FilteredMapPlayer();
  const auto* quests = player ? player->FindController<PlayerQuestController>() : nullptr;
  if (!quests || !quests->GetProgressForQuest(questId)) return std::nullopt;
  auto targets = quests->GetQuestNextTargets(questId);
  if (!targets || targets->empty()) return std::nullopt;
  return targets;
}

}  // namespace

// A map the player is already on wins, however few targets it holds. Otherwise the map with the
// most targets is the destination, and the result is the links on the way to it, not the targets.
// With the player on map 3 and targets on map 5 (two) and map 7 (four), the links from 3 to 7 are
// returned.
std::optional<MapEntityList> OpenFilteredMap::GetMapEntities(const std::vector<HighlightsData>& highlights) {
  const MapsWithEntities maps = MarkerSystemHelpers::GetMapsWithEntities(highlights);
  if (maps.empty()) return std::nullopt;
  const auto current = FilteredMapCurrentMap();
  if (current) {
    for (const auto& [mapId, entities] : maps)
      if (mapId == *current) return entities;
  }
  const auto* most = &maps.front();
  for (const auto& m : maps)
    if (m.second.size() > most->second.size()) most = &m;
  MapLinkManager* links = MapLinkManager::Instance();
  const MapCollection* collection = MapCollection::Instance();
  // The current map is needed as the start of the link search, so with no known map only the
  // search above could have answered, and it did not.
  if (!links || !collection || !current) return std::nullopt;
  const auto ids = links->GetLinkIds(*current, most->first);
  if (!ids || ids->empty()) return std::nullopt;
  MapEntityList linkEntities;
  for (const auto& id : *ids) {
    const auto guid = Guid::TryParse(id.Value);
    // A link id that names no map entity is left out rather than handed on as a hole.
    if (auto entity = guid ? collection->GetMapEntity(*guid) : nullptr) linkEntities.push_back(std::move(entity));
  }
  if (linkEntities.empty()) return std::nullopt;
  return linkEntities;
}

// Prefers the average position, as long as every entity is near enough to it to fit half a map
// width away. If not, or when the caller forces it, a single entity is chosen: the nearest one on
// the player's own map, a seeded pick on another map.
TilePosition OpenFilteredMap::GetFocusForEntities(std::int32_t mapId, const MapEntityList& entities,
                                                  bool forceUseClosest) {
  // This also keeps the average below from dividing by zero.
  if (entities.empty()) return TilePosition(0, 0);
  const GridSystemRuntime* grid = GridSystemRuntime::Instance();
  const std::int64_t width = grid ? grid->GetMapWidth(mapId) : 0;
  std::int64_t sumX = 0, sumZ = 0;
  for (const auto& e : entities) {
    sumX += e->Position.X;
    sumZ += e->Position.Z;
  }
  const auto count = static_cast<std::int64_t>(entities.size());
  const TilePosition centre(static_cast<std::int32_t>(sumX / count), static_cast<std::int32_t>(sumZ / count));
  std::int64_t spread = 0;
  // Spread is the squared distance from the centre to the farthest entity, so it is compared with
  // the square of half the width.
  for (const auto& e : entities) spread = std::max(spread, FilteredMapSquared(centre, e->Position));
  const std::int64_t half = width / 2;
  // Entities at (10, 10) and (30, 10) have centre (20, 10) and spread 100. A width of 32 gives 16
  // * 16 = 256, so the centre is used; a width of 16 gives 64, so one entity is picked instead.
  // Without a grid the width is 0, and the centre passes only if every entity sits on it.
  if (half * half >= spread && !forceUseClosest) return centre;
  const auto* actions = FilteredMapActions();
  if (actions && actions->MapId() == mapId) {
    const TilePosition at = actions->Position();
    const MapEntityDefinition* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const auto& e : entities) {
      const std::int64_t d = FilteredMapSquared(at, e->Position);
      if (d < best) {
        best = d;
        nearest = e.get();
      }
    }
    // The list is not empty, so the loop has set nearest; at equal distance the earlier entity is
    // kept.
    return nearest->Position;
  }
  // Off the player's map, each player is shown the same one of the targets every time: a draw seeded
  // from the player's own id (Random::ConvertToSeed of PlayerGuid, drawn by TarnwickRandom).
  PlayerEntity* player = FilteredMapPlayer();
  TarnwickRandom random(Random::ConvertToSeed(player ? player->PlayerGuid : Guid::Empty));
  // The pick is an index, so a change in the list's size or order can move it to another entity.
  return entities[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(entities.size())))]->Position;
}

// Runs the same lookups as Open without touching the filter or the screen, so the two must be
// changed together to keep agreeing.
bool OpenFilteredMap::CanOpen(const std::string& questId) const {
  const auto targets = FilteredMapQuestTargets(questId);
  if (!targets) return false;
  const auto entities = GetMapEntities(*targets);
  return entities && !entities->empty();
}

void OpenFilteredMap::ShowMap(const MapEntityList& entities, bool showQuestEntities, bool forceUseClosest) {
  if (auto* popups = PopupManager::Instance()) popups->CloseAllPopups();
  auto data = std::make_shared<MapViewData>();
  // The list must not be empty, which both callers check. The first entity decides the map for the
  // whole list.
  data->MapId = entities.front()->MapId;
  data->ConfigId = 0;
  data->EntityFilter = std::make_shared<const std::vector<EntityType>>(
      std::vector<EntityType>{EntityType::Label, EntityType::StaticEntity, EntityType::Npc});
  data->ShowQuestEntities = showQuestEntities;
  data->ShowKey = false;
  data->ShowPlayer = false;
  data->FocusGridPosition = GetFocusForEntities(data->MapId, entities, forceUseClosest);
  if (auto* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::MapWindow, data);
}

void OpenFilteredMap::Open(const std::string& questId) {
  const auto targets = FilteredMapQuestTargets(questId);
  if (!targets) return;
  const auto entities = GetMapEntities(*targets);
  if (!entities || entities->empty()) return;
  if (QuestMarkerSystem* markers = FilteredMapMarkers()) {
    // The other kind of filter is cleared so that a task filtered earlier isn't marked beside this
    // quest.
    markers->SetFilteredMapTaskQuest(std::nullopt);
    markers->SetFilteredMapQuestId(questId);
    // The setters raise the refresh flag only when a value changes, so a quest that is already the
    // filter needs this explicit request.
    markers->ForceHighlightRefresh();
  }
  // One target asking for the closest focus is enough to apply it to the whole list.
  const bool closest = std::any_of(targets->begin(), targets->end(), [](const auto& t) { return t.MapFocusOnClosest; });
  ShowMap(*entities, true, closest);
}

void OpenFilteredMap::Open(const TaskQuestDefinition& definition, PlayerTaskQuestSlotType slotType) {
  const TaskQuestManager* tasks = TaskQuestManager::Instance();
  auto task = tasks ? tasks->GetTaskQuest(definition.ServerId) : nullptr;
  PlayerEntity* player = FilteredMapPlayer();
  const auto* held = player ? player->FindController<PlayerTaskQuestController>() : nullptr;
  std::vector<std::int32_t> ids;
  EntityType type = EntityType::Npc;
  bool closest = false;
  // Only a task held in a slot can be handed in. A task on offer, with slot None, always takes the
  // target branch below.
  const bool handIn = slotType != PlayerTaskQuestSlotType::None && held &&
                      (held->IsTaskComplete(slotType) || held->IsTaskExpired(slotType));
  if (!handIn) {
    if (!task) return;
    ids = task->GetTaskEntities(definition.TargetServerId, type);
    if (ids.empty()) return;
  } else {
    // A finished or lapsed task is handed in or removed at a task giver of the main map.
    const MapCollection* maps = MapCollection::Instance();
    auto* npcs = NpcDefinitionManager::Instance();
    if (!maps || !npcs) return;
    MapCollection::MapEntityList placed;
    // An out_of_range from the lookup is treated as having no givers to show, and the call ends
    // with nothing opened.
    try {
      placed = maps->GetEntitiesForMap(kFilteredMainMapId, 0, EntityType::Npc);
    } catch (const std::out_of_range&) {
      return;
    }
    for (const auto& entity : placed) {
      auto npc = npcs->GetNpcDefinition(entity->ServerId);
      if (npc && npc->NpcData().Type == NpcTypes::TaskQuest) ids.push_back(entity->ServerId);
    }
    type = EntityType::Npc;
    // Task givers can stand far apart, and a point between them would show none of them well, so
    // the nearest is focused.
    closest = true;
  }
  const auto entities = GetMapEntities({HighlightRecords::CreateFromEntityIds(ids, type)});
  if (!entities || entities->empty()) return;
  if (QuestMarkerSystem* markers = FilteredMapMarkers()) {
    markers->SetFilteredMapTaskQuest(definition);
    markers->SetFilteredMapQuestId(std::nullopt);
    markers->ForceHighlightRefresh();
  }
  ShowMap(*entities, false, closest);
}

}  // namespace varnhold
