#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/event.h"

namespace engine {

enum class OpStatus { None, Succeeded, Failed };

struct DownloadStatus {
  std::int64_t totalBytes = 0;
  std::int64_t downloadedBytes = 0;
  float Percent() const {
    return totalBytes > 0 ? static_cast<float>(static_cast<double>(downloadedBytes) / totalBytes) : 1.f;
  }
};

class AsyncOpBase;

namespace detail {

// The shared state behind every copy of a handle. Workers touch only the fields under the mutex (the
// progress and the ready flag); completion runs on the main thread.
struct AsyncOpCore {
  virtual ~AsyncOpCore() = default;

  std::string debugName;
  bool valid = true;  // false once released to zero references
  bool done = false;
  OpStatus status = OpStatus::None;
  std::exception_ptr exception;
  int refCount = 1;
  Event<AsyncOpBase> completed;

  // Work of the operation.
  std::function<bool()> ready;                  // may complete now (main thread)
  std::function<void()> block;                  // waits on this thread until ready would hold
  std::function<void(AsyncOpCore&)> finish;     // sets status, result and exception (main thread)
  std::function<void(AsyncOpCore&)> onRelease;  // the last reference went
  bool autoRelease = false;

  mutable std::mutex mutex;
  std::condition_variable changed;
  float percent = 0;
  DownloadStatus download;
  bool workerDone = true;

  void SetProgress(float p, DownloadStatus d = {}) {
    std::lock_guard lock(mutex);
    percent = p;
    download = d;
  }
  void MarkWorkerDone() {
    {
      std::lock_guard lock(mutex);
      workerDone = true;
    }
    changed.notify_all();
  }
  void WaitWorker() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return workerDone; });
  }
};

template <class T>
struct AsyncOpCoreT : AsyncOpCore {
  std::optional<T> result;
};

}  // namespace detail

// A handle to an asynchronous operation of the asset or scene system. Copies share one state. Main
// thread only, apart from reading the progress.
class AsyncOpBase {
 public:
  AsyncOpBase() = default;
  explicit AsyncOpBase(std::shared_ptr<detail::AsyncOpCore> core) : _core(std::move(core)) {}

  // Made and not yet released to zero references.
  bool IsValid() const { return _core && _core->valid; }
  bool IsDone() const { return _core && _core->done; }
  OpStatus Status() const { return _core ? _core->status : OpStatus::None; }
  float PercentComplete() const;
  std::exception_ptr OperationException() const { return _core ? _core->exception : nullptr; }
  DownloadStatus GetDownloadStatus() const;
  const std::string& DebugName() const;

  // Raised once on the main thread when the operation completes; a listener added after completion is
  // not called.
  Event<AsyncOpBase>* Completed() { return _core ? &_core->completed : nullptr; }
  void OnCompleted(std::function<void(AsyncOpBase)> f);

  // Blocks until the operation has finished; the completion (result, Completed) is delivered before this
  // returns.
  void WaitForCompletion();

  // One more owner; each must release once.
  void Acquire();
  // Releases one reference; at zero the operation's resources go and the handle turns invalid.
  // Returns false (and does nothing) on an invalid handle.
  bool Release();

  const std::shared_ptr<detail::AsyncOpCore>& Core() const { return _core; }
  friend bool operator==(const AsyncOpBase& a, const AsyncOpBase& b) { return a._core == b._core; }

  // Runs the completion when the operation may complete; true when it did. The asset system calls it
  // in the frame's completion phase.
  static bool TryComplete(const std::shared_ptr<detail::AsyncOpCore>& core);
  static void CompleteNow(const std::shared_ptr<detail::AsyncOpCore>& core);

 protected:
  std::shared_ptr<detail::AsyncOpCore> _core;
};

template <class T>
class AsyncOp : public AsyncOpBase {
 public:
  AsyncOp() = default;
  explicit AsyncOp(std::shared_ptr<detail::AsyncOpCoreT<T>> core) : AsyncOpBase(std::move(core)) {}
  // A handle of another operation whose result is a T (for handles passed through an untyped path).
  static AsyncOp FromBase(const AsyncOpBase& base) {
    AsyncOp op;
    if (std::dynamic_pointer_cast<detail::AsyncOpCoreT<T>>(base.Core())) op._core = base.Core();
    return op;
  }

  // The result, or a default T when there is none (yet).
  T Result() const {
    auto* c = typed();
    return c && c->result ? *c->result : T{};
  }
  void SetResult(T value) {
    if (auto* c = typed()) c->result = std::move(value);
  }

  static AsyncOp Make(std::string debugName) {
    auto core = std::make_shared<detail::AsyncOpCoreT<T>>();
    core->debugName = std::move(debugName);
    return AsyncOp(std::move(core));
  }
  static AsyncOp Invalid() { return AsyncOp(); }

 private:
  detail::AsyncOpCoreT<T>* typed() const { return static_cast<detail::AsyncOpCoreT<T>*>(_core.get()); }
};

}  // namespace engine
