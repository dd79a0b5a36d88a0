#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/quest_packets.h"

namespace varnhold {

// Bodies of the quest and PvP messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientTalkNpcQuestPacket> {};

template <>
struct WireTable<ClientProgressQuestPacket> {};

template <>
struct WireTable<ClientInteractQuestControllersPacket> {};

template <>
struct WireTable<ClientSendEventQuestPacket> {};

}  // namespace varnhold
