#pragma once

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
  Ref<Component> Get(std::type_index type) const {
    std::lock_guard lock(_mutex);
    auto it = _slots.find(type);
    return it == _slots.end() ? Ref<Component>() : it->second;
  }
  void Set(std::type_index type, Ref<Component> component) {
    std::lock_guard lock(_mutex);
    _slots[type] = std::move(component);
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _slots.clear();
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
  mutable std::mutex _mutex;
  std::unordered_map<std::type_index, Ref<Component>> _slots;
  std::unordered_map<std::type_index, std::shared_ptr<void>> _shared;
};

}  // namespace engine
