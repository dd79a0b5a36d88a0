#pragma once

#include <tuple>

#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/entity_packets.h"

namespace varnhold {

// Bodies of the entity, movement, combat and mount messages, client to server. A class without fields has an
// empty body.

template <>
struct WireTable<ClientMoveEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientMoveEntityPacket::Path, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientToggleMountPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientToggleMountPacket::ForceDismount, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ClientStopMoveEntityPacket> {};

template <>
struct WireTable<ClientAttackEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientAttackEntityPacket::TargetGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientDebugEnemyEntityPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientDebugEnemyEntityPacket::TargetGuid, Wire::Guid, When::Always),
  };
};

}  // namespace varnhold
