#pragma once

#include <cstdint>
#include <tuple>

#include "protocol/server/account_packets_wire.h"
#include "protocol/server/bag_packets_wire.h"
#include "protocol/server/character_packets_wire.h"
#include "protocol/server/chat_packets_wire.h"
#include "protocol/server/chest_packets_wire.h"
#include "protocol/server/entity_packets_wire.h"
#include "protocol/server/guild_packets_wire.h"
#include "protocol/server/info_packets_wire.h"
#include "protocol/server/marketplace_packets_wire.h"
#include "protocol/server/merchant_packets_wire.h"
#include "protocol/server/party_packets_wire.h"
#include "protocol/server/quest_packets_wire.h"
#include "protocol/server/task_quest_packets_wire.h"
#include "protocol/server/work_packets_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/packet_list.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// Every message class is a subtype of the root at the field numbered by its type id.
template <typename... T>
SubtypeList<Subtype<static_cast<std::uint32_t>(T::kPacketType), T>...> ServerPacketSubtypesOf(
    PacketClassList<T...>);

// The root: the concrete body first, at its type id, then the type id in field 1 (always) and the
// addressed entity in field 2. A type field or entity field that arrives before the body is carried into
// the message object when the body arrives.
template <>
struct WireTable<ServerPacket> {
  using Subtypes = decltype(ServerPacketSubtypesOf(ServerPacketClasses{}));
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerPacket::ServerPacketType, Wire::Enum, When::Always),
      Field<2>(&ServerPacket::ServerInstanceId, Wire::Guid, When::NotEmpty),
  };
};

}  // namespace varnhold
