#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>

#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/events/event_type.h"
#include "core/events/ipacket_observer.h"
#include "shared/util/guid.h"

namespace varnhold {

using EntityEventObserver = EventInstanceObserver<EventType, IEventData>;

// Entities are told apart by class and server id.
struct EntityKey {
  std::type_index EntityClass;
  Guid ServerId;

  friend bool operator==(const EntityKey&, const EntityKey&) = default;
};

struct EntityKeyHash {
  std::size_t operator()(const EntityKey& k) const noexcept {
    return k.EntityClass.hash_code() * 31 ^ std::hash<Guid>()(k.ServerId);
  }
};

// A client-side object standing for one server entity. With a non-empty server id it has its own event
// observer on the entity bus and its own packet observer table; both are dropped when it is destroyed.
class NetworkEntity {
 public:
  NetworkEntity(const NetworkEntity&) = delete;
  NetworkEntity& operator=(const NetworkEntity&) = delete;
  // An entity that goes away without Destroy still leaves both tables, so they never hold a dangling
  // entity.
  virtual ~NetworkEntity();

  const Guid& ServerId() const { return _serverId; }
  bool IsDestroyed() const { return _isDestroyed; }
  // The key under which the entity registered; its class and id once it is fully made otherwise.
  EntityKey Key() const;

  // Null for an entity with an empty server id, or after it is destroyed.
  const std::shared_ptr<EntityEventObserver>& EventInstanceObserver() const { return _eventObserver; }
  const std::shared_ptr<IPacketInstanceObserver>& PacketInstanceObserver() const { return _packetObserver; }

  // Marks the entity destroyed, lets the subclass clean up, then drops both observers.
  void Destroy();

  friend bool operator==(const NetworkEntity& a, const NetworkEntity& b) {
    return typeid(a) == typeid(b) && a._serverId == b._serverId;
  }

 protected:
  explicit NetworkEntity(const Guid& serverId) : _serverId(serverId) {}

  // Registers the packet observer table (made as a TPacketInstanceObserver) and the event observer. Call
  // it from the most-derived constructor, or right after making the entity: the class it sees then is
  // the entity's key.
  template <class TPacketInstanceObserver>
  void RegisterObservers() {
    RegisterObservers([] { return std::make_shared<TPacketInstanceObserver>(); });
  }
  void RegisterObservers(const IPacketObserver::InstanceObserverFactory& makePacketObserver);

  // Once the controllers are in place: delivers the events held back until now.
  void StartEventObserver();

  // Controllers clean up and the scene object goes here; the observers still exist while it runs.
  virtual void OnDestroy() {}

 private:
  void UnregisterObservers();

  Guid _serverId;
  bool _isDestroyed = false;
  std::optional<EntityKey> _registeredKey;
  std::shared_ptr<EntityEventObserver> _eventObserver;
  std::shared_ptr<IPacketInstanceObserver> _packetObserver;
};

}  // namespace varnhold
