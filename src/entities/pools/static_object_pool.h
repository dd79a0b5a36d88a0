#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/definitions/static_object.h"
#include "entities/pools/body_data.h"
#include "entities/pools/map_object_pool.h"
#include "entities/statics/static_entity.h"

namespace varnhold {

// The bodies of a map's static objects: resource nodes, work stations, portals, labels and the like,
// placed or from resource and task spawners.
class StaticObjectPool : public MapObjectPool<StaticObject, StaticObjectPool> {
 public:
  static constexpr std::int32_t SpawnProximityTest = 256;
  static constexpr std::int32_t MaxPoolAmountPerPlacement = 3;

  void Awake() override;
  void OnDestroy() override;

  std::string PooledTypes() const override { return "Static Objects"; }
  Assets GetAssetsForMap(std::int32_t mapId, std::int32_t configId) override;
  Assets GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t configId, TilePosition position) override;
  std::int32_t GetPoolAmount(const StaticObject& definition) override;
  std::string GetAssetPath(std::int32_t assetId) override;
  void OnObjectPooled(Body& body) override;
  void OnTakeFromPool(Body& body) override;
  void OnReturnToPool(Body& body) override;
  void OnDestroyPooled(Body& body) override;

  using MapObjectPool::TakeFromPool;
  using OnLoadedStatic = std::function<engine::Routine(std::shared_ptr<StaticObject>, Body*)>;
  engine::Routine TakeFromPool(std::int32_t staticObjectId, OnLoadedStatic onLoaded);

  // The request of the spawn manager: a body for the definition of the entity's StaticObjectId; onLoaded gets
  // the definition, the entity and the body (null when none could be made).
  using OnLoadedStaticEntity =
      std::function<engine::Routine(std::shared_ptr<StaticObject>, std::shared_ptr<StaticEntity>, Body*)>;
  engine::Routine TakeFromPool(std::shared_ptr<StaticEntity> entity, OnLoadedStaticEntity onLoaded);

  bool HasBodyData(const Body& body) const { return _bodyData.Has(body); }

 private:
  Assets Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near);

  BodyDataTable<StaticBodyData> _bodyData;
};

}  // namespace varnhold
