#include "entities/network/send_to_server.h"

#include <utility>

#include "core/services/inetwork_manager.h"

namespace varnhold {

void SendToServer(std::shared_ptr<ClientPacket> packet, const std::type_info&) {
  INetworkManager::Send(std::move(packet));
}

}  // namespace varnhold
