#pragma once

#include <memory>

#include "core/services/inetwork_manager.h"

namespace varnhold {

// A player's wish for the server; without a session it is logged and dropped, as nothing waits for it.
template <class T>
void SendToServer(std::shared_ptr<T> packet) {
  INetworkManager::Send(std::move(packet));
}

}  // namespace varnhold
