/*
 * Builds the one scene object that carries the definition managers and the profanity filter. It
 * registers their data with the engine first, then adds the managers one after another as
 * components. The item, NPC and static object managers also receive a stub definition each,
 * assigned right after the component is created. The caller gets the finished object back.
 */
#include "core/definitions/game_data_managers.h"

#include "core/definitions/character_data_manager.h"
#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/entity_icon_manager.h"
#include "core/definitions/global_defines_manager.h"
#include "core/definitions/hint_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/mob_group_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/profanity_filter.h"
#include "engine/engine.h"

namespace varnhold {

engine::SceneObject& AddGameDataManagers(engine::Scene& common) {
  // Both registrations come before the first component, so they are in place by the time a manager
  // starts to load.
  RegisterDefinitionAssets(common.engine().dataAssets());
  ProfanityFilterData::Register(common.engine().dataAssets());
  engine::SceneObject& object = common.CreateObject("GameDataManagers");
  object.AddComponent<GlobalDefinesManager>();
  // The reference is kept to assign StubItem further down; code that runs inside AddComponent
  // cannot see this stub yet.
  auto& items = object.AddComponent<ItemDefinitionManager>();
  // Placeholders: valid definitions of each kind that say what they stand for.
  auto stubItem = std::make_shared<Item>();
  stubItem->name = "StubItem";
  stubItem->ItemData().Name = "Unknown Item";
  stubItem->ItemData().Type = ItemTypes::GarbageItem;
  stubItem->ItemData().Tradable = false;
  items.StubItem = stubItem;
  object.AddComponent<CharacterDataManager>();
  object.AddComponent<HintManager>();
  object.AddComponent<WeaponTypeDefinitionManager>();
  auto& npcs = object.AddComponent<NpcDefinitionManager>();
  // The kind is given twice, by the class here and by the Type field below, so change both
  // together.
  auto stubNpc = std::make_shared<BackgroundNpc>();
  stubNpc->name = "StubNpc";
  stubNpc->NpcData().Name = "Unknown";
  stubNpc->NpcData().Type = NpcTypes::Background;
  npcs.StubItem = stubNpc;
  auto& statics = object.AddComponent<StaticObjectDefinitionManager>();
  auto stubStatic = std::make_shared<StaticObject>();
  stubStatic->name = "StubStaticObject";
  stubStatic->StaticObjectData().Name = "Unknown";
  // The member is called StubItem in all three managers, though here it holds a static object.
  statics.StubItem = stubStatic;
  object.AddComponent<MobGroupManager>();
  object.AddComponent<CalculatorTypeDefinitionManager>();
  object.AddComponent<LanguageManager>();
  object.AddComponent<PvpSkullDefinitionManager>();
  object.AddComponent<StatusEffectDefinitionManager>();
  object.AddComponent<EntityIconManager>();
  object.AddComponent<ProfanityFilter>();
  return object;
}

}  // namespace varnhold
