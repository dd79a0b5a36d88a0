#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

// Bodies of the entity, movement, combat and mount messages, server to client. A class without fields has an
// empty body.

template <>
struct WireTable<ServerMoveEntityPacket> {};

template <>
struct WireTable<ServerUpdateMountPacket> {};

template <>
struct WireTable<ServerToggleMountCoolDownCompletePacket> {};

template <>
struct WireTable<ServerToggleMountCoolDownStartPacket> {};

template <>
struct WireTable<ServerDestroyEntityPacket> {};

template <>
struct WireTable<ServerStartAttackEntityPacket> {};

template <>
struct WireTable<ServerCancelAttackEntityPacket> {};

template <>
struct WireTable<ServerTeleportEntityPacket> {};

template <>
struct WireTable<ServerHealthEntityPacket> {
  using P = ServerHealthEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Health, Wire::Int32, When::Always),
      Field<2>(&P::PreviousHealth, Wire::Int32, When::NotZero),
      Field<3>(&P::ChangeReason, Wire::Enum, When::NotZero),
      Field<4>(&P::HealthChangeReasonData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerHealthEntityPacket::ChangeReasonData> {
  using Subtypes = SubtypeList<Subtype<10, ServerHealthEntityPacket::PlayerChangeReason>,
                               Subtype<20, ServerHealthEntityPacket::NpcChangeReason>>;
};

template <>
struct WireTable<ServerHealthEntityPacket::PlayerChangeReason> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerHealthEntityPacket::PlayerChangeReason::Name, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerHealthEntityPacket::NpcChangeReason> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerHealthEntityPacket::NpcChangeReason::NpcId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerRespawnEntityPacket> {};

template <>
struct WireTable<ServerDebugEnemyNpcPacket> {};

}  // namespace varnhold
