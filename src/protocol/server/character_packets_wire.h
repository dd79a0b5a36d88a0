#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {

// Bodies of the character, player, channel and remote-configuration messages, server to client. A class
// without fields has an empty body.

template <>
struct WireTable<ServerSpawnPlayerPacket> {};

template <>
struct WireTable<ServerSkillsUpdatePacket> {};

template <>
struct WireTable<ServerPlayerInformationPacket> {};

template <>
struct WireTable<ServerSetAvatarPacket> {};

template <>
struct WireTable<ServerSetCombatStylePacket> {};

template <>
struct WireTable<ServerShowHelmetPacket> {};

template <>
struct WireTable<ServerSelectedWeaponSkillsPacket> {};

template <>
struct WireTable<ServerUpdateNamePacket> {};

template <>
struct WireTable<ServerChannelListPacket> {};

template <>
struct WireTable<ServerDisconnectWaitPacket> {};

template <>
struct WireTable<ServerRemoteConfigsPacket> {};

template <>
struct WireTable<ServerCreateCharacterPacket> {};

template <>
struct WireTable<ServerUpdateCharacterPacket> {};

template <>
struct WireTable<ServerCheckCharacterNameResultPacket> {};

}  // namespace varnhold
