#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shared/packets/server_packet.h"

namespace varnhold {

// Entity, movement, combat and mount messages, server to client.

class ServerMoveEntityPacket
    : public ServerPacketOf<ServerMoveEntityPacket, ServerPacketType::ServerMoveEntityPacket> {};

class ServerUpdateMountPacket
    : public ServerPacketOf<ServerUpdateMountPacket, ServerPacketType::ServerUpdateMountPacket> {};

class ServerToggleMountCoolDownCompletePacket
    : public ServerPacketOf<ServerToggleMountCoolDownCompletePacket,
                            ServerPacketType::ServerToggleMountCoolDownCompletePacket> {};

class ServerToggleMountCoolDownStartPacket
    : public ServerPacketOf<ServerToggleMountCoolDownStartPacket,
                            ServerPacketType::ServerToggleMountCoolDownStartPacket> {};

class ServerDestroyEntityPacket
    : public ServerPacketOf<ServerDestroyEntityPacket, ServerPacketType::ServerDestroyEntityPacket> {};

class ServerStartAttackEntityPacket
    : public ServerPacketOf<ServerStartAttackEntityPacket, ServerPacketType::ServerStartAttackEntityPacket> {
};

class ServerCancelAttackEntityPacket
    : public ServerPacketOf<ServerCancelAttackEntityPacket,
                            ServerPacketType::ServerCancelAttackEntityPacket> {};

class ServerTeleportEntityPacket
    : public ServerPacketOf<ServerTeleportEntityPacket, ServerPacketType::ServerTeleportEntityPacket> {};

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
    std::string Name;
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
    : public ServerPacketOf<ServerRespawnEntityPacket, ServerPacketType::ServerRespawnEntityPacket> {};

class ServerDebugEnemyNpcPacket
    : public ServerPacketOf<ServerDebugEnemyNpcPacket, ServerPacketType::ServerDebugEnemyNpcPacket> {};

}  // namespace varnhold
