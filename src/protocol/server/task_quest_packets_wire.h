#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/task_quest_packets.h"

namespace varnhold {

// Bodies of the task quest messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerTaskQuestsUpdatePacket> {};

template <>
struct WireTable<ServerNpcTaskQuestInventoryPacket> {};

template <>
struct WireTable<ServerAcceptTaskQuestPacket> {};

template <>
struct WireTable<ServerRemovedTaskQuestPacket> {};

template <>
struct WireTable<ServerCompletedTaskQuestPacket> {};

}  // namespace varnhold
