#pragma once

#include <cstdint>
#include <tuple>

#include "protocol/client/account_packets_wire.h"
#include "protocol/client/bag_packets_wire.h"
#include "protocol/client/character_packets_wire.h"
#include "protocol/client/chat_packets_wire.h"
#include "protocol/client/chest_packets_wire.h"
#include "protocol/client/entity_packets_wire.h"
#include "protocol/client/guild_packets_wire.h"
#include "protocol/client/marketplace_packets_wire.h"
#include "protocol/client/merchant_packets_wire.h"
#include "protocol/client/party_packets_wire.h"
#include "protocol/client/quest_packets_wire.h"
#include "protocol/client/task_quest_packets_wire.h"
#include "protocol/client/work_packets_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/packet_list.h"

namespace varnhold {

// Every message class is a subtype of the root at the field numbered by its type id.
template <typename... T>
SubtypeList<Subtype<static_cast<std::uint32_t>(T::kPacketType), T>...> ClientPacketSubtypesOf(
    PacketClassList<T...>);

// The root: the concrete body first, at its type id, then the type id itself in field 1, always.
template <>
struct WireTable<ClientPacket> {
  using Subtypes = decltype(ClientPacketSubtypesOf(ClientPacketClasses{}));
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientPacket::ClientPacketType, Wire::Enum, When::Always),
  };
};

}  // namespace varnhold
