#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/task_quest_packets.h"

namespace varnhold {

// Bodies of the task quest messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientOpenNpcTaskQuestPacket> {};

template <>
struct WireTable<ClientNpcAcceptTaskQuestPacket> {};

template <>
struct WireTable<ClientNpcCompleteTaskQuestPacket> {};

template <>
struct WireTable<ClientNpcAbandonTaskQuestPacket> {};

}  // namespace varnhold
