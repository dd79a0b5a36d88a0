/*
 * Sets the wire layout of packets that move, mount, damage, teleport, respawn or remove an entity.
 * No body here has a field for the entity being acted on; the Guids in the attack packets name the
 * target. Most tables are flat lists of fields, but the health packet also nests a polymorphic
 * reason, whose base table selects a subtype by tag.
 */
#pragma once

#include <tuple>

#include "protocol/records/state_debug_information_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

// Bodies of the entity, movement, combat and mount messages, server to client. A class without fields has an
// empty body.

template <>
struct WireTable<ServerMoveEntityPacket> {
  using P = ServerMoveEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Path, Wire::Message, When::NotNull),
      Field<2>(&P::Speed, Wire::Float, When::NotZero),
  };
};

template <>
struct WireTable<ServerUpdateMountPacket> {
  using P = ServerUpdateMountPacket;
  // MountId 0 with Instant false writes neither field and gives an empty body, so the reader must
  // take missing fields as 0 and false.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::MountId, Wire::Int32, When::NotZero),
      Field<2>(&P::Instant, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ServerToggleMountCoolDownCompletePacket> {};

template <>
struct WireTable<ServerToggleMountCoolDownStartPacket> {
  using P = ServerToggleMountCoolDownStartPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CooldownSeconds, Wire::Float, When::Always),
  };
};

template <>
struct WireTable<ServerDestroyEntityPacket> {
  using P = ServerDestroyEntityPacket;
  // Delayed is written even when false, unlike Instant in ServerUpdateMountPacket.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Delayed, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ServerStartAttackEntityPacket> {
  using P = ServerStartAttackEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::TargetGuid, Wire::Guid, When::Always),
      Field<2>(&P::AttackPosition, Wire::Message, When::Always),
  };
};

template <>
struct WireTable<ServerCancelAttackEntityPacket> {
  using P = ServerCancelAttackEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::TargetGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerTeleportEntityPacket> {
  using P = ServerTeleportEntityPacket;
  // RotationY is written whenever it holds a value, so a rotation of 0 is kept apart from no
  // rotation. MapId and ConfigId do not make that distinction, as their zeros are left out.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Position, Wire::Message, When::Always),
      Field<2>(&P::MapId, Wire::Int32, When::NotZero),
      Field<3>(&P::RotationY, Wire::Int32, When::HasValue),
      Field<4>(&P::ConfigId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerHealthEntityPacket> {
  using P = ServerHealthEntityPacket;
  // Health is unconditional because 0 is a meaningful result. A drop from 25 to 0 writes tag 1 as
  // 0 and tag 2 as 25, while a rise from 0 to 25 writes tag 1 as 25 and no tag 2.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Health, Wire::Int32, When::Always),
      Field<2>(&P::PreviousHealth, Wire::Int32, When::NotZero),
      Field<3>(&P::ChangeReason, Wire::Enum, When::NotZero),
      Field<4>(&P::HealthChangeReasonData, Wire::Message, When::NotNull),
  };
};

// The base has no fields of its own, only the list that maps a tag to a concrete reason: 10 for a
// player, 20 for an NPC. A new reason class needs an unused number here as well as its own
// WireTable.
template <>
struct WireTable<ServerHealthEntityPacket::ChangeReasonData> {
  using Subtypes = SubtypeList<Subtype<10, ServerHealthEntityPacket::PlayerChangeReason>,
                               Subtype<20, ServerHealthEntityPacket::NpcChangeReason>>;
};

template <>
struct WireTable<ServerHealthEntityPacket::PlayerChangeReason> {
  // Numbering starts again inside a subtype, so tag 1 here does not clash with tag 1 of
  // NpcChangeReason.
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
struct WireTable<ServerRespawnEntityPacket> {
  using P = ServerRespawnEntityPacket;
  // MapId is tag 3 here but tag 2 in ServerTeleportEntityPacket, because Health comes before it.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::SpawnPosition, Wire::Message, When::Always),
      Field<2>(&P::Health, Wire::Int32, When::NotZero),
      Field<3>(&P::MapId, Wire::Int32, When::NotZero),
      Field<4>(&P::ConfigId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerDebugEnemyNpcPacket> {
  using P = ServerDebugEnemyNpcPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::StateDebugInformation, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
