/*
 * Gives an entity its two instance observers, one for packets and one for events, and takes them
 * away again. _registeredKey shows whether it is registered: RegisterObservers sets it and
 * UnregisterObservers clears it. Both Destroy and the destructor end in UnregisterObservers, whose
 * second run does nothing.
 */
#include "core/services/network_entity.h"

#include <exception>

#include "core/events/entity_event_system.h"
#include "shared/util/logger.h"
#include "core/events/packet_observer.h"

namespace varnhold {

NetworkEntity::~NetworkEntity() {
  // A destructor must not let an exception out, since that would end the program.
  try {
    UnregisterObservers();
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
  }
}

EntityKey NetworkEntity::Key() const {
  // In the base destructor typeid(*this) already gives NetworkEntity, so the stored key keeps the
  // class that was registered.
  if (_registeredKey) return *_registeredKey;
  return EntityKey{std::type_index(typeid(*this)), _serverId};
}

void NetworkEntity::RegisterObservers(const IPacketObserver::InstanceObserverFactory& makePacketObserver) {
  if (_serverId.IsEmpty() || _registeredKey || _isDestroyed) return;
  // Set first, so that UnregisterObservers still cleans up if a registration below throws.
  _registeredKey = EntityKey{std::type_index(typeid(*this)), _serverId};
  PacketObserver& packets = PacketObserver::Instance();
  if (packets.IsInitialized()) {
    _packetObserver = packets.RegisterPacketInstanceObserver(_serverId, makePacketObserver);
  } else {
    Logger::Instance().LogError(
        "No packet observer is installed; entity " + _serverId.ToString() + " receives no messages", false,
        false);
  }
  _eventObserver = EntityEventSystem::RegisterEventInstanceObserver(*this);
}

void NetworkEntity::StartEventObserver() {
  if (_eventObserver) _eventObserver->Start();
}

void NetworkEntity::Destroy() {
  if (_isDestroyed) return;
  // Set before OnDestroy, so that a nested Destroy returns at once and no new registration is
  // accepted.
  _isDestroyed = true;
  try {
    OnDestroy();
  } catch (...) {
    UnregisterObservers();
    throw;
  }
  UnregisterObservers();
}

void NetworkEntity::UnregisterObservers() {
  if (!_registeredKey) return;
  if (_eventObserver) EntityEventSystem::UnregisterEventInstanceObserver(*this);
  PacketObserver& packets = PacketObserver::Instance();
  if (_packetObserver && packets.IsInitialized()) packets.UnregisterPacketInstanceObserver(_serverId);
  _eventObserver.reset();
  _packetObserver.reset();
  // Cleared last, because Key() must give the registered class while the observers are being
  // removed.
  _registeredKey.reset();
}

}  // namespace varnhold
