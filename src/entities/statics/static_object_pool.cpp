/*
 * Chooses which static object definitions need pooled bodies for a map configuration, and looks up
 * a single definition by id. Select walks the map's entities, reduces each one to the id of the
 * object that will stand there, and collects that object's template path together with its
 * definition.
 */
#include "entities/statics/static_object_pool.h"

#include <algorithm>
#include <optional>

#include "core/definitions/static_object_definition_manager.h"
#include "entities/statics/itask_spawn_source.h"
#include "shared/util/logger.h"
#include "world/imap_entity_source.h"

namespace varnhold {

StaticObjectPool::Assets StaticObjectPool::Select(std::int32_t mapId, std::int32_t configId,
                                                  const TilePosition* near) {
  Assets assets;
  IMapEntitySource* source = IMapEntitySource::Instance();
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  if (!source || !statics) return assets;
  for (const auto& entity : source->GetEntitiesForMap(mapId, configId)) {
    if (!entity) continue;
    const EntityType type = entity->Type;
    if (type != EntityType::StaticEntity && type != EntityType::EntitySpawner && type != EntityType::Label)
      continue;
    // Without a near position the whole map is taken; with one, entities that fail the proximity
    // test are left out.
    if (near && !IsNearForPooling(entity->Position, *near, SpawnProximityTest)) continue;
    std::optional<std::int32_t> id;
    // A spawner is pooled as what it spawns, so its own id must not reach the lookup below.
    if (type == EntityType::EntitySpawner) {
      auto spawner = std::dynamic_pointer_cast<EntitySpawnerStaticObject>(
          statics->GetStaticObjectDefinition(entity->ServerId));
      if (!spawner) continue;
      const auto& data = spawner->EntitySpawnerStaticObjectData;
      if (data.SpawnerType == EntitySpawnerType::Task) {
        if (ITaskSpawnSource* tasks = ITaskSpawnSource::Instance())
          id = tasks->GetSpawnedId(entity->ServerId);
      } else if (data.SpawnerType == EntitySpawnerType::StaticEntity) {
        id = data.SpawnObjectServerId;
      }
    } else {
      id = entity->ServerId;
    }
    // Still empty for a spawner of any other type, and for a task spawner while no task source
    // exists.
    if (!id) continue;
    std::shared_ptr<StaticObject> definition = statics->GetStaticObjectDefinition(*id);
    if (!definition || definition->TemplatePath.empty()) continue;
    assets.Add(definition->TemplatePath, definition);
  }
  return assets;
}

std::shared_ptr<StaticObject> StaticObjectPool::FindDefinition(std::int32_t staticObjectId) {
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  return statics ? statics->GetStaticObjectDefinition(staticObjectId) : nullptr;
}

}  // namespace varnhold
