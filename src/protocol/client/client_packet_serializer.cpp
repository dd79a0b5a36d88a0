#include "protocol/client/client_packet_serializer.h"

namespace varnhold {

std::shared_ptr<ClientPacket> ClientPacketSerializer::Deserialize(std::span<const std::uint8_t> data,
                                                                  std::shared_ptr<ClientPacket> existing) const {
  DeserializeInto(data, existing);
  return existing;
}

}  // namespace varnhold
