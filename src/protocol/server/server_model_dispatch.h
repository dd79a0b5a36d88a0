#pragma once

#include <any>
#include <array>
#include <memory>

#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/proto_reader.h"
#include "protocol/wire/proto_writer.h"

// What the sources of the server model's key dispatch share: server_packet_serializer.cpp holds the root's
// codec and the message keys (the same instantiations), server_model_keys.cpp the other keys.

namespace varnhold {

struct ServerModelKeyCodec {
  void (*Write)(const std::any&, ProtoWriter&) = nullptr;
  std::any (*Read)(std::any, ProtoReader&) = nullptr;
};

using ServerModelCodecTable = std::array<ServerModelKeyCodec, ServerPacketSerializer::MaxKey + 1>;

// The root's body, by the root's own family table.
void WriteServerRootBody(ProtoWriter& writer, const ServerPacket& message);
void ReadServerRootBody(ProtoReader& reader, std::shared_ptr<ServerPacket>& message);

// Fills the keys below 117: one per message class, in ascending type id.
void AddServerMessageKeyCodecs(ServerModelCodecTable& table);

}  // namespace varnhold
