#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/assets/addressable_resources.h"
#include "core/assets/async_operation_wrapper.h"
#include "core/scenes/scene_manager.h"
#include "engine/asset_system.h"
#include "engine/math_types.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

// What the pools share: the handle of a loaded body template, where idle bodies wait, how a copy is
// made from a template, and the loading text.
using TemplateHandle = std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::PrefabAsset>>>;

struct PoolInstances {
  // Idle bodies wait here, below the world.
  static constexpr engine::Vector3 SpawnPosition{0, -200, 0};

  static TemplateHandle LoadTemplate(const std::string& path) {
    return AddressableResources::LoadAssetAsync<engine::PrefabAsset>(path);
  }
  // The template a handle holds, or none when its load failed or has not completed (valid from the
  // completion callback on).
  static engine::PrefabAsset* TemplateOf(const TemplateHandle& handle) {
    if (!handle || !handle->IsValid()) return nullptr;
    return handle->Result().get();
  }

  // A copy of the template at the spawn position, with the template's own rotation, as a child of parent.
  static engine::SceneObject& Instantiate(const engine::PrefabAsset& prefab, engine::Component& parent) {
    engine::SceneObject& copy = prefab.Instantiate(parent.object().scene(), &parent.transform());
    if (copy.parent() != &parent.object()) copy.SetParent(&parent.object(), false);
    copy.transform().SetPosition(SpawnPosition);
    return copy;
  }

  // "{label}.. {fraction as a whole percentage}" on the loading screen, when there is one.
  static void SetLoadingText(const std::string& label, float fraction) {
    if (SceneManager* scenes = SceneManager::Instance()) {
      scenes->SetLoadingText(DotNetFormat("{0}.. {1:P0}", label, fraction));
    }
  }

  template <class T>
  static engine::Component* AsComponent(T* value) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      return value;
    } else {
      return dynamic_cast<engine::Component*>(value);
    }
  }
};

// The loaded templates of a pool by path, and the paths whose load is under way, so that the requests
// waiting for a template share one load of it. Main thread only.
class TemplateCache {
 public:
  TemplateCache() = default;
  TemplateCache(const TemplateCache&) = delete;
  TemplateCache& operator=(const TemplateCache&) = delete;
  ~TemplateCache() { ReleaseAll(); }

  bool Holds(const std::string& path) const { return _handles.contains(path); }
  // The template held for the path, or none.
  engine::PrefabAsset* Template(const std::string& path) const {
    auto it = _handles.find(path);
    return it == _handles.end() ? nullptr : PoolInstances::TemplateOf(it->second);
  }
  bool IsLoading(const std::string& path) const { return _loading.contains(path); }
  void SetLoading(const std::vector<std::string>& paths) { _loading = {paths.begin(), paths.end()}; }
  void ClearLoading() { _loading.clear(); }

  // Keeps a completed load's handle; one that failed, or a second one for a path already held, is
  // released. The template now held for the path, or none.
  engine::PrefabAsset* Store(const std::string& path, const TemplateHandle& handle) {
    if (engine::PrefabAsset* held = Template(path)) {
      handle->Release();
      return held;
    }
    if (!PoolInstances::TemplateOf(handle)) {
      handle->Release();
      return nullptr;
    }
    _handles[path] = handle;
    return PoolInstances::TemplateOf(handle);
  }

  // A request's way to the template of path: waits while another load of it runs (until that load
  // has left the loading set, or its template is held and ready says the pool is), then loads it itself
  // when it is still missing. Ends at once when owner (the pool) goes.
  engine::Routine LoadForRequest(std::string path, engine::Ref<engine::Component> owner,
                                 std::function<bool()> ready) {
    if (Holds(path)) co_return;
    if (IsLoading(path)) {
      auto shared = engine::WaitUntil{
          [this, owner, path, ready] { return !owner || !IsLoading(path) || (Template(path) && ready()); }};
      co_yield shared;
    }
    if (!owner || Holds(path)) co_return;
    _loading.insert(path);
    TemplateHandle handle = PoolInstances::LoadTemplate(path);
    auto done = handle->WaitForDone();
    co_yield done;
    if (!owner) {
      handle->Release();
      co_return;
    }
    Store(path, handle);
    _loading.erase(path);
  }

  using OnTemplateLoaded = std::function<void(const std::string& path, const TemplateHandle& handle)>;
  // A pool's load of the templates it makes bodies of ahead of demand: starts every path's load at once
  // (the paths count as loading meanwhile, so that requests for them share these loads) and waits for all
  // of them. Each completed load goes to onLoaded; after it the finished share shows on the loading screen
  // under label and in progress. Ends at once, touching nothing, when owner (the pool) goes.
  engine::Routine LoadAll(std::vector<std::string> paths, engine::Ref<engine::Component> owner,
                          std::string label, float* progress, OnTemplateLoaded onLoaded) {
    SetLoading(paths);
    auto finished = std::make_shared<int>(0);
    const auto count = static_cast<int>(paths.size());
    for (const std::string& path : paths) {
      TemplateHandle handle = PoolInstances::LoadTemplate(path);
      handle->OnCallback([owner, handle, path, onLoaded, label, progress, finished, count](auto&) {
        if (!owner) return;
        onLoaded(path, handle);
        ++*finished;
        float fraction = static_cast<float>(*finished) / static_cast<float>(count);
        PoolInstances::SetLoadingText(label, fraction);
        *progress = fraction;
      });
    }
    while (owner && *finished < count) co_yield engine::NextFrame{};
    if (owner) ClearLoading();
  }

  void Release(const std::string& path) {
    auto it = _handles.find(path);
    if (it == _handles.end()) return;
    if (it->second) it->second->Release();
    _handles.erase(it);
  }
  // Releases every template whose path keep does not hold.
  void ReleaseAllBut(const std::function<bool(const std::string&)>& keep) {
    for (auto it = _handles.begin(); it != _handles.end();) {
      if (keep(it->first)) {
        ++it;
        continue;
      }
      if (it->second) it->second->Release();
      it = _handles.erase(it);
    }
  }
  void ReleaseAll() {
    ReleaseAllBut([](const std::string&) { return false; });
    _loading.clear();
  }

 private:
  std::unordered_map<std::string, TemplateHandle> _handles;
  std::unordered_set<std::string> _loading;
};

}  // namespace varnhold
