#pragma once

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

 private:
  mutable std::mutex _mutex;
  std::unordered_map<std::type_index, Ref<Component>> _slots;
};

}  // namespace engine
