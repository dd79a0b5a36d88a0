#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Character, player, channel and remote-configuration messages, server to client.

class ServerSpawnPlayerPacket
    : public ServerPacketOf<ServerSpawnPlayerPacket, ServerPacketType::ServerSpawnPlayerPacket> {};

class ServerSkillsUpdatePacket
    : public ServerPacketOf<ServerSkillsUpdatePacket, ServerPacketType::ServerSkillsUpdatePacket> {};

class ServerPlayerInformationPacket
    : public ServerPacketOf<ServerPlayerInformationPacket, ServerPacketType::ServerPlayerInformationPacket> {
};

class ServerSetAvatarPacket
    : public ServerPacketOf<ServerSetAvatarPacket, ServerPacketType::ServerSetAvatarPacket> {};

class ServerSetCombatStylePacket
    : public ServerPacketOf<ServerSetCombatStylePacket, ServerPacketType::ServerSetCombatStylePacket> {};

class ServerShowHelmetPacket
    : public ServerPacketOf<ServerShowHelmetPacket, ServerPacketType::ServerShowHelmetPacket> {};

class ServerSelectedWeaponSkillsPacket
    : public ServerPacketOf<ServerSelectedWeaponSkillsPacket,
                            ServerPacketType::ServerSelectedWeaponSkillsPacket> {};

class ServerUpdateNamePacket
    : public ServerPacketOf<ServerUpdateNamePacket, ServerPacketType::ServerUpdateNamePacket> {};

class ServerChannelListPacket
    : public ServerPacketOf<ServerChannelListPacket, ServerPacketType::ServerChannelListPacket> {};

class ServerDisconnectWaitPacket
    : public ServerPacketOf<ServerDisconnectWaitPacket, ServerPacketType::ServerDisconnectWaitPacket> {};

class ServerRemoteConfigsPacket
    : public ServerPacketOf<ServerRemoteConfigsPacket, ServerPacketType::ServerRemoteConfigsPacket> {};

class ServerCreateCharacterPacket
    : public ServerPacketOf<ServerCreateCharacterPacket, ServerPacketType::ServerCreateCharacterPacket> {};

class ServerUpdateCharacterPacket
    : public ServerPacketOf<ServerUpdateCharacterPacket, ServerPacketType::ServerUpdateCharacterPacket> {};

class ServerCheckCharacterNameResultPacket
    : public ServerPacketOf<ServerCheckCharacterNameResultPacket,
                            ServerPacketType::ServerCheckCharacterNameResultPacket> {};

}  // namespace varnhold
