#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "protocol/wire/proto_reader.h"
#include "protocol/wire/proto_writer.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// The server codec: every server message is read and written through the root. Holds no state; one
// instance serves every session of the run. The client only reads; the writers fix what the server sends.
class ServerPacketSerializer {
 public:
  // Keys name the types of the model. Message classes have keys below 117 and the family subtypes 117 to
  // 123, none of which GetKeyImpl returns: a family and every member of it share the base's key, and every
  // message shares the root's.
  static constexpr std::int32_t RootKey = 124;
  static constexpr std::int32_t MaxKey = 198;

  // The key of a type, or -1 for a type the model does not know.
  static std::int32_t GetKeyImpl(const std::type_info& type);

  // Runs the writer of a key on a boxed value: a class is boxed as std::shared_ptr of the key's class (the
  // root's: std::shared_ptr<ServerPacket>), a value type as itself. A value of another type fails with a
  // cast error; a key outside the model writes nothing.
  void Serialize(std::int32_t key, const std::any& value, ProtoWriter& writer) const;
  // Runs the reader of a key on the current body, merging into the boxed value when one is given; a key
  // outside the model returns an empty box.
  std::any Deserialize(std::int32_t key, std::any value, ProtoReader& reader) const;

  // The kind of a date-time (local, UTC, unspecified) is never written.
  static constexpr bool SerializeDateTimeKind() { return false; }

  // The root form of a message, appended to the buffer. Throws WireException.
  void Serialize(WireBuffer& out, const ServerPacket& message) const;
  std::vector<std::uint8_t> Serialize(const ServerPacket& message) const;

  // Reads one whole root: the class is the one the body field names, or a plain root when there is none.
  // Throws WireException on malformed input.
  std::shared_ptr<ServerPacket> Deserialize(std::span<const std::uint8_t> data,
                                            std::shared_ptr<ServerPacket> existing = nullptr) const;

  // The receive path's entry: one datagram read as one root. Malformed input is logged and gives null. So
  // is a root whose type field claims the authentication result (100) or the version rejection (500) while
  // its body is another class or absent: those two ids are routed by the type field, and a mismatch must
  // neither complete a login nor drop the session.
  std::shared_ptr<ServerPacket> ReadDatagram(std::span<const std::uint8_t> datagram) const;
};

}  // namespace varnhold
