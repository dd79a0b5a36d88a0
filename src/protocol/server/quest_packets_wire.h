#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/quest_packets.h"

namespace varnhold {

// Bodies of the quest and PvP messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerUpdatePlayerPvpDataPacket> {};

template <>
struct WireTable<ServerProgressQuestPacket> {};

template <>
struct WireTable<ServerClearQuestsPacket> {};

template <>
struct WireTable<ServerStartQuestsPacket> {};

template <>
struct WireTable<ServerTalkNpcQuestPacket> {};

template <>
struct WireTable<ServerContinueQuestChainPacket> {};

}  // namespace varnhold
