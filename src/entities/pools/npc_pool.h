#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/definitions/npc.h"
#include "entities/characters/npc_entity.h"
#include "entities/pools/body_data.h"
#include "entities/pools/map_object_pool.h"

namespace varnhold {

// The bodies of a map's NPCs: enemies (placed and from enemy spawners), merchants, quest givers and the
// other service NPCs.
class NpcPool : public MapObjectPool<Npc, NpcPool> {
 public:
  // The nearness radius of the selection on map 0, in half tiles (128 tiles).
  static constexpr std::int32_t SpawnProximityTest = 256;
  // Bodies that one placement asks for at most.
  static constexpr std::int32_t MaxPoolAmountPerPlacement = 3;

  void Awake() override;
  void OnDestroy() override;

  std::string PooledTypes() const override { return "NPCs"; }
  Assets GetAssetsForMap(std::int32_t mapId, std::int32_t configId) override;
  Assets GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t configId, TilePosition position) override;
  std::int32_t GetPoolAmount(const Npc& definition) override;
  std::string GetAssetPath(std::int32_t assetId) override;
  void OnObjectPooled(Body& body) override;
  void OnTakeFromPool(Body& body) override;
  void OnReturnToPool(Body& body) override;
  void OnDestroyPooled(Body& body) override;

  using MapObjectPool::TakeFromPool;
  // A body for the NPC definition npcId names; onLoaded gets the definition and the body (null when
  // none could be made).
  using OnLoadedNpc = std::function<engine::Routine(std::shared_ptr<Npc>, Body*)>;
  engine::Routine TakeFromPool(std::int32_t npcId, OnLoadedNpc onLoaded);

  // The request of the spawn manager: a body for the definition of the entity's NpcId; onLoaded gets
  // the definition, the entity and the body (null when none could be made).
  using OnLoadedNpcEntity =
      std::function<engine::Routine(std::shared_ptr<Npc>, std::shared_ptr<NpcEntity>, Body*)>;
  engine::Routine TakeFromPool(std::shared_ptr<NpcEntity> entity, OnLoadedNpcEntity onLoaded);

  bool HasBodyData(const Body& body) const { return _bodyData.Has(body); }

 private:
  Assets Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near);

  BodyDataTable<NpcBodyData> _bodyData;
};

}  // namespace varnhold
