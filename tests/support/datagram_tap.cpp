/*
 * Puts a DatagramTap between the session and its ENet transport by replacing the transport
 * factory, so each transport made later reports to the tap first.
 */
#include "support/datagram_tap.h"

#include "net/enet_transport.h"
#include "net/network_manager.h"

namespace varnhold::testing {

bool TapSession(const std::shared_ptr<DatagramTap>& tap) {
  auto* network = NetworkManager::Instance();
  if (!network) return false;
  network->SessionTransport.TransportFactory = [tap](INetEventListener& listener, const TransportSettings& settings) {
    tap->Inner = &listener;
    return EnetNetTransport::Factory()(*tap, settings);
  };
  return true;
}

}  // namespace varnhold::testing
