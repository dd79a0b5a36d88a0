/*
 * Wraps one asynchronous load from start to release. SetHandle takes the operation, starts the
 * progress routine and leads to OnHandleCompleted, which settles state and result, reports full
 * progress, runs the callback and only then marks the wrapper done. Routines wait on a shared
 * condition that watches that done flag, while Wait blocks instead. Whatever can outlive the
 * wrapper holds a weak copy of its life token and tests it before using the raw pointer. The
 * instance and scene variants replace the release and parts of the success check or result
 * handling.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/threading/main_thread_dispatcher.h"
#include "core/threading/routine_utils.h"
#include "engine/asset_system.h"
#include "engine/async_op.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "shared/util/logger.h"

namespace varnhold {

// A load goes from Loading to Ready or Invalid. Ready passes through Releasing to Released,
// whereas Invalid goes straight to Released.
enum class AsyncOperationState : std::int32_t {
  Invalid = 0,
  Loading = 1,
  Ready = 2,
  Releasing = 3,
  Released = 4
};

const char* ToString(AsyncOperationState state);

struct AsyncWrapperConstants {
  // The step of every progress routine.
  static engine::WaitSeconds WaitForSeconds() { return engine::WaitSeconds{0.1f}; }
};

namespace detail {
// Decides at compile time what counts as no result: a null pointer, or a value that converts to
// false, such as an empty shared pointer. A vector has no such conversion and so never counts as
// empty, even with no elements.
template <class T>
bool IsEmptyResult(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    return value == nullptr;
  } else if constexpr (requires { static_cast<bool>(value); }) {
    return !static_cast<bool>(value);
  } else {
    return false;  // a list exists once the load produced it
  }
}

std::string InvalidHandleText(const std::string& debugName);
std::string ReleaseInvalidHandleText(const std::string& debugName, AsyncOperationState state);
std::string ReleaseInvalidStateText(const std::string& kind, const std::string& debugName,
                                    AsyncOperationState state);
std::string LeakText(const std::string& debugName, AsyncOperationState state);
}  // namespace detail

// The handle of an asset, scene-object instance or scene taken from the asset system: progress, one
// completion callback, a done condition for routines, a blocking wait, and an explicit release by its
// owner. Going away unreleased is reported. Main thread only.
template <class T>
class AsyncOperationWrapper {
 public:
  using Callback = std::function<void(AsyncOperationWrapper<T>&)>;
  using ProgressCallback = std::function<void(float)>;

  AsyncOperationWrapper() : _alive(std::make_shared<int>(0)) {
    // Loading holds from construction, so a wrapper that never receives a handle is still reported
    // if it is destroyed unreleased.
    _state = AsyncOperationState::Loading;
    _doneCondition = std::make_shared<DoneCondition>(std::weak_ptr<int>(_alive), this);
  }
  // Copying is ruled out because the completion callback and the wait condition keep this address,
  // and a copy would share the duty to release.
  AsyncOperationWrapper(const AsyncOperationWrapper&) = delete;
  AsyncOperationWrapper& operator=(const AsyncOperationWrapper&) = delete;

  virtual ~AsyncOperationWrapper() {
    // Releasing is accepted as well, because a scene stays in that state until its unload
    // completes.
    if (_state != AsyncOperationState::Released && _state != AsyncOperationState::Releasing) {
      Logger::Instance().LogError(detail::LeakText(_debugName, _state));
    }
  }

  const T& Result() const { return _result; }
  bool IsDone() const { return _isDone; }
  const engine::AsyncOp<T>& Handle() const { return _handle; }
  std::exception_ptr Exception() const { return _exception; }
  AsyncOperationState State() const { return _state; }
  const std::string& DebugName() const { return _debugName; }

  void SetHandle(engine::AsyncOp<T> handle) {
    // An invalid handle ends the load at once. Here the done flag is set before the callback runs,
    // the reverse of a normal completion. The callback comes last because it may destroy the
    // wrapper.
    if (!handle.IsValid()) {
      Logger::Instance().LogError(detail::InvalidHandleText(_debugName));
      _isDone = true;
      _state = AsyncOperationState::Invalid;
      ReportProgress(1);
      if (_callback) RunCallback();
      return;
    }
    _handle = std::move(handle);
    // Without a dispatcher the intermediate progress is missing, but completion still reports 1.
    if (auto* dispatcher = MainThreadDispatcher::Instance()) {
      RoutineUtils::StartThrowingRoutine(*dispatcher, ProgressRoutine(std::weak_ptr<int>(_alive), this));
    }
    // A finished operation is handled within this call, so a callback registered afterwards runs
    // directly from OnCallback.
    if (_handle.IsDone()) {
      OnHandleCompleted();
      return;
    }
    std::weak_ptr<int> alive = _alive;
    _handle.OnCompleted([alive, this](engine::AsyncOpBase) {
      if (!alive.expired()) OnHandleCompleted();
    });
  }

  void OnCallback(Callback callback) {
    // A finished wrapper runs the callback before returning and does not store it. Otherwise the
    // new callback replaces any earlier one.
    if (_isDone) {
      if (callback) callback(*this);
      return;
    }
    _callback = std::move(callback);
  }
  void OnProgressCallback(ProgressCallback callback) { _progressCallback = std::move(callback); }

  // For a routine: co_yield wrapper.WaitForDone(); resumes on the first frame on which IsDone holds.
  std::shared_ptr<engine::CustomWait> WaitForDone() const { return _doneCondition; }

  // Takes result and state from the handle itself and does not depend on the completion callback
  // having run. Without a valid handle it returns the result held so far, a default value if
  // nothing was loaded, and still marks the wrapper done.
  T Wait() {
    if (_handle.IsValid()) {
      _handle.WaitForCompletion();
      _result = _handle.Result();
      OnResult();
      if (Succeeded()) {
        _state = AsyncOperationState::Ready;
      } else {
        _state = AsyncOperationState::Invalid;
        _exception = _handle.OperationException();
        if (_exception) Logger::Instance().LogError(_exception);
      }
    }
    _isDone = true;
    return _result;
  }

  virtual bool IsValid() const {
    // The handle alone is not enough: it can be valid during the load and after a failed one.
    return !detail::IsEmptyResult(_result) && _handle.IsValid() && _state == AsyncOperationState::Ready;
  }

  virtual void Release() {
    // A load in progress is completed first, and the state is read only after that, so the switch
    // below can see how it ended.
    if (_handle.IsValid() && _state == AsyncOperationState::Loading) _handle.WaitForCompletion();
    switch (_state) {
      case AsyncOperationState::Ready:
        _state = AsyncOperationState::Releasing;
        if (_handle.IsValid()) {
          ReleaseHandle();
        } else {
          Logger::Instance().LogError(detail::ReleaseInvalidHandleText(_debugName, _state));
        }
        _state = AsyncOperationState::Released;
        break;
      case AsyncOperationState::Invalid:
        DropFailedHandle();
        _state = AsyncOperationState::Released;
        break;
      // A second release ends here: it is logged, and the handle is not given back twice.
      default:
        Logger::Instance().LogError(detail::ReleaseInvalidStateText("", _debugName, _state));
        break;
    }
  }

 protected:
  // Scene wrappers count a succeeded load without looking at the result.
  virtual bool ChecksResult() const { return true; }
  // The result has just been taken from the handle.
  virtual void OnResult() {}

  void SetDebugName(std::string name) { _debugName = std::move(name); }
  void SetState(AsyncOperationState state) { _state = state; }
  void SetResult(T result) { _result = std::move(result); }
  void SetIsDone(bool done) { _isDone = done; }
  engine::AsyncOp<T>& MutableHandle() { return _handle; }
  const std::shared_ptr<int>& AliveToken() const { return _alive; }

  void ReportProgress(float progress) {
    if (_progressCallback) _progressCallback(progress);
  }

  void ReleaseHandle() {
    // The engine may already be gone when an owner releases late; the handle then releases itself.
    if (engine::Engine* e = engine::Engine::TryCurrent()) {
      e->assets().Release(_handle);
    } else {
      _handle.Release();
    }
  }
  // The asset system's reference of a load that failed goes back with the wrapper.
  void DropFailedHandle() {
    if (_handle.IsValid()) _handle.Release();
  }

 private:
  // Shared with waiting routines, so it can outlive the wrapper. A destroyed wrapper ends the wait
  // instead of blocking the routine for good, and the token must be tested before the owner is
  // read.
  struct DoneCondition : engine::CustomWait {
    DoneCondition(std::weak_ptr<int> alive, const AsyncOperationWrapper* owner)
        : alive(std::move(alive)), owner(owner) {}
    bool KeepWaiting() override { return !alive.expired() && !owner->_isDone; }
    std::weak_ptr<int> alive;
    const AsyncOperationWrapper* owner;
  };

  // Static, with the token passed in, because the routine can resume after the wrapper is gone.
  // The token test has to stay first in the condition, as everything after it reads the wrapper.
  // The closing value of 1 comes from the completion, not from here.
  static engine::Routine ProgressRoutine(std::weak_ptr<int> alive, AsyncOperationWrapper* self) {
    while (!alive.expired() && self->_handle.IsValid() && !self->_handle.IsDone() &&
           self->_handle.Status() == engine::OpStatus::None) {
      self->ReportProgress(self->_handle.PercentComplete());
      co_yield AsyncWrapperConstants::WaitForSeconds();
    }
  }

  // A succeeded operation with an empty result still counts as failed, unless the wrapper type
  // does not check results.
  bool Succeeded() const {
    return _handle.Status() == engine::OpStatus::Succeeded &&
           (!ChecksResult() || !detail::IsEmptyResult(_handle.Result()));
  }

  void OnHandleCompleted() {
    if (Succeeded()) {
      _state = AsyncOperationState::Ready;
    } else {
      _state = AsyncOperationState::Invalid;
      _exception = _handle.OperationException();
      if (_exception) Logger::Instance().LogError(_exception);
    }
    // The result is taken after a failure too, so that the callback sees whatever the handle
    // holds.
    _result = _handle.Result();
    OnResult();
    ReportProgress(1);
    // While the callback runs, IsDone is still false, so routines waiting on the wrapper go on
    // only after it has returned. Once the callback has destroyed the wrapper, no member may be
    // touched.
    if (!RunCallback()) return;  // the callback let the wrapper go
    _isDone = true;
  }

  // False when the wrapper was destroyed inside the callback.
  bool RunCallback() {
    if (!_callback) return true;
    std::weak_ptr<int> alive = _alive;
    {
      // Moving the callback out makes it run once and keeps it alive during the call, even if the
      // wrapper is destroyed inside it.
      Callback callback = std::move(_callback);
      _callback = nullptr;
      callback(*this);
    }  // the callback may hold the last reference to this wrapper: it goes first
    return !alive.expired();
  }

  T _result{};
  bool _isDone = false;
  engine::AsyncOp<T> _handle;
  std::exception_ptr _exception;
  AsyncOperationState _state = AsyncOperationState::Loading;
  std::string _debugName;
  ProgressCallback _progressCallback;
  Callback _callback;
  std::shared_ptr<DoneCondition> _doneCondition;
  // Declared last and therefore destroyed first, so that anything triggered while the other
  // members are torn down already finds the token expired.
  std::shared_ptr<int> _alive;

  friend struct AddressableResources;
};

// An instantiated scene object; releasing destroys it. Also made around an object that already existed.
class AsyncInstanceOperationWrapper : public AsyncOperationWrapper<engine::SceneObject*> {
 public:
  AsyncInstanceOperationWrapper() = default;
  explicit AsyncInstanceOperationWrapper(engine::SceneObject& existing);

  void Release() override;
  bool IsFakeHandle() const { return _isFakeHandle; }

 private:
  friend struct AddressableResources;
  // The raw result pointer cannot tell whether the object still lives; this reference can, and
  // Release relies on it.
  void OnResult() override { _instance = engine::Ref<engine::SceneObject>(Result()); }

  bool _isFakeHandle = false;
  engine::Ref<engine::SceneObject> _instance;
};

// A loaded scene; releasing unloads it, and the state stays Releasing until the unload completes.
class AsyncSceneOperationWrapper : public AsyncOperationWrapper<engine::Scene*> {
 public:
  bool IsValid() const override;
  void Release() override;

 protected:
  bool ChecksResult() const override { return false; }

 private:
  // Holds the running unload, apart from the handle of the load.
  engine::AsyncOp<bool> _unload;
};

}  // namespace varnhold
