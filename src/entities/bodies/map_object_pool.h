#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "entities/bodies/pool_instances.h"
#include "shared/map/tile_position.h"
#include "shared/util/logger.h"

namespace varnhold {

// Whether a map entity lies near a position for the selection of map 0: both doubled (half tiles), the
// squared distance formed in single precision, as the server does; out-of-range coordinates are far.
inline bool IsNearForPooling(TilePosition entity, TilePosition position, std::int32_t proximity) {
  const float dx = static_cast<float>(entity.X) * 2.0f - static_cast<float>(position.X) * 2.0f;
  const float dz = static_cast<float>(entity.Z) * 2.0f - static_cast<float>(position.Z) * 2.0f;
  const float limit = static_cast<float>(proximity) * static_cast<float>(proximity);
  return dx * dx + dz * dz <= limit;
}

// Template path to the definitions that use it, one entry per map entity, in order of first appearance.
template <class TDef>
class AssetsByTemplate {
 public:
  using Definitions = std::vector<std::shared_ptr<TDef>>;

  void Add(const std::string& path, std::shared_ptr<TDef> definition) {
    auto [it, inserted] = _index.try_emplace(path, _entries.size());
    if (inserted) _entries.push_back({path, {}});
    _entries[it->second].second.push_back(std::move(definition));
  }
  bool Contains(const std::string& path) const { return _index.contains(path); }
  const Definitions* Find(const std::string& path) const {
    auto it = _index.find(path);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  const std::vector<std::pair<std::string, Definitions>>& Entries() const { return _entries; }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

 private:
  std::vector<std::pair<std::string, Definitions>> _entries;
  std::unordered_map<std::string, std::size_t> _index;
};

// The bodies of what a map places in the world, keyed by template path: every definition that uses a
// template shares its queue of bodies. Each map load works out which templates the map uses (on map 0
// only those near the player), drops the bodies and templates no longer needed and, unless lazy, loads
// what is missing and makes up to 10 bodies per template before the map's entities spawn. Each concrete
// pool is the scene singleton TSelf. Main thread only.
template <class TDef, class TSelf>
class MapObjectPool : public SceneSingleton<TSelf> {
 public:
  using Body = engine::SceneObject;
  using OnLoaded = std::function<engine::Routine(Body*)>;
  using Assets = AssetsByTemplate<TDef>;

  static constexpr float PROGRESS_WEIGHT = 0.3f;
  // Bodies made for one template by a load, whatever its definitions ask for.
  static constexpr std::int32_t MaxBodiesPerTemplate = 10;

  float Progress = 0;
  bool PoolInitialized = false;

  void Awake() override {
    SceneSingleton<TSelf>::Awake();
    _pool.clear();
    _outOfPool.clear();
    _templates.ReleaseAll();
    _currentMapId = -1;
    _configId = -1;
  }
  void OnDestroy() override { Unload(); }

  virtual std::string PooledTypes() const = 0;
  virtual Assets GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t configId,
                                         TilePosition position) = 0;
  virtual Assets GetAssetsForMap(std::int32_t mapId, std::int32_t configId) = 0;
  virtual std::int32_t GetPoolAmount(const TDef& definition) = 0;
  virtual std::string GetAssetPath(std::int32_t assetId) = 0;
  virtual void OnReturnToPool(Body& body) = 0;
  virtual void OnObjectPooled(Body& body) = 0;
  virtual void OnDestroyPooled(Body& body) = 0;
  virtual void OnTakeFromPool(Body& body) = 0;

  engine::Routine LoadPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                           TilePosition playerPosition) {
    engine::Ref<engine::Component> self(this);
    Progress = 0;
    PoolInitialized = false;
    if (mapId != _currentMapId || configId != _configId || !_allAssetsForMap) {
      _allAssetsForMap = std::make_shared<Assets>(GetAssetsForMap(mapId, configId));
    }
    if (mapId == 0) {
      _filteredAssets = std::make_shared<Assets>(GetFilteredAssetsForMap(0, configId, playerPosition));
    } else {
      _filteredAssets = _allAssetsForMap;
    }
    CleanupPool();
    _currentMapId = mapId;
    _configId = configId;
    if (lazyPool) {
      PoolInitialized = true;
      Progress = 1;
      co_return;
    }
    std::vector<std::string> toLoad;
    for (const auto& [path, definitions] : _filteredAssets->Entries()) {
      if (!_templates.Holds(path)) toLoad.push_back(path);
    }
    if (toLoad.empty()) {
      Progress = 1;
      PoolInitialized = true;
      co_return;
    }
    auto selection = _filteredAssets;
    auto load = _templates.LoadAll(std::move(toLoad), self, PooledTypes(), &Progress,
                                   [this, selection](const std::string& path, const TemplateHandle& handle) {
                                     OnLoadedForMap(handle, path, *selection);
                                   });
    co_yield load;
    if (!self) co_return;
    Progress = 1;
    PoolInitialized = true;
  }

  // The caller starts this routine; onLoaded runs to its end as the last step, with a body or null when
  // the template path is empty or does not load.
  engine::Routine TakeFromPool(std::string templatePath, OnLoaded onLoaded) {
    engine::Ref<engine::Component> self(this);
    if (auto it = _pool.find(templatePath); it != _pool.end()) {
      while (!it->second.empty()) {
        engine::Ref<Body> body = it->second.front();
        it->second.pop_front();
        if (!body) continue;  // destroyed behind the pool's back
        HandOut(*body, templatePath);
        auto next = Continue(onLoaded, body.get());
        co_yield next;
        co_return;
      }
    }
    if (templatePath.empty()) {
      auto none = Continue(onLoaded, nullptr);
      co_yield none;
      co_return;
    }
    auto load = _templates.LoadForRequest(templatePath, self, [this] { return PoolInitialized; });
    co_yield load;
    engine::PrefabAsset* prefab = self ? _templates.Template(templatePath) : nullptr;
    if (!prefab) {
      auto none = Continue(onLoaded, nullptr);
      co_yield none;
      co_return;
    }
    Body& body = MakeBody(*prefab);
    OnObjectPooled(body);
    HandOut(body, templatePath);
    auto next = Continue(onLoaded, &body);
    co_yield next;
  }

  // Gives a body back under the template of definition assetId. A body whose template has left the
  // selection while it was in use is destroyed now, and the template goes with its last body.
  void ReturnToPool(Body* body, std::int32_t assetId) {
    if (!body || body->IsDestroyed()) {
      Logger::Instance().LogWarn("A destroyed body was returned to the " + PooledTypes() + " pool");
      return;
    }
    OnReturnToPool(*body);
    std::string path = GetAssetPath(assetId);
    if (_retired.contains(path)) {
      auto out = _outOfPool.find(path);
      if (out != _outOfPool.end() && out->second.erase(body) > 0) {
        DestroyPooled(*body);
        if (out->second.empty()) Retire(path);
        return;
      }
    }
    std::deque<engine::Ref<Body>>& queue = _pool[path];
    if (auto out = _outOfPool.find(path); out != _outOfPool.end()) out->second.erase(body);
    queue.emplace_back(body);
  }

  // Whether the template of definition assetId is one of the current map's (the whole map).
  bool HasPooled(std::int32_t assetId) {
    return _allAssetsForMap && _allAssetsForMap->Contains(GetAssetPath(assetId));
  }

  void DestroyPooled(Body& body) {
    OnDestroyPooled(body);
    engine::Destroy(&body);
  }

  void Unload() {
    for (auto& [path, queue] : _pool) {
      for (auto& body : queue) {
        if (body) DestroyPooled(*body);
      }
    }
    _pool.clear();
    for (auto& [path, bodies] : _outOfPool) {
      for (auto& [raw, body] : bodies) {
        if (body) DestroyPooled(*body);
      }
    }
    _outOfPool.clear();
    _templates.ReleaseAll();
    _retired.clear();
    _filteredAssets.reset();
    _allAssetsForMap.reset();
  }

  // Keeps what the selection uses; idle bodies of other templates go, and so do their templates. Bodies
  // in use keep their template until they come back (ReturnToPool then destroys them).
  virtual void CleanupPool() {
    std::unordered_set<std::string> keep;
    auto inSelection = [this](const std::string& path) {
      return _filteredAssets && _filteredAssets->Contains(path);
    };
    for (auto it = _pool.begin(); it != _pool.end();) {
      if (inSelection(it->first)) {
        if (std::any_of(it->second.begin(), it->second.end(),
                        [](const auto& b) { return static_cast<bool>(b); })) {
          keep.insert(it->first);
        }
        ++it;
        continue;
      }
      for (auto& body : it->second) {
        if (body) DestroyPooled(*body);
      }
      it = _pool.erase(it);
    }
    _retired.clear();
    for (auto it = _outOfPool.begin(); it != _outOfPool.end();) {
      std::erase_if(it->second, [](const auto& entry) { return !entry.second; });
      if (!it->second.empty()) {
        keep.insert(it->first);
        if (!inSelection(it->first)) _retired.insert(it->first);
        ++it;
      } else if (inSelection(it->first)) {
        ++it;
      } else {
        it = _outOfPool.erase(it);
      }
    }
    _templates.ReleaseAllBut([&keep](const std::string& path) { return keep.contains(path); });
  }

  // Inspection for the loading screens and tests.
  std::int32_t CurrentMapId() const { return _currentMapId; }
  std::int32_t ConfigId() const { return _configId; }
  const Assets* FilteredAssets() const { return _filteredAssets.get(); }
  const Assets* AllAssetsForMap() const { return _allAssetsForMap.get(); }
  std::size_t IdleCount(const std::string& path) const {
    auto it = _pool.find(path);
    return it == _pool.end() ? 0 : it->second.size();
  }
  std::size_t HandedOutCount(const std::string& path) const {
    auto it = _outOfPool.find(path);
    return it == _outOfPool.end() ? 0 : it->second.size();
  }
  bool HoldsTemplate(const std::string& path) const { return _templates.Holds(path); }

 protected:
  // A body for a definition's template; onLoaded gets the definition and the body (null when the
  // definition has no template or it does not load).
  using OnLoadedDefinition = std::function<engine::Routine(std::shared_ptr<TDef>, Body*)>;
  engine::Routine TakeForDefinition(std::shared_ptr<TDef> definition, OnLoadedDefinition onLoaded) {
    std::string path = definition ? definition->TemplatePath : std::string();
    auto take = TakeFromPool(path, [definition, onLoaded](Body* body) -> engine::Routine {
      if (!onLoaded) return engine::Routine();
      return onLoaded(definition, body);
    });
    co_yield take;
  }

 private:
  static engine::Routine Continue(const OnLoaded& onLoaded, Body* body) {
    if (onLoaded) return onLoaded(body);
    return engine::Routine();
  }

  Body& MakeBody(const engine::PrefabAsset& prefab) {
    Body& body = PoolInstances::Instantiate(prefab, *this);
    body.name = prefab.name;
    return body;
  }

  void HandOut(Body& body, const std::string& path) {
    _outOfPool[path].emplace(&body, engine::Ref<Body>(body));
    OnTakeFromPool(body);
  }

  void OnLoadedForMap(const TemplateHandle& handle, const std::string& path, const Assets& selection) {
    engine::PrefabAsset* prefab = _templates.Store(path, handle);  // a request may have loaded it meanwhile
    if (!prefab) return;
    std::deque<engine::Ref<Body>>& queue = _pool[path];
    _outOfPool[path];
    std::int32_t wanted = 0;
    if (const auto* definitions = selection.Find(path)) {
      for (const auto& definition : *definitions) {
        if (definition) wanted += GetPoolAmount(*definition);
      }
    }
    const std::int32_t n = std::min(MaxBodiesPerTemplate, wanted);
    for (std::int32_t i = 0; i < n; ++i) {
      Body& body = MakeBody(*prefab);
      queue.emplace_back(body);
      OnObjectPooled(body);
    }
  }

  // The last body of a template that left the selection has gone: so does the template.
  void Retire(const std::string& path) {
    _retired.erase(path);
    _outOfPool.erase(path);
    if (!_pool.contains(path)) _templates.Release(path);
  }

  std::unordered_map<std::string, std::deque<engine::Ref<Body>>> _pool;
  std::unordered_map<std::string, std::unordered_map<Body*, engine::Ref<Body>>> _outOfPool;
  TemplateCache _templates;
  // Templates outside the selection that still have bodies in use.
  std::unordered_set<std::string> _retired;
  std::shared_ptr<Assets> _filteredAssets;
  std::shared_ptr<Assets> _allAssetsForMap;
  std::int32_t _currentMapId = -1;
  std::int32_t _configId = -1;
};

}  // namespace varnhold
