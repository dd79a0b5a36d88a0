#pragma once

#include <memory>

#include "core/services/inetwork_entity.h"

namespace varnhold {

// An entity followed without owning it (a view's, a controller's or a routine's). The entity's life token
// tells whether the object is still there before the pointer is ever read; its event observer (which
// others may keep) tells whether it is still registered, so a gone entity is never unsubscribed from.
class EntityHandle {
 public:
  EntityHandle() = default;
  // Empty for none or a destroyed entity. An entity without an event observer (one made without the event
  // system) is held by its life alone: there is nothing of it to subscribe to.
  explicit EntityHandle(INetworkEntity* entity) {
    if (!entity || entity->IsDestroyed()) return;
    _entity = entity;
    _life = entity->Life();
    _observer = entity->EventInstanceObserver();
    _observed = _observer.lock() != nullptr;
  }

  // The entity while it is still there and, when it had an observer, still registered; else null.
  INetworkEntity* Get() const {
    if (_life.expired() || !_entity || _entity->IsDestroyed()) return nullptr;
    if (!_observed) return _entity;
    auto observer = _observer.lock();
    if (!observer || _entity->EventInstanceObserver() != observer) return nullptr;
    return _entity;
  }
  // The observer while the entity is registered: what a subscription is removed from. Null without one.
  std::shared_ptr<EntityEventObserver> Observer() const { return Get() ? _observer.lock() : nullptr; }
  // Held at all, gone or not.
  bool Held() const { return _entity != nullptr; }
  // The held entity, still registered.
  bool Is(const INetworkEntity* entity) const { return entity && Get() == entity; }
  void Reset() {
    _entity = nullptr;
    _life.reset();
    _observer.reset();
    _observed = false;
  }

 private:
  INetworkEntity* _entity = nullptr;
  std::weak_ptr<const void> _life;
  std::weak_ptr<EntityEventObserver> _observer;
  bool _observed = false;
};

}  // namespace varnhold
