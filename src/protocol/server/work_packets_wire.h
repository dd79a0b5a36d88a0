#pragma once

#include <tuple>

#include "protocol/records/player_buff_data_wire.h"
#include "protocol/records/player_eldrith_points_data_wire.h"
#include "protocol/records/player_task_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {

// Bodies of the work, recipe, worker, benefit, buff, points and static-entity messages, server to client. A
// class without fields has an empty body.

template <>
struct WireTable<ServerSpawnStaticEntityPacket> {
  using P = ServerSpawnStaticEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::StaticObjectId, Wire::Int32, When::Always),
      Field<2>(&P::Position, Wire::Message, When::Always),
      Field<3>(&P::AccuratePosition, Wire::Message, When::Always),
      Field<4>(&P::MapId, Wire::Int32, When::NotZero),
      Field<5>(&P::EntityInstanceId, Wire::Guid, When::NotEmpty),
      Field<6>(&P::AccurateRotationY, Wire::Float, When::NotZero),
      Field<7>(&P::UseAccuratePosition, Wire::Bool, When::True),
      Field<8>(&P::SpawnImmediately, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ServerSpawnDepletableStaticEntityPacket> {
  using P = ServerSpawnDepletableStaticEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::StaticObjectId, Wire::Int32, When::Always),
      Field<2>(&P::Position, Wire::Message, When::Always),
      Field<3>(&P::AccuratePosition, Wire::Message, When::Always),
      Field<4>(&P::MapId, Wire::Int32, When::NotZero),
      Field<5>(&P::EntityInstanceId, Wire::Guid, When::NotEmpty),
      Field<6>(&P::AccurateRotationY, Wire::Float, When::NotZero),
      Field<7>(&P::ResourceStage, Wire::Enum, When::NotZero),
  };
};

template <>
struct WireTable<ServerUpdateDepletableStaticEntityPacket> {
  using P = ServerUpdateDepletableStaticEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::ResourceStage, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerStartWorkEntityPacket> {
  using P = ServerStartWorkEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::TargetGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerCancelWorkEntityPacket> {
  using P = ServerCancelWorkEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::TargetGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerUpdatePlayerTaskPacket> {
  using P = ServerUpdatePlayerTaskPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerTask, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerRemovePlayerTaskPacket> {
  using P = ServerRemovePlayerTaskPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::TaskSlotType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerUpdatePlayerBuffPacket> {
  using P = ServerUpdatePlayerBuffPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerBuff, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerRemovePlayerBuffPacket> {
  using P = ServerRemovePlayerBuffPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::BuffType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerUpdatePlayerEldrithPointsPacket> {
  using P = ServerUpdatePlayerEldrithPointsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerEldrithPointsData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerEnhanceResultRecipeWorkEntityPacket> {
  using P = ServerEnhanceResultRecipeWorkEntityPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Success, Wire::Bool, When::Always),
      Field<2>(&P::StartId, Wire::Int32, When::NotZero),
      Field<3>(&P::ResultId, Wire::Int32, When::NotZero),
  };
};

}  // namespace varnhold
