/*
 * Supplies the state names and log texts of the operation wrappers, and the releases that differ
 * from the general one. An instance is tagged throughout its hierarchy and then either destroyed
 * directly or given back through its handle, all within one call. A scene is unloaded
 * asynchronously, so its state reaches Released only in the completion callback, unless there is
 * no valid handle or no engine.
 */
#include "core/assets/async_operation_wrapper.h"

#include <vector>

namespace varnhold {

const char* ToString(AsyncOperationState state) {
  switch (state) {
    case AsyncOperationState::Invalid:
      return "Invalid";
    case AsyncOperationState::Loading:
      return "Loading";
    case AsyncOperationState::Ready:
      return "Ready";
    case AsyncOperationState::Releasing:
      return "Releasing";
    case AsyncOperationState::Released:
      return "Released";
  }
  // Reached only for a value outside the enumerators.
  return "Invalid";
}

namespace detail {

std::string InvalidHandleText(const std::string& debugName) {
  return "Resource '" + debugName +
         "' was loaded with an invalid handle, possibly the resource path was incorrect or the resource "
         "doesn't "
         "exist in the bundle";
}

std::string ReleaseInvalidHandleText(const std::string& debugName, AsyncOperationState state) {
  return "Resource Scene '" + debugName +
         "' is being release but the handle is invalid, State: " + ToString(state);
}

std::string ReleaseInvalidStateText(const std::string& kind, const std::string& debugName,
                                    AsyncOperationState state) {
  std::string prefix = kind.empty() ? "Resource '" : "Resource " + kind + " '";
  return prefix + debugName + "' is being release from an invalid state: State: '" + ToString(state) + "'";
}

std::string LeakText(const std::string& debugName, AsyncOperationState state) {
  return "Resource '" + debugName + "' not Released and handle wrapper was destructed, State: '" +
         ToString(state) + "'";
}

}  // namespace detail

// No load takes place: the wrapper is born Ready and done, so OnCallback runs its callback at
// once. The flag makes Release destroy the object itself, as there is no handle to give back.
AsyncInstanceOperationWrapper::AsyncInstanceOperationWrapper(engine::SceneObject& existing) {
  SetState(AsyncOperationState::Ready);
  SetDebugName(existing.name);
  SetResult(&existing);
  SetIsDone(true);
  _isFakeHandle = true;
  _instance = engine::Ref<engine::SceneObject>(existing);
}

namespace {
// Walks the whole hierarchy with its own stack, so a deep tree does not deepen the call stack.
void TagDestroyed(engine::SceneObject& root) {
  std::vector<engine::SceneObject*> stack{&root};
  while (!stack.empty()) {
    engine::SceneObject* o = stack.back();
    stack.pop_back();
    o->tag = "Destroyed";
    for (engine::SceneObject* c : o->children()) stack.push_back(c);
  }
}
}  // namespace

void AsyncInstanceOperationWrapper::Release() {
  if (State() == AsyncOperationState::Invalid) {
    DropFailedHandle();
    SetState(AsyncOperationState::Released);
    return;
  }
  // Unlike the general release, this one does not wait for a load still running: the error is
  // logged and the state stays as it was.
  if (State() != AsyncOperationState::Ready) {
    Logger::Instance().LogError(detail::ReleaseInvalidStateText("Instance", DebugName(), State()));
    return;
  }
  SetState(AsyncOperationState::Releasing);
  // Only a live object is touched: someone else may have destroyed the instance meanwhile.
  engine::Ref<engine::SceneObject> instance = _instance;
  if (engine::SceneObject* o = instance.get()) TagDestroyed(*o);
  // A wrapped existing object that is already gone falls through to the error below, since its
  // handle was never set.
  if (_isFakeHandle && instance) {
    engine::Destroy(instance.get());
  } else if (Handle().IsValid()) {
    ReleaseHandle();
  } else {
    Logger::Instance().LogError(detail::ReleaseInvalidHandleText(DebugName(), State()));
  }
  SetState(AsyncOperationState::Released);
}

bool AsyncSceneOperationWrapper::IsValid() const {
  return Handle().IsValid() && State() == AsyncOperationState::Ready;
}

void AsyncSceneOperationWrapper::Release() {
  switch (State()) {
    case AsyncOperationState::Ready:
    case AsyncOperationState::Releasing: {
      SetState(AsyncOperationState::Releasing);
      if (!Handle().IsValid()) {
        Logger::Instance().LogError(detail::ReleaseInvalidHandleText(DebugName(), State()));
        SetState(AsyncOperationState::Released);
        return;
      }
      // IsDone is still false while the completion callback runs, so a release from inside that
      // callback also passes here.
      if (!IsDone()) MutableHandle().WaitForCompletion();
      engine::Engine* e = engine::Engine::TryCurrent();
      // Without an engine nothing can unload the scene, so only the handle is released and the
      // state is final at once.
      if (!e) {
        MutableHandle().Release();
        SetState(AsyncOperationState::Released);
        return;
      }
      _unload = e->assets().UnloadSceneAsync(Handle(), true);
      // The unload may finish after this wrapper has been destroyed; the token is tested before
      // the member is touched. The destructor accepts Releasing, so dropping the wrapper meanwhile
      // logs no leak.
      std::weak_ptr<int> alive = AliveToken();
      _unload.OnCompleted([alive, this](engine::AsyncOpBase) {
        if (!alive.expired()) SetState(AsyncOperationState::Released);
      });
      return;
    }
    case AsyncOperationState::Invalid:
      DropFailedHandle();
      SetState(AsyncOperationState::Released);
      return;
    default:
      Logger::Instance().LogError(detail::ReleaseInvalidStateText("Scene", DebugName(), State()));
      return;
  }
}

}  // namespace varnhold
