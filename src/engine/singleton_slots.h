#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/object.h"

namespace engine {

class Component;

// One slot per singleton type. Lives in the engine, so each engine (each test) starts with empty slots.
// Thread-safe: worker threads look up instances too.
class SingletonSlots {
 public:
  SingletonSlots() : _version(NextVersion()) {}
  SingletonSlots(const SingletonSlots&) = delete;
  SingletonSlots& operator=(const SingletonSlots&) = delete;

  Ref<Component> Get(std::type_index type) const {
    std::lock_guard lock(_mutex);
    auto it = _slots.find(type);
    return it == _slots.end() ? Ref<Component>() : it->second;
  }
  // The component in T's slot as a T (null when there is none, it has gone, or it is no T), without the
  // lock, the look-up and the cast while no slot has been set since this thread last asked: the managers
  // and services that components ask for every frame cost next to nothing to find.
  template <class T>
  T* GetKept() const {
    struct Kept {
      std::uint64_t version = 0;
      Ref<Component> component;
      T* as = nullptr;
    };
    thread_local Kept kept;
    const std::uint64_t now = _version.load(std::memory_order_acquire);
    if (kept.version != now) {
      kept.component = Get(typeid(T));
      kept.as = dynamic_cast<T*>(kept.component.get());
      kept.version = now;
    }
    return kept.component.alive() ? kept.as : nullptr;
  }
  void Set(std::type_index type, Ref<Component> component) {
    std::lock_guard lock(_mutex);
    _slots[type] = std::move(component);
    _version.store(NextVersion(), std::memory_order_release);
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _slots.clear();
    _version.store(NextVersion(), std::memory_order_release);
  }

  // One T per engine, made on first use and kept until the engine goes: the registries that a higher
  // layer keeps for one running client. The slots outlive every component, so a component may still
  // reach its registry while it is being destroyed.
  template <class T>
  T& Shared() {
    std::lock_guard lock(_mutex);
    std::shared_ptr<void>& slot = _shared[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  // Unique across every engine's slots, so that what a thread kept from slots now gone never matches.
  static std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> versions{0};
    return ++versions;
  }

  mutable std::mutex _mutex;
  std::atomic<std::uint64_t> _version;
  std::unordered_map<std::type_index, Ref<Component>> _slots;
  std::unordered_map<std::type_index, std::shared_ptr<void>> _shared;
};

}  // namespace engine
