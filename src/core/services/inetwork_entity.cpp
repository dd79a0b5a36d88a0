/*
 * Enters an entity into the packet observer and event bus tables under one key, and takes it out
 * of both again. The stored key doubles as the registered flag: registration sets it before
 * touching either table and removal clears it last, so repeating either call does nothing.
 */
#include "core/services/inetwork_entity.h"

#include <exception>

#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "shared/util/logger.h"

namespace varnhold {

INetworkEntity::~INetworkEntity() {
  try {
    UnregisterObservers();
  } catch (...) {
    // An exception leaving a destructor would end the program, so it is logged instead.
    Logger::Instance().LogError(std::current_exception());
  }
}

EntityKey INetworkEntity::Key() const {
  // The stored key stays right in the destructor, where typeid(*this) yields INetworkEntity rather
  // than the derived class.
  if (_registeredKey) return *_registeredKey;
  return EntityKey{std::type_index(typeid(*this)), _serverGuid};
}

void INetworkEntity::RegisterObservers(const IPacketObserver::InstanceObserverFactory& makePacketObserver,
                                       std::optional<std::type_index> entityClass) {
  // An empty id, a second call or a destroyed entity registers nothing.
  if (_serverGuid.IsEmpty() || _registeredKey || _isDestroyed) return;
  _registeredKey = EntityKey{entityClass.value_or(std::type_index(typeid(*this))), _serverGuid};
  PacketObserver& packets = PacketObserver::Instance();
  if (packets.IsInitialized()) {
    _packetObserver = packets.RegisterPacketInstanceObserver(_serverGuid, makePacketObserver);
  } else {
    Logger::Instance().LogError(
        "No packet observer is installed; entity " + _serverGuid.ToString() + " receives no messages", false,
        false);
  }
  _eventObserver = EntityEventSystem::RegisterEventInstanceObserver(*this);
}

void INetworkEntity::StartEventObserver() {
  if (_eventObserver) _eventObserver->Start();
}

void INetworkEntity::UnregisterObservers() {
  if (!_registeredKey) return;
  if (_eventObserver) EntityEventSystem::UnregisterEventInstanceObserver(*this);
  PacketObserver& packets = PacketObserver::Instance();
  if (_packetObserver && packets.IsInitialized()) packets.UnregisterPacketInstanceObserver(_serverGuid);
  _eventObserver.reset();
  _packetObserver.reset();
  _registeredKey.reset();
}

}  // namespace varnhold
