/*
 * Keeps the quest-state icons of the current map's quest givers in step with the local player's
 * progress. Initialize collects the icon templates, OnMapChanged rebuilds the givers and their
 * placements, and Update takes each giver through every initialised marker view, where its element
 * is left alone, added, removed or replaced. Both giver collections are filled together in
 * OnMapChanged, so an update can go from a giver to its placement by server id.
 */
#include "quests/highlights/quest_npc_map_icon_updater.h"

#include <stdexcept>
#include <string>

#include "core/definitions/npc_definition_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/characters/player_entity.h"
#include "entities/zones/map_collection.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_system.h"
#include "quests/player_quest_controller.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "world/map_marker_manager.h"

namespace varnhold {

namespace {

// Null when the marker manager, the marker or its icon component is absent; a state with a null
// icon draws nothing.
engine::MinimapIconElement* QuestStateIcon(MapMarkerType type) {
  const MapMarkerManager* markers = MapMarkerManager::Instance();
  engine::SceneObject* marker = markers ? markers->GetMapMarker(type) : nullptr;
  return marker ? marker->GetComponent<engine::MinimapIconElement>() : nullptr;
}

}  // namespace

void QuestNpcMapIconUpdater::Initialize() {
  _newQuestIcon = QuestStateIcon(MapMarkerType::QuestNew);
  _updatedQuestIcon = QuestStateIcon(MapMarkerType::QuestUpdated);
  _questNotReadyIcon = QuestStateIcon(MapMarkerType::QuestNotReady);
  _questNotMetIcon = QuestStateIcon(MapMarkerType::QuestNotMet);
  _newDailyQuestIcon = QuestStateIcon(MapMarkerType::QuestDailyNew);
  _updatedDailyQuestIcon = QuestStateIcon(MapMarkerType::QuestDailyUpdated);
  // Filled after the lookups because the table copies the pointers. A lookup that failed leaves a
  // null entry, which GetIconForQuestState returns just as it does for a state without an entry.
  _iconTable = {
      {PlayerQuestState::CanStart, _newQuestIcon},
      {PlayerQuestState::ActiveReady, _updatedQuestIcon},
      {PlayerQuestState::ActiveNotReady, _questNotReadyIcon},
      {PlayerQuestState::RequirementsNotMet, _questNotMetIcon},
      {PlayerQuestState::DailyCanStart, _newDailyQuestIcon},
      {PlayerQuestState::DailyActiveReady, _updatedDailyQuestIcon},
  };
}

void QuestNpcMapIconUpdater::OnMapChanged(std::int32_t mapId, std::int32_t configId) {
  _mapId = mapId;
  _mapConfigId = configId;
  _mapChanged = true;
  // Cleared ahead of the early returns below, so a map that cannot be read has no givers instead
  // of those of the previous map.
  _questNpcs.clear();
  _questNpcMapEntities.clear();
  const MapCollection* maps = MapCollection::Instance();
  auto* npcs = NpcDefinitionManager::Instance();
  if (!maps || !npcs) return;
  MapCollection::MapEntityList entities;
  try {
    entities = maps->GetEntitiesForMap(mapId, configId);
  } catch (const std::out_of_range&) {
    return;
  }
  for (const auto& entity : entities) {
    if (!entity || entity->ServerId == 0 || entity->Type != EntityType::Npc) continue;
    // Casting a null definition yields null again, so the test below covers an NPC without a
    // definition as well as one of another class.
    auto giver = std::dynamic_pointer_cast<QuestNpc>(npcs->GetNpcDefinition(entity->ServerId));
    if (!giver || giver->NpcData().Type != NpcTypes::Quest) continue;
    // One icon per giver: a second placement of the same giver on a map has no icon of its own.
    if (!_questNpcMapEntities.emplace(entity->ServerId, entity).second) {
      Logger::Instance().LogError("Quest Npc placed twice on one map. ID: " + std::to_string(entity->ServerId) +
                                  ". Map ID: " + std::to_string(mapId) + ", Config ID: " + std::to_string(configId));
      continue;
    }
    // Reached only once the placement is stored, which keeps one list entry for each entry in
    // _questNpcMapEntities.
    _questNpcs.push_back(std::move(giver));
  }
}

bool QuestNpcMapIconUpdater::ShouldShowOnMap(PlayerQuestState questState) {
  switch (questState) {
    case PlayerQuestState::CanStart:
    case PlayerQuestState::ActiveReady:
    case PlayerQuestState::ActiveNotReady:
    case PlayerQuestState::RequirementsNotMet:
    case PlayerQuestState::DailyCanStart:
    case PlayerQuestState::DailyActiveReady:
      return true;
    default:
      return false;
  }
}

// An element with the right icon gets neither flag; one with an outdated icon gets both, which
// means replace. When the state has no icon, destroy is set even if the view holds no element, so
// the caller must test contains before acting on it.
void QuestNpcMapIconUpdater::ShouldAddOrDestroyElement(bool stateHasIcon, bool contains, bool showsState,
                                                       bool& destroy, bool& add) {
  if (!stateHasIcon) {
    destroy = true;
    add = false;
  } else if (contains) {
    destroy = add = !showsState;
  } else {
    destroy = false;
    add = true;
  }
}

void QuestNpcMapIconUpdater::Update(QuestMarkerSystem& markerSystem) {
  // _mapChanged starts false, so nothing is drawn before a first map has been reported.
  if (!markerSystem.ShowQuestNpcEntities || !_mapChanged) return;
  auto* player = dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer());
  const auto* quests = player ? player->FindController<PlayerQuestController>() : nullptr;
  if (!quests) return;
  for (const auto& npc : _questNpcs) UpdateNpc(*quests, *npc);
}

void QuestNpcMapIconUpdater::UpdateNpc(const PlayerQuestController& localQuestController, const QuestNpc& questNpc) {
  auto it = _questNpcMapEntities.find(questNpc.ServerId());
  if (it == _questNpcMapEntities.end()) {
    Logger::Instance().LogError("Quest Npc Map Entity not found. ID: " + std::to_string(questNpc.ServerId()) +
                                ". Map ID: " + std::to_string(_mapId) + ", Config ID: " + std::to_string(_mapConfigId));
    return;
  }
  const PlayerQuestState state = localQuestController.GetQuestNpcState(questNpc);
  auto* menus = MenuManager::Instance();
  if (!menus) return;
  for (const auto& ref : menus->MarkerSystems) {
    auto* view = dynamic_cast<MarkerSystem*>(ref.get());
    if (view && view->Initialized) UpdateEntityOnNavigationSystem(*view, it->second, state);
  }
}

void QuestNpcMapIconUpdater::UpdateEntityOnNavigationSystem(MarkerSystem& view,
                                                            const std::shared_ptr<MapEntityDefinition>& mapEntity,
                                                            PlayerQuestState state) {
  MarkerElement* element = nullptr;
  const bool contains = view.TryGetMarker(mapEntity->InstanceId, element) && element;
  engine::MinimapIconElement* icon = ShouldShowOnMap(state) ? GetIconForQuestState(state) : nullptr;
  // Compares the template pointer, not the picture. A giver going from CanStart to ActiveReady
  // still has _newQuestIcon as template while icon is _updatedQuestIcon, so shows is false and the
  // element is replaced; while the state stays the same, nothing is touched.
  const bool shows = contains && icon && element->IconTemplate.get() == icon;
  bool destroy = false, add = false;
  ShouldAddOrDestroyElement(ShouldShowOnMap(state), contains, shows, destroy, add);
  // For a replacement the old element goes first and the new one is added after it.
  if (destroy && contains) {
    element->DestroyElement();
    engine::Destroy(&element->object());
  }
  // With the state's template missing, the outdated element is already gone and the giver stays
  // without an icon.
  if (add && icon) view.AddMapEntityToMap(mapEntity, icon);
}

engine::MinimapIconElement* QuestNpcMapIconUpdater::GetIconForQuestState(PlayerQuestState state) const {
  auto it = _iconTable.find(state);
  return it == _iconTable.end() ? nullptr : it->second;
}

}  // namespace varnhold
