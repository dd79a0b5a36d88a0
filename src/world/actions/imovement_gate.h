#pragma once

#include "engine/engine.h"

namespace varnhold {

// Whether taps on the ground move the local player. The input manager registers itself under this
// interface; a teleport closes the gate until the server's answer opens it again.
class IMovementGate {
 public:
  virtual ~IMovementGate() = default;

  static IMovementGate* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return dynamic_cast<IMovementGate*>(e->singletons().Get(typeid(IMovementGate)).get());
  }

  virtual bool AllowMovement() const = 0;
  virtual void SetAllowMovement(bool allow) = 0;
};

}  // namespace varnhold
