#include "entities/map_change_participants.h"

#include <stdexcept>
#include <typeindex>

#include "entities/bodies/item_model_pools.h"
#include "entities/npcs/npc_pool.h"
#include "entities/players/player_pool.h"
#include "entities/statics/static_object_pool.h"
#include "entities/zones/map_collection.h"
#include "entities/zones/zone_manager.h"
#include "shared/util/logger.h"
#include "ui/maps/cinematic_manager.h"
#include "world/maps/ispawn_manager.h"

namespace varnhold {

namespace {

const std::type_index kSlots[] = {typeid(IMapChangeParticipants), typeid(IMapPools), typeid(IMapReadiness),
                                  typeid(IMapEntitySource)};

}  // namespace

void MapChangeParticipants::Awake() {
  for (const auto& slot : kSlots) engine().singletons().Set(slot, engine::Ref<engine::Component>(this));
}

void MapChangeParticipants::OnDestroy() {
  for (const auto& slot : kSlots) {
    if (engine().singletons().Get(slot).get() == this) engine().singletons().Set(slot, {});
  }
}

engine::Routine MapChangeParticipants::LoadCinematics(std::string address) {
  if (CinematicManager* cinematics = CinematicManager::Instance()) {
    auto load = cinematics->Load(std::move(address));
    co_yield load;
  }
}

void MapChangeParticipants::CleanupMountAndPetPools() {
  if (MountPool* mounts = MountPool::Instance()) mounts->CleanupPool();
  if (PetPool* pets = PetPool::Instance()) pets->CleanupPool();
}

engine::Routine MapChangeParticipants::LoadNpcPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                                                   TilePosition playerTile) {
  if (NpcPool* pool = NpcPool::Instance()) {
    auto load = pool->LoadPool(mapId, configId, lazyPool, playerTile);
    co_yield load;
  }
}

engine::Routine MapChangeParticipants::LoadStaticObjectPool(std::int32_t mapId, std::int32_t configId,
                                                            bool lazyPool, TilePosition playerTile) {
  if (StaticObjectPool* pool = StaticObjectPool::Instance()) {
    auto load = pool->LoadPool(mapId, configId, lazyPool, playerTile);
    co_yield load;
  }
}

void MapChangeParticipants::SetCurrentZoneFromPosition(engine::Vector3 position) {
  if (ZoneManager* zones = ZoneManager::Instance()) zones->SetCurrentZoneFromPosition(position);
}

float MapChangeParticipants::NpcPoolProgress() const {
  NpcPool* pool = NpcPool::Instance();
  return pool ? pool->Progress : 1;
}

float MapChangeParticipants::StaticObjectPoolProgress() const {
  StaticObjectPool* pool = StaticObjectPool::Instance();
  return pool ? pool->Progress : 1;
}

bool MapChangeParticipants::PoolsInitialized() const {
  PlayerPool* players = PlayerPool::Instance();
  NpcPool* npcs = NpcPool::Instance();
  StaticObjectPool* statics = StaticObjectPool::Instance();
  return (!players || players->PoolInitialized) && (!npcs || npcs->PoolInitialized) &&
         (!statics || statics->PoolInitialized);
}

bool MapChangeParticipants::EntitiesInSafePositions() const {
  return ISpawnManager::AllEntitiesInSafePositions();
}

std::vector<std::shared_ptr<MapEntityDefinition>> MapChangeParticipants::GetEntitiesForMap(
    std::int32_t mapId, std::int32_t configId) {
  MapCollection* maps = MapCollection::Instance();
  if (!maps) return {};
  try {
    return maps->GetEntitiesForMap(mapId, configId);
  } catch (const std::out_of_range& error) {
    Logger::Instance().LogError(std::string("No map entities: ") + error.what());
    return {};
  }
}

}  // namespace varnhold
