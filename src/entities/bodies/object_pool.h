#pragma once

#include <algorithm>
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
#include "shared/util/logger.h"

namespace varnhold {

// Hands out ready-made copies of templates by key (a mount model by mount item id, an item model by its
// template path) and takes them back under the same key; idle copies wait below the world, switched off.
// Each concrete pool is the scene singleton TSelf. Eager pools load every template and make SpawnAmount
// copies per key in LoadPool; lazy ones make every copy on first demand. Main thread only.
//
// TValue is the component that stands for a copy (a class or an interface that the copy's component
// implements); the copy itself is the scene object that carries it.
template <class TKey, class TValue, class TSelf>
class ObjectPool : public SceneSingleton<TSelf> {
 public:
  using OnLoaded = std::function<engine::Routine(TValue*)>;
  // Template path with the keys that use it, in order of first appearance.
  using TemplateKeys = std::vector<std::pair<std::string, std::vector<TKey>>>;

  static constexpr float PROGRESS_WEIGHT = 0.05f;

  float Progress = 0;
  std::int32_t SpawnAmount = 10;
  bool PoolInitialized = false;

  void Awake() override {
    SceneSingleton<TSelf>::Awake();
    _pool.clear();
    _outOfPool.clear();
    _templates.ReleaseAll();
    _spawnPosition = PoolInstances::SpawnPosition;
  }
  void OnDestroy() override { Unload(); }

  virtual bool LazyLoad() const { return false; }
  virtual TemplateKeys GetTemplatesToPool() = 0;
  virtual void OnAddToPool(TValue* value) = 0;
  virtual void OnTakeFromPool(TValue* value, const TKey& key) = 0;
  virtual std::string GetTemplatePath(const TKey& key) = 0;
  virtual std::string PooledTypes() const = 0;

  engine::Routine LoadPool() {
    engine::Ref<engine::Component> self(this);
    Progress = 0;
    if (PoolInitialized) {
      for (auto& [key, list] : _outOfPool) {
        auto copy = list;
        for (const PooledCopy& i : copy) {
          if (i.component) ReturnToPool(i.value, key);
        }
      }
      Progress = 1;
      co_return;
    }
    PoolInitialized = false;
    Unload();
    if (LazyLoad()) {
      Progress = 1;
      PoolInitialized = true;
      co_return;
    }
    TemplateKeys byPath = GetTemplatesToPool();
    if (byPath.empty()) {
      Progress = 1;
      PoolInitialized = true;
      co_return;
    }
    std::vector<std::string> paths;
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < byPath.size(); ++i) {
      paths.push_back(byPath[i].first);
      byName.emplace(FileNameWithoutExtension(byPath[i].first), i);
    }
    auto keysOf = std::make_shared<TemplateKeys>(std::move(byPath));
    auto load = _templates.LoadAll(std::move(paths), self, PooledTypes(), &Progress,
                                   [this, keysOf, byName](const std::string&, const TemplateHandle& handle) {
                                     OnEagerLoaded(handle, *keysOf, byName);
                                   });
    co_yield load;
    if (!self) co_return;
    Progress = 1;
    PoolInitialized = true;
  }

  // The caller starts this routine on a component of its own; onLoaded runs to its end as the last step,
  // with the copy or null when the key's template cannot be loaded.
  engine::Routine TakeFromPool(TKey key, OnLoaded onLoaded) {
    engine::Ref<engine::Component> self(this);
    if (auto it = _pool.find(key); it != _pool.end()) {
      while (!it->second.empty()) {
        PooledCopy instance = it->second.front();
        it->second.pop_front();
        if (!instance.component) continue;  // destroyed behind the pool's back
        HandOut(instance, key);
        auto next = Continue(onLoaded, instance.value);
        co_yield next;
        co_return;
      }
    }
    std::string path = GetTemplatePath(key);
    auto load = _templates.LoadForRequest(path, self, [this] { return PoolInitialized; });
    co_yield load;
    engine::PrefabAsset* prefab = self ? _templates.Template(path) : nullptr;
    if (!prefab) {
      auto none = Continue(onLoaded, nullptr);
      co_yield none;
      co_return;
    }
    engine::SceneObject& copy = PoolInstances::Instantiate(*prefab, *this);
    TValue* value = copy.GetComponent<TValue>();
    if (!value) {
      Logger::Instance().LogError("Template '" + path + "' has no component the " + PooledTypes() +
                                  " pool hands out");
      engine::Destroy(&copy);
      auto none = Continue(onLoaded, nullptr);
      co_yield none;
      co_return;
    }
    PooledCopy instance{engine::Ref<engine::Component>(PoolInstances::AsComponent(value)), value};
    HandOut(instance, key);
    auto next = Continue(onLoaded, value);
    co_yield next;
  }

  // Gives a copy back under the key it was taken under; it goes back under the pool, switched off.
  void ReturnToPool(TValue* value, const TKey& key) {
    engine::Component* component = value ? PoolInstances::AsComponent(value) : nullptr;
    if (!component || component->IsDestroyed()) {
      Logger::Instance().LogWarn("A destroyed instance was returned to the " + PooledTypes() + " pool");
      return;
    }
    engine::SceneObject& object = component->object();
    object.SetParent(&this->object(), true);
    component->SetEnabled(false);
    OnAddToPool(value);
    object.transform().SetPosition(_spawnPosition);
    std::deque<PooledCopy>& queue = _pool[key];
    if (auto it = _outOfPool.find(key); it != _outOfPool.end()) {
      auto& list = it->second;
      auto found = std::find_if(list.rbegin(), list.rend(), [component](const PooledCopy& i) {
        return i.component.RawPointer() == component;
      });
      if (found != list.rend()) list.erase(std::next(found).base());
    }
    queue.push_back({engine::Ref<engine::Component>(component), value});
  }

  // Drops the idle copies; handed-out ones stay, and so does the template of a key ever handed out.
  void CleanupPool() {
    if (_pool.empty()) return;
    for (auto& [key, queue] : _pool) {
      std::string path = GetTemplatePath(key);
      if (!_outOfPool.contains(key)) _templates.Release(path);
      for (const PooledCopy& i : queue) DestroyInstance(i);
    }
    _pool.clear();
  }

  void Unload() {
    for (auto& [key, queue] : _pool) {
      for (const PooledCopy& i : queue) DestroyInstance(i);
    }
    _pool.clear();
    for (auto& [key, list] : _outOfPool) {
      for (const PooledCopy& i : list) DestroyInstance(i);
    }
    _outOfPool.clear();
    _templates.ReleaseAll();
  }

  // Inspection for the loading screens and tests.
  std::size_t IdleCount(const TKey& key) const {
    auto it = _pool.find(key);
    return it == _pool.end() ? 0 : it->second.size();
  }
  std::size_t HandedOutCount(const TKey& key) const {
    auto it = _outOfPool.find(key);
    return it == _outOfPool.end() ? 0 : it->second.size();
  }
  bool HasHandedOutList(const TKey& key) const { return _outOfPool.contains(key); }
  bool HoldsTemplate(const std::string& path) const { return _templates.Holds(path); }

 protected:
  struct PooledCopy {
    engine::Ref<engine::Component> component;
    TValue* value = nullptr;
  };

 private:
  struct KeyHash {
    std::size_t operator()(const TKey& k) const noexcept { return std::hash<TKey>()(k); }
  };

  static engine::Routine Continue(const OnLoaded& onLoaded, TValue* value) {
    if (onLoaded) return onLoaded(value);
    return engine::Routine();
  }

  static std::string FileNameWithoutExtension(const std::string& path) {
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
  }

  void OnEagerLoaded(const TemplateHandle& handle, const TemplateKeys& keysOf,
                     const std::unordered_map<std::string, std::size_t>& byName) {
    engine::PrefabAsset* prefab = PoolInstances::TemplateOf(handle);
    if (!prefab) {
      handle->Release();
      return;
    }
    auto match = byName.find(prefab->name);
    if (match == byName.end()) {
      // The template is matched back to its path by its name; one that matches none cannot be keyed.
      Logger::Instance().LogError("Loaded template '" + prefab->name + "' matches no path of the " +
                                  PooledTypes() + " pool");
      handle->Release();
      return;
    }
    const auto& [path, keys] = keysOf[match->second];
    prefab = _templates.Store(path, handle);  // a request may have loaded it meanwhile
    for (const TKey& key : keys) {
      std::deque<PooledCopy>& queue = _pool[key] = {};
      _outOfPool[key] = {};
      for (std::int32_t n = 0; n < SpawnAmount; ++n) {
        engine::SceneObject& copy = PoolInstances::Instantiate(*prefab, *this);
        TValue* value = copy.GetComponent<TValue>();
        engine::Component* component = value ? PoolInstances::AsComponent(value) : nullptr;
        if (!component) {
          Logger::Instance().LogError("Template '" + path + "' has no component the " + PooledTypes() +
                                      " pool hands out");
          engine::Destroy(&copy);
          break;
        }
        component->SetEnabled(false);
        OnAddToPool(value);
        queue.push_back({engine::Ref<engine::Component>(component), value});
      }
    }
  }

  void HandOut(const PooledCopy& instance, const TKey& key) {
    _outOfPool[key].push_back(instance);
    if (engine::Component* c = instance.component.get()) c->SetEnabled(true);
    OnTakeFromPool(instance.value, key);
  }

  void DestroyInstance(const PooledCopy& instance) {
    if (engine::Component* c = instance.component.get()) engine::Destroy(&c->object());
  }

  std::unordered_map<TKey, std::deque<PooledCopy>, KeyHash> _pool;
  std::unordered_map<TKey, std::vector<PooledCopy>, KeyHash> _outOfPool;
  TemplateCache _templates;
  engine::Vector3 _spawnPosition = PoolInstances::SpawnPosition;
};

}  // namespace varnhold
