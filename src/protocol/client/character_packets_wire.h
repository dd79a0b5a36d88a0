#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/character_packets.h"

namespace varnhold {

// Bodies of the character, player, channel and remote-configuration messages, client to server. A class
// without fields has an empty body.

template <>
struct WireTable<ClientCreatePlayerPacket> {};

template <>
struct WireTable<ClientTeleportPlayerPacket> {};

template <>
struct WireTable<ClientLoadingCompletePacket> {};

template <>
struct WireTable<ClientCheckCharacterNamePacket> {};

template <>
struct WireTable<ClientPlayerInformationPacket> {};

template <>
struct WireTable<ClientSetAvatarPacket> {};

template <>
struct WireTable<ClientSetCombatStylePacket> {};

template <>
struct WireTable<ClientActionFinishedPacket> {};

template <>
struct WireTable<ClientSetShowHelmetPacket> {};

template <>
struct WireTable<ClientSetSelectedWeaponSkillPacket> {};

template <>
struct WireTable<ClientNameUpdatePacket> {};

template <>
struct WireTable<ClientHelpStuckPlayerPacket> {};

template <>
struct WireTable<ClientGetChannelListPacket> {};

template <>
struct WireTable<ClientSafeDisconnectPacket> {};

template <>
struct WireTable<ClientCancelDisconnectPacket> {};

template <>
struct WireTable<ClientGetRemoteConfigsPacket> {};

template <>
struct WireTable<ClientTriggerActivatedPacket> {};

template <>
struct WireTable<ClientEnteredZonePacket> {};

template <>
struct WireTable<ClientReturnHomePacket> {};

}  // namespace varnhold
