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

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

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

// How the event bus, body components and controllers see a client-side object that stands for one server
// entity. The bus and the packet observer key their tables by the entity, so the registration with both
// lives here, below the modules that build the entities themselves.
class INetworkEntity {
 public:
  INetworkEntity(const INetworkEntity&) = delete;
  INetworkEntity& operator=(const INetworkEntity&) = delete;
  // An entity that goes away without Destroy still leaves both tables, so they never hold a dangling
  // entity.
  virtual ~INetworkEntity();

  // The empty id for an entity made only for inspection.
  const Guid& ServerGuid() const { return _serverGuid; }
  virtual void PrepareDestroy() = 0;
  virtual void Destroy() = 0;
  // Null for an entity with an empty server id, or after it is destroyed.
  const std::shared_ptr<EntityEventObserver>& EventInstanceObserver() const { return _eventObserver; }
  const std::shared_ptr<IPacketInstanceObserver>& PacketInstanceObserver() const { return _packetObserver; }
  // The linked body (a pooled scene object), null when none is linked.
  virtual engine::SceneObject* Body() const = 0;
  virtual engine::Transform* ActiveTransform() const = 0;
  virtual bool Initialized() const = 0;
  // A player or an NPC: what scenery that reacts to people (doors) asks of a body it finds.
  virtual bool IsCharacter() const { return false; }
  bool IsDestroyed() const { return _isDestroyed; }
  // Expires when the entity object goes: what a holder that does not own the entity checks before it
  // reads the entity at all (its observers may be held, and outlive it, elsewhere).
  std::weak_ptr<const void> Life() const { return _life; }

  // The key under which the entity registered; its class and id once it is fully made otherwise.
  EntityKey Key() const;

  // Same runtime class and id. The hash matches: it is that of the id.
  friend bool operator==(const INetworkEntity& a, const INetworkEntity& b) {
    return typeid(a) == typeid(b) && a._serverGuid == b._serverGuid;
  }

 protected:
  explicit INetworkEntity(const Guid& serverGuid) : _serverGuid(serverGuid) {}

  // Registers the packet observer table (made as a TPacketInstanceObserver, got when the id already has
  // one) and the event observer (made not started). The class the entity is keyed by is entityClass when
  // given, else the runtime class seen now: call it from the most-derived constructor in that case.
  template <class TPacketInstanceObserver>
  void RegisterObservers(std::optional<std::type_index> entityClass = std::nullopt) {
    RegisterObservers([] { return std::make_shared<TPacketInstanceObserver>(); }, entityClass);
  }
  void RegisterObservers(const IPacketObserver::InstanceObserverFactory& makePacketObserver,
                         std::optional<std::type_index> entityClass = std::nullopt);

  // Delivers the events held back since registration, then delivers as they come.
  void StartEventObserver();
  void MarkDestroyed() { _isDestroyed = true; }
  // Removes this id's packet observer and this entity's event observer; nothing when not registered.
  void UnregisterObservers();

 private:
  Guid _serverGuid;
  bool _isDestroyed = false;
  std::optional<EntityKey> _registeredKey;
  std::shared_ptr<EntityEventObserver> _eventObserver;
  std::shared_ptr<IPacketInstanceObserver> _packetObserver;
  // Owned by the entity alone.
  std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

struct NetworkEntityHash {
  std::size_t operator()(const INetworkEntity& e) const noexcept { return std::hash<Guid>()(e.ServerGuid()); }
};

}  // namespace varnhold
