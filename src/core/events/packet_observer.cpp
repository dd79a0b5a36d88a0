/*
 * Looks up the installed observer anew on each forwarded call and keeps no other state, so a
 * replacement takes effect with the next call. BeginQueuePackets and HandlePacketQueue must
 * therefore reach the same observer: a queue begun on one is not carried over by Install.
 */
#include "core/events/packet_observer.h"

#include <stdexcept>
#include <utility>

namespace varnhold {

void PacketObserver::Install(std::shared_ptr<IPacketObserver> observer) {
  _packetObserver = std::move(observer);
}

std::shared_ptr<IPacketObserver> PacketObserver::Installed() const {
  if (!_packetObserver) throw std::logic_error("PacketObserver used before Initialize");
  return _packetObserver;
}

// The copy from Installed ends with this statement, so it does not keep the returned reference
// alive.
IPacketInstanceObserver& PacketObserver::GenericObserver() { return Installed()->GenericObserver(); }

void PacketObserver::BeginQueuePackets() { Installed()->BeginQueuePackets(); }

void PacketObserver::HandlePacketQueue() { Installed()->HandlePacketQueue(); }

std::shared_ptr<IPacketInstanceObserver> PacketObserver::RegisterPacketInstanceObserver(
    const Guid& serverInstanceId, const IPacketObserver::InstanceObserverFactory& make) {
  return Installed()->RegisterPacketInstanceObserver(serverInstanceId, make);
}

void PacketObserver::UnregisterPacketInstanceObserver(const Guid& serverInstanceId) {
  Installed()->UnregisterPacketInstanceObserver(serverInstanceId);
}

void PacketObserver::HandleServerPacket(std::shared_ptr<ServerPacket> serverPacket) {
  Installed()->HandleServerPacket(std::move(serverPacket));
}

}  // namespace varnhold
