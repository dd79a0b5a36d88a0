// Reads arbitrary bytes as a received server datagram and as a client root. Whatever reads must write,
// and what it writes must read back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/log.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/server/server_packet_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  engine::CurrentLog().SetCapacity(16);

  const varnhold::ServerPacketSerializer server;
  if (auto message = server.ReadDatagram(input)) {
    const auto first = server.Serialize(*message);
    const auto again = server.Deserialize(first);
    if (server.Serialize(*again) != first) std::abort();
  }

  const varnhold::ClientPacketSerializer client;
  std::shared_ptr<varnhold::ClientPacket> packet;
  try {
    packet = client.Deserialize(input);
  } catch (const varnhold::WireException&) {
    return 0;
  }
  const auto first = client.Serialize(packet);
  if (client.Serialize(client.Deserialize(first)) != first) std::abort();
  return 0;
}
