/*
 * Chooses which NPC bodies a map needs. Select walks the map's entities, resolves placed NPCs and
 * enemy spawners to NPC definitions and adds each under its template path, while FindDefinition
 * resolves a single id through the same definition manager. When the managers they need are
 * absent, the answers are empty or null.
 */
#include "entities/npcs/npc_pool.h"

#include <algorithm>

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "shared/util/logger.h"
#include "world/imap_entity_source.h"

namespace varnhold {

NpcPool::Assets NpcPool::Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near) {
  Assets assets;
  IMapEntitySource* source = IMapEntitySource::Instance();
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  if (!source || !npcs) return assets;
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  for (const auto& entity : source->GetEntitiesForMap(mapId, configId)) {
    if (!entity) continue;
    if (entity->Type != EntityType::Npc && entity->Type != EntityType::EntitySpawner) continue;
    // A null near takes in the whole map; otherwise entities failing the proximity test are left
    // out.
    if (near && !IsNearForPooling(entity->Position, *near, SpawnProximityTest)) continue;
    std::shared_ptr<Npc> definition;
    if (entity->Type == EntityType::Npc) {
      definition = npcs->GetNpcDefinition(entity->ServerId);
    } else if (statics) {
      auto spawner = std::dynamic_pointer_cast<EntitySpawnerStaticObject>(
          statics->GetStaticObjectDefinition(entity->ServerId));
      if (spawner && spawner->EntitySpawnerStaticObjectData.SpawnerType == EntitySpawnerType::Enemy) {
        // A spawner's ServerId names a static object, so the NPC's id comes from that object's
        // data, one lookup further than for a placed NPC.
        definition = npcs->GetNpcDefinition(spawner->EntitySpawnerStaticObjectData.SpawnObjectServerId);
      }
    }
    if (!definition || definition->TemplatePath.empty()) continue;
    assets.Add(definition->TemplatePath, definition);
  }
  return assets;
}

std::shared_ptr<Npc> NpcPool::FindDefinition(std::int32_t npcId) {
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  return npcs ? npcs->GetNpcDefinition(npcId) : nullptr;
}

}  // namespace varnhold
