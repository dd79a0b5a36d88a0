#include "protocol/server/server_packet_serializer.h"

#include <cstddef>
#include <string>

#include "shared/util/logger.h"
#include "protocol/server/server_model_codecs.h"
#include "protocol/server/server_model_dispatch.h"
#include "protocol/server/server_packet_wire.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"
#include "shared/packets/packet_list.h"

namespace varnhold {
namespace {

template <typename... M>
void AddMessages(ServerModelCodecTable& table, PacketClassList<M...>) {
  std::size_t key = 0;
  ((table[key++] = ServerModelKeyCodec{&WriteServerModelKey<M>, &ReadServerModelKey<M>}), ...);
}

}  // namespace

// Beside the root's codec: the message keys' codecs use the very body writers and readers that the root's
// walk over its subtypes instantiates, so the model's messages are instantiated once.
void AddServerMessageKeyCodecs(ServerModelCodecTable& table) {
  static_assert(ServerPacketClasses::Size < 117, "message keys lie below the subtype keys");
  AddMessages(table, ServerPacketClasses{});
}

void WriteServerRootBody(ProtoWriter& writer, const ServerPacket& message) {
  WireSerializer::WriteBody<ServerPacket>(writer, message);
}

void ReadServerRootBody(ProtoReader& reader, std::shared_ptr<ServerPacket>& message) {
  WireSerializer::ReadFamilyBody<ServerPacket>(reader, message);
}

void ServerPacketSerializer::Serialize(WireBuffer& out, const ServerPacket& message) const {
  SerializeTo(message, out);
}

std::vector<std::uint8_t> ServerPacketSerializer::Serialize(const ServerPacket& message) const {
  return WriteToVector([&](WireBuffer& out) { SerializeTo(message, out); });
}

std::shared_ptr<ServerPacket> ServerPacketSerializer::Deserialize(
    std::span<const std::uint8_t> data, std::shared_ptr<ServerPacket> existing) const {
  DeserializeInto(data, existing);
  return existing;
}

std::shared_ptr<ServerPacket> ServerPacketSerializer::ReadDatagram(
    std::span<const std::uint8_t> datagram) const {
  std::shared_ptr<ServerPacket> message;
  try {
    message = Deserialize(datagram);
  } catch (const WireException& e) {
    Logger::Instance().LogError("Dropped a server message of " + std::to_string(datagram.size()) +
                                " bytes that could not be read: " + e.Message());
    return nullptr;
  }
  const auto type = message->ServerPacketType;
  if ((type == ServerPacketType::ServerUserAuthenticatedPacket ||
       type == ServerPacketType::ServerInvalidVersionPacket) &&
      !message->TypeMatchesClass()) {
    const ServerPacket& body = *message;
    Logger::Instance().LogError("Dropped a server message whose type " +
                                std::to_string(static_cast<int>(type)) + " does not match its body " +
                                WireTypeName(typeid(body)));
    return nullptr;
  }
  return message;
}

}  // namespace varnhold
