#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "shared/packets/client_packet.h"

namespace varnhold {

// Sends through the core's one door for messages; without a session the wish is logged and dropped. `type`
// is the class the caller named.
void SendToServer(std::shared_ptr<ClientPacket> packet, const std::type_info& type);

// A player's wish for the server; without a session it is logged and dropped, as nothing waits for it.
template <class T>
void SendToServer(std::shared_ptr<T> packet) {
  static_assert(std::is_base_of_v<ClientPacket, T>);
  SendToServer(std::static_pointer_cast<ClientPacket>(std::move(packet)), typeid(T));
}

}  // namespace varnhold
