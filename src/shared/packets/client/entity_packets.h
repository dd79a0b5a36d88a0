#pragma once

#include <vector>

#include "shared/util/guid.h"
#include "shared/packets/client_packet.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Entity, movement, combat and mount messages, client to server.

// The walk request: the path the client's path finder found, in map-local tiles, the destination last.
class ClientMoveEntityPacket
    : public ClientPacketOf<ClientMoveEntityPacket, ClientPacketType::ClientMoveEntityPacket> {
 public:
  std::vector<TilePosition> Path;
};

class ClientToggleMountPacket
    : public ClientPacketOf<ClientToggleMountPacket, ClientPacketType::ClientToggleMountPacket> {
 public:
  // True dismounts in any case; false toggles between riding and walking.
  bool ForceDismount = false;
};

class ClientStopMoveEntityPacket
    : public ClientPacketOf<ClientStopMoveEntityPacket, ClientPacketType::ClientStopMoveEntityPacket> {};

class ClientAttackEntityPacket
    : public ClientPacketOf<ClientAttackEntityPacket, ClientPacketType::ClientAttackEntityPacket> {
 public:
  Guid TargetGuid;
};

class ClientDebugEnemyEntityPacket
    : public ClientPacketOf<ClientDebugEnemyEntityPacket, ClientPacketType::ClientDebugEnemyEntityPacket> {
 public:
  Guid TargetGuid;
};

}  // namespace varnhold
