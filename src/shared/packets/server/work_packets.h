#pragma once

#include <cstdint>
#include <memory>

#include "shared/combat/effect_types.h"
#include "shared/util/guid.h"
#include "shared/meta/player_eldrith_points_data.h"
#include "shared/packets/server_packet.h"
#include "shared/combat/player_buff_data.h"
#include "shared/inventory/player_task.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Work, recipe, worker, benefit, buff, points and static-entity messages, server to client.

// A static world object comes into view; it is the addressed entity.
class ServerSpawnStaticEntityPacket
    : public ServerPacketOf<ServerSpawnStaticEntityPacket, ServerPacketType::ServerSpawnStaticEntityPacket> {
 public:
  std::int32_t StaticObjectId = 0;
  TilePosition Position;
  // Taken as the position only when UseAccuratePosition is set.
  TilePositionF AccuratePosition;
  std::int32_t MapId = 0;
  // The placed instance in the map data that it stands for.
  Guid EntityInstanceId;
  float AccurateRotationY = 0.0f;
  bool UseAccuratePosition = false;
  // The server's own flag; the client does not act on it.
  bool SpawnImmediately = false;
};

// A resource object that can be used up; its exact position is always taken.
class ServerSpawnDepletableStaticEntityPacket
    : public ServerPacketOf<ServerSpawnDepletableStaticEntityPacket,
                            ServerPacketType::ServerSpawnDepletableStaticEntityPacket> {
 public:
  std::int32_t StaticObjectId = 0;
  TilePosition Position;
  TilePositionF AccuratePosition;
  std::int32_t MapId = 0;
  Guid EntityInstanceId;
  float AccurateRotationY = 0.0f;
  ::varnhold::ResourceStage ResourceStage = ::varnhold::ResourceStage::High;
};

class ServerUpdateDepletableStaticEntityPacket
    : public ServerPacketOf<ServerUpdateDepletableStaticEntityPacket,
                            ServerPacketType::ServerUpdateDepletableStaticEntityPacket> {
 public:
  ::varnhold::ResourceStage ResourceStage = ::varnhold::ResourceStage::High;
};

class ServerStartWorkEntityPacket
    : public ServerPacketOf<ServerStartWorkEntityPacket, ServerPacketType::ServerStartWorkEntityPacket> {
 public:
  // The object that the addressed player starts working at.
  Guid TargetGuid;
};

class ServerCancelWorkEntityPacket
    : public ServerPacketOf<ServerCancelWorkEntityPacket, ServerPacketType::ServerCancelWorkEntityPacket> {
 public:
  Guid TargetGuid;
};

// One worker task, new or changed.
class ServerUpdatePlayerTaskPacket
    : public ServerPacketOf<ServerUpdatePlayerTaskPacket, ServerPacketType::ServerUpdatePlayerTaskPacket> {
 public:
  std::shared_ptr<::varnhold::PlayerTask> PlayerTask;
};

class ServerRemovePlayerTaskPacket
    : public ServerPacketOf<ServerRemovePlayerTaskPacket, ServerPacketType::ServerRemovePlayerTaskPacket> {
 public:
  PlayerTaskSlotType TaskSlotType = PlayerTaskSlotType::First;
};

class ServerUpdatePlayerBuffPacket
    : public ServerPacketOf<ServerUpdatePlayerBuffPacket, ServerPacketType::ServerUpdatePlayerBuffPacket> {
 public:
  std::shared_ptr<PlayerBuffData> PlayerBuff;
};

class ServerRemovePlayerBuffPacket
    : public ServerPacketOf<ServerRemovePlayerBuffPacket, ServerPacketType::ServerRemovePlayerBuffPacket> {
 public:
  ::varnhold::BuffType BuffType = static_cast<::varnhold::BuffType>(0);
};

class ServerUpdatePlayerEldrithPointsPacket
    : public ServerPacketOf<ServerUpdatePlayerEldrithPointsPacket,
                            ServerPacketType::ServerUpdatePlayerEldrithPointsPacket> {
 public:
  std::shared_ptr<::varnhold::PlayerEldrithPointsData> PlayerEldrithPointsData;
};

class ServerEnhanceResultRecipeWorkEntityPacket
    : public ServerPacketOf<ServerEnhanceResultRecipeWorkEntityPacket,
                            ServerPacketType::ServerEnhanceResultRecipeWorkEntityPacket> {
 public:
  bool Success = false;
  // The item id before and after.
  std::int32_t StartId = 0;
  std::int32_t ResultId = 0;
};

}  // namespace varnhold
