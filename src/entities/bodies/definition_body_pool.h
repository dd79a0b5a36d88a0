#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/assets/pool_unloaders.h"
#include "core/scenes/loading_progress.h"
#include "engine/routine.h"
#include "entities/bodies/body_data.h"
#include "entities/bodies/map_object_pool.h"
#include "shared/util/logger.h"

namespace varnhold {

// A map pool whose bodies belong to entities of one definition kind (NPCs, static objects): what the two
// share. TSelf names itself to the loading bar and the unloaders (`PoolName`), finds a definition by id
// (`FindDefinition`), names the definition of an entity (`DefinitionIdOf`) and picks the map's
// definitions (`Select`); each body's sleeping parts are a TBodyData.
template <class TDef, class TEntity, class TBodyData, class TSelf>
class DefinitionBodyPool : public MapObjectPool<TDef, TSelf> {
  using Base = MapObjectPool<TDef, TSelf>;

 public:
  using Body = typename Base::Body;
  using Assets = typename Base::Assets;
  using OnLoadedDefinition = typename Base::OnLoadedDefinition;
  // The request of the spawn manager: onLoaded also gets the entity the body is for.
  using OnLoadedEntity =
      std::function<engine::Routine(std::shared_ptr<TDef>, std::shared_ptr<TEntity>, Body*)>;

  // The nearness radius of the selection on map 0, in half tiles (128 tiles).
  static constexpr std::int32_t SpawnProximityTest = 256;
  // Bodies that one placement asks for at most.
  static constexpr std::int32_t MaxPoolAmountPerPlacement = 3;

  void Awake() override {
    Base::Awake();
    if (Base::Instance() != this) return;
    _bodyData.Clear();
    LoadingProgress::Register(
        TSelf::PoolName, *this, [this] { return this->Progress; }, [this] { this->Progress = 0; });
    PoolUnloaders::Register(TSelf::PoolName, *this, [this] { this->Unload(); });
  }

  void OnDestroy() override {
    LoadingProgress::Unregister(TSelf::PoolName, *this);
    PoolUnloaders::Unregister(TSelf::PoolName, *this);
    Base::OnDestroy();
    _bodyData.Clear();
  }

  Assets GetAssetsForMap(std::int32_t mapId, std::int32_t configId) override {
    return Select(mapId, configId, nullptr);
  }
  Assets GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t configId, TilePosition position) override {
    return Select(mapId, configId, &position);
  }
  std::int32_t GetPoolAmount(const TDef& definition) override {
    return std::min(definition.PoolAmount, MaxPoolAmountPerPlacement);
  }
  std::string GetAssetPath(std::int32_t assetId) override {
    auto definition = TSelf::FindDefinition(assetId);
    return definition ? definition->TemplatePath : std::string();
  }
  void OnObjectPooled(Body& body) override { _bodyData.Make(body); }
  void OnTakeFromPool(Body& body) override { _bodyData.Enable(body); }
  void OnReturnToPool(Body& body) override { _bodyData.Disable(body); }
  void OnDestroyPooled(Body& body) override { _bodyData.Remove(body); }

  using Base::TakeFromPool;
  engine::Routine TakeFromPool(std::int32_t definitionId, OnLoadedDefinition onLoaded) {
    return this->TakeForDefinition(TSelf::FindDefinition(definitionId), std::move(onLoaded));
  }
  engine::Routine TakeFromPool(std::shared_ptr<TEntity> entity, OnLoadedEntity onLoaded) {
    if (!entity) {
      Logger::Instance().LogError("A body was asked of the " + std::string(TSelf::PoolName) +
                                  " for no entity");
      return engine::Routine();
    }
    auto definition = TSelf::FindDefinition(TSelf::DefinitionIdOf(*entity));
    return this->TakeForDefinition(definition, [entity, onLoaded](std::shared_ptr<TDef> d, Body* body) {
      return onLoaded ? onLoaded(std::move(d), entity, body) : engine::Routine();
    });
  }

  bool HasBodyData(const Body& body) const { return _bodyData.Has(body); }

 protected:
  // The definitions of the map's entities this pool makes bodies for, near `near` when given.
  virtual Assets Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near) = 0;

 private:
  BodyDataTable<TBodyData> _bodyData;
};

}  // namespace varnhold
