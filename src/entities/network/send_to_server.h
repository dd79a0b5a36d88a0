#pragma once

#include <memory>
#include <typeinfo>

#include "net/network_manager.h"
#include "shared/util/logger.h"
#include "ui/framework/context_window.h"

namespace varnhold {

// A player's wish for the server; without a session it is logged and dropped, as nothing waits for it.
template <class T>
void SendToServer(std::shared_ptr<T> packet) {
  if (auto* network = NetworkManager::Instance(); network && network->NetworkClient()) {
    network->SendPacket(packet, nullptr);
  } else {
    Logger::Instance().LogError("No connection to send " + ShortTypeName(typeid(T)) + " through");
  }
}

}  // namespace varnhold
