#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/delegate.h"

namespace engine {

// A multicast event with C# semantics: the same handler may be attached more than once, removing detaches
// its last attachment, and an invocation walks a snapshot, so handlers may attach or detach (on any
// thread) while it runs. A handler's exception stops the invocation and reaches the caller.
template <class... A>
class Event {
 public:
  using Handler = Delegate<void(A...)>;

  Event() = default;
  Event(const Event& other) : _handlers(other.Snapshot()) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      auto copy = other.Snapshot();
      std::lock_guard lock(_mutex);
      _handlers = std::move(copy);
    }
    return *this;
  }

  void AddListener(Handler handler) {
    if (!handler) return;
    std::lock_guard lock(_mutex);
    _handlers.push_back(std::move(handler));
  }

  // Returns whether an attachment was found.
  bool RemoveListener(const Handler& handler) {
    std::lock_guard lock(_mutex);
    for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
      if (*it == handler) {
        _handlers.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    std::lock_guard lock(_mutex);
    _handlers.clear();
  }

  Event& operator+=(Handler handler) {
    AddListener(std::move(handler));
    return *this;
  }
  Event& operator-=(const Handler& handler) {
    RemoveListener(handler);
    return *this;
  }

  void Invoke(A... args) const {
    for (const auto& handler : Snapshot()) handler(args...);
  }
  void operator()(A... args) const { Invoke(args...); }

  std::size_t ListenerCount() const {
    std::lock_guard lock(_mutex);
    return _handlers.size();
  }

 private:
  std::vector<Handler> Snapshot() const {
    std::lock_guard lock(_mutex);
    return _handlers;
  }

  mutable std::mutex _mutex;
  std::vector<Handler> _handlers;
};

}  // namespace engine
