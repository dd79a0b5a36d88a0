#include "entities/network/send_to_server.h"

#include "net/network_manager.h"
#include "shared/util/logger.h"
#include "ui/framework/context_window.h"

namespace varnhold {

void SendToServer(std::shared_ptr<ClientPacket> packet, const std::type_info& type) {
  if (auto* network = NetworkManager::Instance(); network && network->NetworkClient()) {
    network->SendPacket(std::move(packet));
  } else {
    Logger::Instance().LogError("No connection to send " + ShortTypeName(type) + " through");
  }
}

}  // namespace varnhold
