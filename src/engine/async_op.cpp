/*
 * Takes an asynchronous operation from pending to done, and its handle from valid to released.
 * TryComplete polls the core's ready callback and WaitForCompletion blocks instead; both end in
 * CompleteNow, which runs finish, raises completed and, with autoRelease, drops one reference.
 */
#include "engine/async_op.h"

#include "engine/log.h"

namespace engine {

float AsyncOpBase::PercentComplete() const {
  if (!_core) return 0;
  if (_core->done) return 1;
  std::lock_guard lock(_core->mutex);
  return _core->percent;
}

DownloadStatus AsyncOpBase::GetDownloadStatus() const {
  if (!_core) return {};
  std::lock_guard lock(_core->mutex);
  return _core->download;
}

const std::string& AsyncOpBase::DebugName() const {
  static const std::string empty;
  return _core ? _core->debugName : empty;
}

void AsyncOpBase::OnCompleted(std::function<void(AsyncOpBase)> f) {
  if (!_core || !f) return;
  _core->completed.AddListener(Delegate<void(AsyncOpBase)>::Lambda(std::move(f)));
}

void AsyncOpBase::WaitForCompletion() {
  if (!_core || _core->done) return;
  if (_core->block) _core->block();
  CompleteNow(_core);
}

void AsyncOpBase::Acquire() {
  if (IsValid()) ++_core->refCount;
}

bool AsyncOpBase::Release() {
  if (!IsValid()) return false;
  if (--_core->refCount > 0) return true;
  _core->valid = false;
  // Moved out and cleared first, so the callback runs at most once and its captures are freed on
  // return. As valid is already false, a nested Release returns early.
  auto onRelease = std::move(_core->onRelease);
  _core->onRelease = nullptr;
  if (onRelease) {
    try {
      onRelease(*_core);
    } catch (...) {
      CurrentLog().Exception(std::current_exception());
    }
  }
  return true;
}

bool AsyncOpBase::TryComplete(const std::shared_ptr<detail::AsyncOpCore>& core) {
  if (!core || core->done) return true;
  if (core->ready && !core->ready()) return false;
  CompleteNow(core);
  return true;
}

void AsyncOpBase::CompleteNow(const std::shared_ptr<detail::AsyncOpCore>& core) {
  if (!core || core->done) return;
  auto finish = std::move(core->finish);
  core->finish = nullptr;
  if (finish) {
    try {
      finish(*core);
    } catch (...) {
      core->status = OpStatus::Failed;
      core->exception = std::current_exception();
    }
  }
  // finish may have set a status itself, and a throw has set Failed; only an untouched None
  // becomes Succeeded.
  if (core->status == OpStatus::None) core->status = OpStatus::Succeeded;
  // Set before the listeners run, so one that calls WaitForCompletion on this handle returns at
  // once.
  core->done = true;
  {
    std::lock_guard lock(core->mutex);
    core->percent = 1;
  }
  AsyncOpBase handle(core);
  try {
    core->completed.Invoke(handle);
  } catch (...) {
    CurrentLog().Exception(std::current_exception());
  }
  core->completed.RemoveAllListeners();
  if (core->autoRelease) handle.Release();
}

}  // namespace engine
