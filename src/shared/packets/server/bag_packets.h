#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Bag, equipment and skin messages, server to client.

class ServerAddBagItemPacket
    : public ServerPacketOf<ServerAddBagItemPacket, ServerPacketType::ServerAddBagItemPacket> {};

class ServerDestroyBagItemPacket
    : public ServerPacketOf<ServerDestroyBagItemPacket, ServerPacketType::ServerDestroyBagItemPacket> {};

class ServerDestroyBagItemsPacket
    : public ServerPacketOf<ServerDestroyBagItemsPacket, ServerPacketType::ServerDestroyBagItemsPacket> {};

class ServerSetBagItemsPacket
    : public ServerPacketOf<ServerSetBagItemsPacket, ServerPacketType::ServerSetBagItemsPacket> {};

class ServerBagErrorPacket
    : public ServerPacketOf<ServerBagErrorPacket, ServerPacketType::ServerBagErrorPacket> {};

class ServerAddBagItemsPacket
    : public ServerPacketOf<ServerAddBagItemsPacket, ServerPacketType::ServerAddBagItemsPacket> {};

class ServerUsedBagItemPacket
    : public ServerPacketOf<ServerUsedBagItemPacket, ServerPacketType::ServerUsedBagItemPacket> {};

class ServerOpenedBagItemPacket
    : public ServerPacketOf<ServerOpenedBagItemPacket, ServerPacketType::ServerOpenedBagItemPacket> {};

class ServerUsedMountHornItemPacket
    : public ServerPacketOf<ServerUsedMountHornItemPacket, ServerPacketType::ServerUsedMountHornItemPacket> {
};

class ServerUseBagItemCoolDownCompletePacket
    : public ServerPacketOf<ServerUseBagItemCoolDownCompletePacket,
                            ServerPacketType::ServerUseBagItemCoolDownCompletePacket> {};

class ServerSwitchWeaponCoolDownCompletePacket
    : public ServerPacketOf<ServerSwitchWeaponCoolDownCompletePacket,
                            ServerPacketType::ServerSwitchWeaponCoolDownCompletePacket> {};

class ServerChangeEquipmentItemPacket
    : public ServerPacketOf<ServerChangeEquipmentItemPacket,
                            ServerPacketType::ServerChangeEquipmentItemPacket> {};

class ServerUpdateBagItemPacket
    : public ServerPacketOf<ServerUpdateBagItemPacket, ServerPacketType::ServerUpdateBagItemPacket> {};

class ServerUpdateBagItemsPacket
    : public ServerPacketOf<ServerUpdateBagItemsPacket, ServerPacketType::ServerUpdateBagItemsPacket> {};

class ServerGetSkinsPacket
    : public ServerPacketOf<ServerGetSkinsPacket, ServerPacketType::ServerGetSkinsPacket> {};

}  // namespace varnhold
