#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {

// Bodies of the work, recipe, worker, benefit, buff, points and static-entity messages, server to client. A
// class without fields has an empty body.

template <>
struct WireTable<ServerSpawnStaticEntityPacket> {};

template <>
struct WireTable<ServerSpawnDepletableStaticEntityPacket> {};

template <>
struct WireTable<ServerUpdateDepletableStaticEntityPacket> {};

template <>
struct WireTable<ServerStartWorkEntityPacket> {};

template <>
struct WireTable<ServerCancelWorkEntityPacket> {};

template <>
struct WireTable<ServerUpdatePlayerTaskPacket> {};

template <>
struct WireTable<ServerRemovePlayerTaskPacket> {};

template <>
struct WireTable<ServerUpdatePlayerBuffPacket> {};

template <>
struct WireTable<ServerRemovePlayerBuffPacket> {};

template <>
struct WireTable<ServerUpdatePlayerEldrithPointsPacket> {};

template <>
struct WireTable<ServerEnhanceResultRecipeWorkEntityPacket> {};

}  // namespace varnhold
