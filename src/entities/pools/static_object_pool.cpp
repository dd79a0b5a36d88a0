/*
 * Picks the body templates that a map's static objects need and hands out pooled bodies for single
 * objects. Select serves both map queries: it reduces each placement to one static-object id,
 * looking through spawners to the object they spawn, and files the definition under its template
 * path. Taking a body resolves one definition and passes it to TakeForDefinition of the base.
 * Awake registers the progress and unload callbacks, and OnDestroy withdraws them.
 */
#include "entities/pools/static_object_pool.h"

#include <algorithm>
#include <optional>

#include "core/assets/pool_unloaders.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/scenes/loading_progress.h"
#include "entities/pools/itask_spawn_source.h"
#include "shared/util/logger.h"
#include "world/imap_entity_source.h"

namespace varnhold {

void StaticObjectPool::Awake() {
  MapObjectPool::Awake();
  // Only the current instance goes on; another copy would otherwise register callbacks that report
  // its own progress and unload its own bodies.
  if (Instance() != this) return;
  _bodyData.Clear();
  LoadingProgress::Register(
      LoadingProgress::StaticObjectPool, *this, [this] { return Progress; }, [this] { Progress = 0; });
  PoolUnloaders::Register(PoolUnloaders::StaticObjectPool, *this, [this] { Unload(); });
}

void StaticObjectPool::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::StaticObjectPool, *this);
  PoolUnloaders::Unregister(PoolUnloaders::StaticObjectPool, *this);
  MapObjectPool::OnDestroy();
  // The table is emptied after the base teardown, so a destroy hook that runs during it still
  // finds the entry of its body.
  _bodyData.Clear();
}

StaticObjectPool::Assets StaticObjectPool::GetAssetsForMap(std::int32_t mapId, std::int32_t configId) {
  return Select(mapId, configId, nullptr);
}

StaticObjectPool::Assets StaticObjectPool::GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t configId,
                                                                   TilePosition position) {
  // Select uses the pointer only while it runs, so the address of this by-value parameter is
  // enough. It must not be stored there.
  return Select(mapId, configId, &position);
}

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
    // The distance is taken from the placement itself, so a spawner counts by where it stands,
    // whatever it spawns.
    if (near && !IsNearForPooling(entity->Position, *near, SpawnProximityTest)) continue;
    // An optional keeps "nothing to pool" apart from every id value, 0 included.
    std::optional<std::int32_t> id;
    if (type == EntityType::EntitySpawner) {
      auto spawner = std::dynamic_pointer_cast<EntitySpawnerStaticObject>(
          statics->GetStaticObjectDefinition(entity->ServerId));
      if (!spawner) continue;
      const auto& data = spawner->EntitySpawnerStaticObjectData;
      // The spawned object of a task spawner is not read from its definition but asked of the task
      // source: if the source records 85 for spawner 12, definition 85 is pooled. Without a
      // source, or for a spawner of another type such as Enemy, the id stays empty and the
      // placement is skipped.
      if (data.SpawnerType == EntitySpawnerType::Task) {
        if (ITaskSpawnSource* tasks = ITaskSpawnSource::Instance())
          id = tasks->GetSpawnedId(entity->ServerId);
      } else if (data.SpawnerType == EntitySpawnerType::StaticEntity) {
        id = data.SpawnObjectServerId;
      }
    } else {
      // Placed objects and labels carry the id of their own definition.
      id = entity->ServerId;
    }
    if (!id) continue;
    std::shared_ptr<StaticObject> definition = statics->GetStaticObjectDefinition(*id);
    if (!definition || definition->TemplatePath.empty()) continue;
    // This runs once per placement, so an object placed four times is added four times under the
    // same path.
    assets.Add(definition->TemplatePath, definition);
  }
  return assets;
}

std::int32_t StaticObjectPool::GetPoolAmount(const StaticObject& definition) {
  // The cap works only downwards: 10 becomes 3, while 1 stays 1.
  return std::min(definition.PoolAmount, MaxPoolAmountPerPlacement);
}

std::string StaticObjectPool::GetAssetPath(std::int32_t assetId) {
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  if (!statics) return {};
  auto definition = statics->GetStaticObjectDefinition(assetId);
  return definition ? definition->TemplatePath : std::string();
}

// The four hooks follow a body's life: its record is made once here, switched on and off with each
// take and return, and removed when the body is destroyed.
void StaticObjectPool::OnObjectPooled(Body& body) { _bodyData.Make(body); }

void StaticObjectPool::OnTakeFromPool(Body& body) { _bodyData.Enable(body); }

void StaticObjectPool::OnReturnToPool(Body& body) { _bodyData.Disable(body); }

void StaticObjectPool::OnDestroyPooled(Body& body) { _bodyData.Remove(body); }

engine::Routine StaticObjectPool::TakeFromPool(std::int32_t staticObjectId, OnLoadedStatic onLoaded) {
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  // A missing manager is treated like an unknown id: the null definition goes on to
  // TakeForDefinition instead of ending the request here.
  return TakeForDefinition(statics ? statics->GetStaticObjectDefinition(staticObjectId) : nullptr,
                           std::move(onLoaded));
}

engine::Routine StaticObjectPool::TakeFromPool(std::shared_ptr<StaticEntity> entity,
                                               OnLoadedStaticEntity onLoaded) {
  if (!entity) {
    Logger::Instance().LogError("A body was asked of the StaticObjectPool for no entity");
    return engine::Routine();
  }
  StaticObjectDefinitionManager* definitions = StaticObjectDefinitionManager::Instance();
  auto definition = definitions ? definitions->GetStaticObjectDefinition(entity->StaticObjectId) : nullptr;
  // The adapter puts the entity between the definition and the body for the caller's callback. Its
  // shared pointer keeps the entity alive until the callback is released, and an empty onLoaded
  // gives an empty routine.
  return TakeForDefinition(definition, [entity, onLoaded](std::shared_ptr<StaticObject> d, Body* body) {
    return onLoaded ? onLoaded(std::move(d), entity, body) : engine::Routine();
  });
}

}  // namespace varnhold
