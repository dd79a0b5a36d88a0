#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Chest messages, server to client.

class ServerSpawnChestObjectPacket
    : public ServerPacketOf<ServerSpawnChestObjectPacket, ServerPacketType::ServerCreateChestObjectPacket> {};

class ServerSetChestItemsPacket
    : public ServerPacketOf<ServerSetChestItemsPacket, ServerPacketType::ServerSetChestItemsPacket> {};

class ServerForceCloseChestPacket
    : public ServerPacketOf<ServerForceCloseChestPacket, ServerPacketType::ServerForceCloseChestPacket> {};

class ServerDestroyChestItemPacket
    : public ServerPacketOf<ServerDestroyChestItemPacket, ServerPacketType::ServerDestroyChestItemPacket> {};

class ServerDestroyChestItemsPacket
    : public ServerPacketOf<ServerDestroyChestItemsPacket, ServerPacketType::ServerDestroyChestItemsPacket> {
};

}  // namespace varnhold
