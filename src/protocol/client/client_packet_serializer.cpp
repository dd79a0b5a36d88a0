/*
 * Keeps the client codec's root writer and reader in one source file, where the message tables are
 * included.
 */
#include "protocol/client/client_packet_serializer.h"

#include "protocol/client/client_packet_wire.h"

namespace varnhold {

void ClientPacketSerializer::EmitRoot(WireBuffer& out, const ClientPacket& message, bool lengthPrefix) {
  Emit(out, message, lengthPrefix);
}

std::shared_ptr<ClientPacket> ClientPacketSerializer::Deserialize(std::span<const std::uint8_t> data,
                                                                  std::shared_ptr<ClientPacket> existing) const {
  // Works on this function's own pointer, so callers must take the returned one.
  DeserializeInto(data, existing);
  return existing;
}

}  // namespace varnhold
