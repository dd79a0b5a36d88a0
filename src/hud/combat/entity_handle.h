#pragma once

#include <memory>

#include "core/services/inetwork_entity.h"

namespace varnhold {

// A character the HUD follows without owning it. The entity's life token tells whether the object is still
// there before the pointer is ever read; its event observer (which others may keep) tells whether it is
// still registered, so a gone entity is never unsubscribed from.
class EntityHandle {
 public:
  EntityHandle() = default;
  // Empty for none, or for an entity without an event observer (nothing about it could be followed).
  explicit EntityHandle(INetworkEntity* entity) {
    if (!entity || entity->IsDestroyed() || !entity->EventInstanceObserver()) return;
    _entity = entity;
    _life = entity->Life();
    _observer = entity->EventInstanceObserver();
  }

  // The entity while it is still registered, else null.
  INetworkEntity* Get() const {
    if (_life.expired()) return nullptr;
    auto observer = _observer.lock();
    if (!observer || !_entity || _entity->IsDestroyed() || _entity->EventInstanceObserver() != observer)
      return nullptr;
    return _entity;
  }
  // The observer while the entity is registered: what a subscription is removed from.
  std::shared_ptr<EntityEventObserver> Observer() const { return Get() ? _observer.lock() : nullptr; }
  // Held at all, gone or not.
  bool Held() const { return _entity != nullptr; }
  // The held entity, still registered.
  bool Is(const INetworkEntity* entity) const { return entity && Get() == entity; }
  void Reset() {
    _entity = nullptr;
    _life.reset();
    _observer.reset();
  }

 private:
  INetworkEntity* _entity = nullptr;
  std::weak_ptr<const void> _life;
  std::weak_ptr<EntityEventObserver> _observer;
};

}  // namespace varnhold
