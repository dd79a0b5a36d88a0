#include <cstddef>

#include "protocol/server/server_model_codecs.h"
#include "protocol/server/server_model_dispatch.h"
#include "protocol/server/server_packet_wire.h"
#include "shared/packets/packet_list.h"

namespace varnhold {
namespace {

template <typename... M>
void AddMessages(ServerModelCodecTable& table, PacketClassList<M...>) {
  std::size_t key = 0;
  ((table[key++] = ServerModelKeyCodec{&WriteServerModelKey<M>, &ReadServerModelKey<M>}), ...);
}

}  // namespace

void AddServerMessageKeyCodecs(ServerModelCodecTable& table) {
  static_assert(ServerPacketClasses::Size < 117, "message keys lie below the subtype keys");
  AddMessages(table, ServerPacketClasses{});
}

}  // namespace varnhold
