#pragma once

#include "core/services/inetwork_entity.h"

namespace varnhold {

// The least entity the modules below the entities need in their tests: no body, no controllers, ready as
// soon as it is made. Subclasses register their observers in their own constructors.
class StubNetworkEntity : public INetworkEntity {
 public:
  using INetworkEntity::StartEventObserver;

  void PrepareDestroy() override {}
  void Destroy() override {
    if (IsDestroyed()) return;
    MarkDestroyed();
    try {
      OnDestroy();
    } catch (...) {
      UnregisterObservers();
      throw;
    }
    UnregisterObservers();
  }
  engine::SceneObject* Body() const override { return nullptr; }
  engine::Transform* ActiveTransform() const override { return nullptr; }
  bool Initialized() const override { return !IsDestroyed(); }

 protected:
  explicit StubNetworkEntity(const Guid& serverGuid) : INetworkEntity(serverGuid) {}
  // Runs inside Destroy while the observers still exist.
  virtual void OnDestroy() {}
};

}  // namespace varnhold
