#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Character, player, channel and remote-configuration messages, client to server.

class ClientCreatePlayerPacket
    : public ClientPacketOf<ClientCreatePlayerPacket, ClientPacketType::ClientCreatePlayerPacket> {};

class ClientTeleportPlayerPacket
    : public ClientPacketOf<ClientTeleportPlayerPacket, ClientPacketType::ClientTeleportPlayerPacket> {};

class ClientLoadingCompletePacket
    : public ClientPacketOf<ClientLoadingCompletePacket, ClientPacketType::ClientLoadingCompletePacket> {};

class ClientCheckCharacterNamePacket
    : public ClientPacketOf<ClientCheckCharacterNamePacket,
                            ClientPacketType::ClientCheckCharacterNamePacket> {};

class ClientPlayerInformationPacket
    : public ClientPacketOf<ClientPlayerInformationPacket, ClientPacketType::ClientPlayerInformationPacket> {
};

class ClientSetAvatarPacket
    : public ClientPacketOf<ClientSetAvatarPacket, ClientPacketType::ClientSetAvatarPacket> {};

class ClientSetCombatStylePacket
    : public ClientPacketOf<ClientSetCombatStylePacket, ClientPacketType::ClientSetCombatStylePacket> {};

class ClientActionFinishedPacket
    : public ClientPacketOf<ClientActionFinishedPacket, ClientPacketType::ClientAutomationDetectedPacket> {};

class ClientSetShowHelmetPacket
    : public ClientPacketOf<ClientSetShowHelmetPacket, ClientPacketType::ClientSetShowHelmetPacket> {};

class ClientSetSelectedWeaponSkillPacket
    : public ClientPacketOf<ClientSetSelectedWeaponSkillPacket,
                            ClientPacketType::ClientSetSelectedWeaponSkillPacket> {};

class ClientNameUpdatePacket
    : public ClientPacketOf<ClientNameUpdatePacket, ClientPacketType::ClientNameUpdatePacket> {};

class ClientHelpStuckPlayerPacket
    : public ClientPacketOf<ClientHelpStuckPlayerPacket, ClientPacketType::ClientHelpStuckPlayerPacket> {};

class ClientGetChannelListPacket
    : public ClientPacketOf<ClientGetChannelListPacket, ClientPacketType::ClientGetChannelListPacket> {};

class ClientSafeDisconnectPacket
    : public ClientPacketOf<ClientSafeDisconnectPacket, ClientPacketType::ClientSafeDisconnectPacket> {};

class ClientCancelDisconnectPacket
    : public ClientPacketOf<ClientCancelDisconnectPacket, ClientPacketType::ClientCancelDisconnectPacket> {};

class ClientGetRemoteConfigsPacket
    : public ClientPacketOf<ClientGetRemoteConfigsPacket, ClientPacketType::ClientGetRemoteConfigsPacket> {};

class ClientTriggerActivatedPacket
    : public ClientPacketOf<ClientTriggerActivatedPacket, ClientPacketType::ClientTriggerActivatedPacket> {};

class ClientEnteredZonePacket
    : public ClientPacketOf<ClientEnteredZonePacket, ClientPacketType::ClientEnteredZonePacket> {};

class ClientReturnHomePacket
    : public ClientPacketOf<ClientReturnHomePacket, ClientPacketType::ClientReturnHomePacket> {};

}  // namespace varnhold
