#pragma once

#include <functional>
#include <string_view>

#include "engine/object.h"

namespace varnhold {

// A body component whose operations a world object's action entries may bind. Each component names its
// own fixed set, so a template can reach nothing else.
class IWorldObjectOperations {
 public:
  virtual ~IWorldObjectOperations() = default;
  // The operation of that name, or none when the component has no such operation.
  virtual std::function<void()> WorldObjectOperation(std::string_view name) = 0;
};

// The "Attack" and "Info" operations of a component that offers both (enemies, other players).
template <class C>
std::function<void()> AttackOrInfoOperation(C& component, std::string_view name) {
  engine::Ref<C> self(&component);
  if (name == "Attack")
    return [self] {
      if (self) self->Attack();
    };
  if (name == "Info")
    return [self] {
      if (self) self->Info();
    };
  return nullptr;
}

}  // namespace varnhold
