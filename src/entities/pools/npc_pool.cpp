/*
 * Picks the body templates that a map's NPCs need and hands out pooled bodies for single NPCs.
 * Both map queries run through Select, which turns placements and enemy spawners into definitions
 * filed under their template path. Both TakeFromPool overloads look up one definition and leave
 * the rest to TakeForDefinition of the base, while the pool hooks keep _bodyData in step with each
 * body.
 */
#include "entities/pools/npc_pool.h"

#include <algorithm>

#include "core/assets/pool_unloaders.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/scenes/loading_progress.h"
#include "shared/util/logger.h"
#include "world/imap_entity_source.h"

namespace varnhold {

void NpcPool::Awake() {
  MapObjectPool::Awake();
  // A pool that is not the current instance stops here, so it does not register its own progress
  // and unload callbacks beside those of the live one.
  if (Instance() != this) return;
  _bodyData.Clear();
  LoadingProgress::Register(
      LoadingProgress::NpcPool, *this, [this] { return Progress; }, [this] { Progress = 0; });
  PoolUnloaders::Register(PoolUnloaders::NpcPool, *this, [this] { Unload(); });
}

void NpcPool::OnDestroy() {
  // The registered callbacks capture this, so they have to be withdrawn before the object is gone.
  LoadingProgress::Unregister(LoadingProgress::NpcPool, *this);
  PoolUnloaders::Unregister(PoolUnloaders::NpcPool, *this);
  MapObjectPool::OnDestroy();
  _bodyData.Clear();
}

NpcPool::Assets NpcPool::GetAssetsForMap(std::int32_t mapId, std::int32_t configId) {
  return Select(mapId, configId, nullptr);
}

NpcPool::Assets NpcPool::GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t configId,
                                                 TilePosition position) {
  return Select(mapId, configId, &position);
}

NpcPool::Assets NpcPool::Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near) {
  Assets assets;
  IMapEntitySource* source = IMapEntitySource::Instance();
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  if (!source || !npcs) return assets;
  // Missing static definitions cost only the spawner bodies; directly placed NPCs are still
  // selected.
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  for (const auto& entity : source->GetEntitiesForMap(mapId, configId)) {
    if (!entity) continue;
    if (entity->Type != EntityType::Npc && entity->Type != EntityType::EntitySpawner) continue;
    if (near && !IsNearForPooling(entity->Position, *near, SpawnProximityTest)) continue;
    std::shared_ptr<Npc> definition;
    if (entity->Type == EntityType::Npc) {
      definition = npcs->GetNpcDefinition(entity->ServerId);
    } else if (statics) {
      // A spawner's ServerId names a static object, not an NPC: a spawner with ServerId 40 and
      // SpawnObjectServerId 7 gives NPC definition 7. Spawners of another type leave the
      // definition null and are dropped below.
      auto spawner = std::dynamic_pointer_cast<EntitySpawnerStaticObject>(
          statics->GetStaticObjectDefinition(entity->ServerId));
      if (spawner && spawner->EntitySpawnerStaticObjectData.SpawnerType == EntitySpawnerType::Enemy) {
        definition = npcs->GetNpcDefinition(spawner->EntitySpawnerStaticObjectData.SpawnObjectServerId);
      }
    }
    if (!definition || definition->TemplatePath.empty()) continue;
    assets.Add(definition->TemplatePath, definition);
  }
  return assets;
}

std::int32_t NpcPool::GetPoolAmount(const Npc& definition) {
  // A PoolAmount of 5 gives 3 and one of 2 stays 2; there is no lower bound, so 0 passes through.
  return std::min(definition.PoolAmount, MaxPoolAmountPerPlacement);
}

std::string NpcPool::GetAssetPath(std::int32_t assetId) {
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  if (!npcs) return {};
  auto definition = npcs->GetNpcDefinition(assetId);
  return definition ? definition->TemplatePath : std::string();
}

void NpcPool::OnObjectPooled(Body& body) { _bodyData.Make(body); }

void NpcPool::OnTakeFromPool(Body& body) { _bodyData.Enable(body); }

void NpcPool::OnReturnToPool(Body& body) { _bodyData.Disable(body); }

void NpcPool::OnDestroyPooled(Body& body) { _bodyData.Remove(body); }

engine::Routine NpcPool::TakeFromPool(std::int32_t npcId, OnLoadedNpc onLoaded) {
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  return TakeForDefinition(npcs ? npcs->GetNpcDefinition(npcId) : nullptr, std::move(onLoaded));
}

engine::Routine NpcPool::TakeFromPool(std::shared_ptr<NpcEntity> entity, OnLoadedNpcEntity onLoaded) {
  // This path returns an empty routine without calling onLoaded, so a caller must not count on the
  // callback to learn of it.
  if (!entity) {
    Logger::Instance().LogError("A body was asked of the NpcPool for no entity");
    return engine::Routine();
  }
  NpcDefinitionManager* definitions = NpcDefinitionManager::Instance();
  auto definition = definitions ? definitions->GetNpcDefinition(entity->NpcId) : nullptr;
  // The capture shares ownership of the entity, so it stays alive for as long as the callback
  // does.
  return TakeForDefinition(definition, [entity, onLoaded](std::shared_ptr<Npc> d, Body* body) {
    return onLoaded ? onLoaded(std::move(d), entity, body) : engine::Routine();
  });
}

}  // namespace varnhold
