#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "engine/asset_system.h"
#include "engine/engine.h"

namespace varnhold {

// The entry points through which the client takes assets, instances and scenes from the asset system.
// Each returns a wrapper that its caller owns and releases once.
struct AddressableResources {
  template <class T>
  static std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<T>>> LoadAssetAsync(
      const std::string& address) {
    auto wrapper = std::make_shared<AsyncOperationWrapper<std::shared_ptr<T>>>();
    wrapper->SetDebugName(address);
    wrapper->SetState(AsyncOperationState::Loading);
    wrapper->SetHandle(engine::Engine::Current().assets().LoadAssetAsync<T>(address));
    return wrapper;
  }

  // One union load over every key; progress counts assets against the number of keys.
  template <class T>
  static std::shared_ptr<AsyncOperationWrapper<std::vector<std::shared_ptr<T>>>> LoadAssetsAsync(
      const std::vector<std::string>& keys) {
    auto wrapper = std::make_shared<AsyncOperationWrapper<std::vector<std::shared_ptr<T>>>>();
    std::weak_ptr<int> alive = wrapper->AliveToken();
    auto* raw = wrapper.get();
    auto count = std::make_shared<int>(0);
    const float keyCount = static_cast<float>(keys.size());
    auto handle = engine::Engine::Current().assets().LoadAssetsAsync<T>(
        keys, [alive, raw, count, keyCount](std::shared_ptr<T> asset) {
          if (!asset || alive.expired()) return;
          ++*count;
          raw->ReportProgress(keyCount > 0 ? std::min(static_cast<float>(*count) / keyCount, 1.f) : 1.f);
        });
    wrapper->SetHandle(std::move(handle));
    return wrapper;
  }

  static std::shared_ptr<AsyncInstanceOperationWrapper> InstantiateInstanceAsync(const std::string& address,
                                                                                 engine::Transform* parent);
  static std::shared_ptr<AsyncSceneOperationWrapper> LoadSceneAsync(const std::string& address,
                                                                    engine::LoadSceneMode mode,
                                                                    bool activateOnLoad);
};

}  // namespace varnhold
