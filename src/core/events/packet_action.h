#pragma once

#include <memory>

#include "engine/delegate.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// A handler of one received server message; equal to another when it calls the same method on the same
// object, which is how a subscriber detaches it again.
using PacketAction = engine::Delegate<void(const std::shared_ptr<ServerPacket>&)>;

// The message as the class a handler subscribed to; handlers are called only for their exact class, so
// this is null only when a handler is used for a class it was not subscribed to.
template <class T>
std::shared_ptr<T> PacketAs(const std::shared_ptr<ServerPacket>& packet) {
  return std::dynamic_pointer_cast<T>(packet);
}

}  // namespace varnhold
