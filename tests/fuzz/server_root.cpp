// Reads arbitrary bytes as one received server datagram, the way the session client does. Whatever reads
// must write again, and what it writes must read back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/log.h"
#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/wire_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::CurrentLog().SetCapacity(16);
  const varnhold::ServerPacketSerializer serializer;
  const auto message = serializer.ReadDatagram(std::span<const std::uint8_t>(data, size));
  if (!message) return 0;
  std::vector<std::uint8_t> first;
  try {
    first = serializer.Serialize(*message);
  } catch (const varnhold::WireException&) {
    std::abort();
  }
  const auto again = serializer.Deserialize(first);
  if (!again || serializer.Serialize(*again) != first) std::abort();
  return 0;
}
