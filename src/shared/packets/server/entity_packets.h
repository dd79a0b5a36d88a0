#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/util/guid.h"
#include "shared/packets/server_packet.h"
#include "shared/combat/state_debug_information.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Entity, movement, combat and mount messages, server to client.

class ServerMoveEntityPacket
    : public ServerPacketOf<ServerMoveEntityPacket, ServerPacketType::ServerMoveEntityPacket> {
 public:
  std::vector<TilePosition> Path;
  float Speed = 0.0f;
};

class ServerUpdateMountPacket
    : public ServerPacketOf<ServerUpdateMountPacket, ServerPacketType::ServerUpdateMountPacket> {
 public:
  // 0 gets off.
  std::int32_t MountId = 0;
  // Get off at once, without the dismount animation.
  bool Instant = false;
};

class ServerToggleMountCoolDownCompletePacket
    : public ServerPacketOf<ServerToggleMountCoolDownCompletePacket,
                            ServerPacketType::ServerToggleMountCoolDownCompletePacket> {};

class ServerToggleMountCoolDownStartPacket
    : public ServerPacketOf<ServerToggleMountCoolDownStartPacket,
                            ServerPacketType::ServerToggleMountCoolDownStartPacket> {
 public:
  // How long mounting is blocked.
  float CooldownSeconds = 0.0f;
};

class ServerDestroyEntityPacket
    : public ServerPacketOf<ServerDestroyEntityPacket, ServerPacketType::ServerDestroyEntityPacket> {
 public:
  // The server's own flag; the client does not act on it.
  bool Delayed = false;
};

class ServerStartAttackEntityPacket
    : public ServerPacketOf<ServerStartAttackEntityPacket, ServerPacketType::ServerStartAttackEntityPacket> {
 public:
  Guid TargetGuid;
  // The tile from which it attacks.
  TilePosition AttackPosition;
};

class ServerCancelAttackEntityPacket
    : public ServerPacketOf<ServerCancelAttackEntityPacket,
                            ServerPacketType::ServerCancelAttackEntityPacket> {
 public:
  Guid TargetGuid;
};

class ServerTeleportEntityPacket
    : public ServerPacketOf<ServerTeleportEntityPacket, ServerPacketType::ServerTeleportEntityPacket> {
 public:
  TilePosition Position;
  std::int32_t MapId = 0;
  // The new facing around the vertical axis, when given.
  std::optional<std::int32_t> RotationY;
  std::int32_t ConfigId = 0;
};

// The addressed entity's health after a change (it dies at 0 or below), and who caused the change.
class ServerHealthEntityPacket
    : public ServerPacketOf<ServerHealthEntityPacket, ServerPacketType::ServerHealthEntityPacket> {
 public:
  enum class Reason : std::int32_t {
    NpcDamage = 0,
    PlayerDamage = 10,
    SelfHeal = 100,
    PlayerHeal = 110,
    Regeneration = 200,
  };

  // The cause of a change, when known; the base itself names nobody.
  class ChangeReasonData {
   public:
    virtual ~ChangeReasonData() = default;
  };

  class PlayerChangeReason : public ChangeReasonData {
   public:
    std::optional<std::string> Name;
  };

  // The client looks the name up by the NPC definition id.
  class NpcChangeReason : public ChangeReasonData {
   public:
    std::int32_t NpcId = 0;
  };

  std::int32_t Health = 0;
  std::int32_t PreviousHealth = 0;
  Reason ChangeReason = Reason::NpcDamage;
  std::shared_ptr<ChangeReasonData> HealthChangeReasonData;
};

class ServerRespawnEntityPacket
    : public ServerPacketOf<ServerRespawnEntityPacket, ServerPacketType::ServerRespawnEntityPacket> {
 public:
  TilePosition SpawnPosition;
  std::int32_t Health = 0;
  std::int32_t MapId = 0;
  std::int32_t ConfigId = 0;
};

class ServerDebugEnemyNpcPacket
    : public ServerPacketOf<ServerDebugEnemyNpcPacket, ServerPacketType::ServerDebugEnemyNpcPacket> {
 public:
  std::shared_ptr<::varnhold::StateDebugInformation> StateDebugInformation;
};

}  // namespace varnhold
