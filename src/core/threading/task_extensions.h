#pragma once

#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "shared/util/logger.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/routine.h"
#include "engine/task.h"

namespace varnhold {

struct TaskExtensions {
  // Checks once per frame until the task has ended in any way.
  template <class T>
  static engine::Routine AsRoutine(engine::Task<T> task) {
    while (task.Valid() && !task.IsCompleted()) co_yield engine::NextFrame{};
  }

  // On failure only: the failure is logged on the main thread (exception flag set).
  template <class T>
  static void HandleErrorOnFault(const engine::Task<T>& task) {
    task.ContinueWith(
        [](const engine::Task<T>& t) {
          std::exception_ptr failure = t.Exception();
          MainThreadDispatcher::EnqueueOnInstance([failure] { Logger::Instance().LogError(failure, true); });
        },
        engine::Task<T>::ContinueOn::OnlyOnFaulted);
  }

  // Runs asyncAction for every item with at most maxDegreeOfParallelism in progress at once; the items are
  // all taken at the start. The result fails with every step's failure when any failed. A degree below 1
  // would never start anything: the result fails with std::invalid_argument instead.
  template <class Range, class AsyncAction>
  static engine::Task<> ParallelForEachAsync(const Range& source, AsyncAction asyncAction,
                                             int maxDegreeOfParallelism) {
    using Item = std::decay_t<decltype(*std::begin(source))>;
    if (maxDegreeOfParallelism < 1) {
      return engine::Task<>::FromException(
          std::make_exception_ptr(std::invalid_argument("maxDegreeOfParallelism must be at least 1")));
    }
    std::vector<Item> items(std::begin(source), std::end(source));
    auto places = std::make_shared<engine::SemaphoreSlim>(maxDegreeOfParallelism);
    auto action = std::make_shared<AsyncAction>(std::move(asyncAction));
    std::vector<engine::Task<>> steps;
    steps.reserve(items.size());
    for (auto& item : items) {
      engine::TaskCompletionSource<> step;
      steps.push_back(step.GetTask());
      places->WaitAsync().ContinueWith([places, action, step, item](const engine::Task<>&) mutable {
        engine::Task<> work;
        try {
          work = (*action)(item);
        } catch (...) {
          places->Release();
          step.TrySetException(std::current_exception());
          return;
        }
        if (!work.Valid()) {
          places->Release();
          step.TrySetResult();
          return;
        }
        work.ContinueWith([places, step](const engine::Task<>& done) mutable {
          places->Release();
          if (done.IsFaulted()) {
            step.TrySetException(done.Failures());
          } else if (done.IsCanceled()) {
            step.TrySetCanceled();
          } else {
            step.TrySetResult();
          }
        });
      });
    }
    return engine::WhenAll(std::move(steps));
  }
};

}  // namespace varnhold
