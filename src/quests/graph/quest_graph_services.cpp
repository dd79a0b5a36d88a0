/*
 * Fills a table of callbacks through which quest graphs reach the running client. Each callback
 * captures nothing and fetches its manager when called, so the table can be built before the
 * managers exist and never holds a stale pointer to one.
 */
#include "quests/graph/quest_graph_services.h"

#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "quests/graph/npc_dialog_popup.h"

namespace varnhold {

QuestGraphServices QuestGraphServices::FromManagers() {
  QuestGraphServices s;
  s.Item = [](std::int32_t id) -> std::shared_ptr<varnhold::Item> {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    return items ? items->GetItem(id) : nullptr;
  };
  s.StaticObject = [](std::int32_t id) -> std::shared_ptr<varnhold::StaticObject> {
    StaticObjectDefinitionManager* objects = StaticObjectDefinitionManager::Instance();
    return objects ? objects->GetStaticObjectDefinition(id) : nullptr;
  };
  // Enemies share the NPC table, so the cast does the filtering: an id whose definition is some
  // other kind of NPC yields null, just like an unknown manager.
  s.EnemyNpc = [](std::int32_t id) -> std::shared_ptr<varnhold::EnemyNpc> {
    NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
    return npcs ? std::dynamic_pointer_cast<varnhold::EnemyNpc>(npcs->GetNpcDefinition(id)) : nullptr;
  };
  s.Npc = [](std::int32_t id) -> std::shared_ptr<varnhold::Npc> {
    NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
    return npcs ? npcs->GetNpcDefinition(id) : nullptr;
  };
  s.QuestNpcFromQuestId = [](const std::string& questId) -> std::shared_ptr<QuestNpc> {
    NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
    return npcs ? npcs->GetQuestNpcFromQuestId(questId) : nullptr;
  };
  // Without a language manager the word comes back unchanged, so callers still have text to show.
  s.Pluralize = [](const std::string& word) {
    LanguageManager* language = LanguageManager::Instance();
    return language ? language->Pluralize(word) : word;
  };
  // The manager's entity is cast, so null means no manager, no local player or an entity of
  // another class.
  s.LocalPlayerEntity = []() -> PlayerEntity* {
    IPlayerManager* players = IPlayerManager::Instance();
    return players ? dynamic_cast<PlayerEntity*>(players->LocalPlayerEntity()) : nullptr;
  };
  s.DialogPopup = [] { return INpcDialogPopup::Registered(); };
  return s;
}

// Null when no engine is current, which is checked first because the singletons belong to the
// engine.
INpcDialogPopup* INpcDialogPopup::Registered() {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  return e->singletons().GetKept<INpcDialogPopup>();
}

}  // namespace varnhold
