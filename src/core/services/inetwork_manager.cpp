/*
 * Forwards a packet to the registered network manager, or logs its class name and drops it when
 * there is none; a null packet is ignored without a log.
 */
#include "core/services/inetwork_manager.h"

#include <typeinfo>
#include <utility>

#include "engine/type_name.h"
#include "shared/util/logger.h"

namespace varnhold {

void INetworkManager::Send(std::shared_ptr<ClientPacket> message) {
  if (!message) return;
  if (INetworkManager* network = Instance()) {
    network->SendPacket(std::move(message));
  } else {
    LogDropped(*message);
  }
}

void INetworkManager::LogDropped(const ClientPacket& message) {
  std::string name = engine::TypeName(typeid(message));
  // Keeps what follows the last "::", so "varnhold::Foo" becomes "Foo".
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  Logger::Instance().LogError("No connection to send " + name + " through");
}

}  // namespace varnhold
