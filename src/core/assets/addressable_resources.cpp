/*
 * Starts an instance or scene load on the current engine's asset system and returns at once, with
 * a wrapper through which the caller follows it.
 */
#include "core/assets/addressable_resources.h"

namespace varnhold {

std::shared_ptr<AsyncInstanceOperationWrapper> AddressableResources::InstantiateInstanceAsync(
    const std::string& address, engine::Transform* parent) {
  auto wrapper = std::make_shared<AsyncInstanceOperationWrapper>();
  wrapper->SetDebugName(address);
  // Loading is set before the handle is attached, so it cannot overwrite a state that SetHandle
  // brings.
  wrapper->SetState(AsyncOperationState::Loading);
  wrapper->SetHandle(engine::Engine::Current().assets().InstantiateAsync(address, parent, false));
  return wrapper;
}

std::shared_ptr<AsyncSceneOperationWrapper> AddressableResources::LoadSceneAsync(const std::string& address,
                                                                                 engine::LoadSceneMode mode,
                                                                                 bool activateOnLoad) {
  auto wrapper = std::make_shared<AsyncSceneOperationWrapper>();
  wrapper->SetDebugName(address);
  wrapper->SetState(AsyncOperationState::Loading);
  // The wrapper comes back before the scene is loaded; the caller waits on it.
  wrapper->SetHandle(engine::Engine::Current().assets().LoadSceneAsync(address, mode, activateOnLoad, 100));
  return wrapper;
}

}  // namespace varnhold
