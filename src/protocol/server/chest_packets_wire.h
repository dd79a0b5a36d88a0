#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/chest_packets.h"

namespace varnhold {

// Bodies of the chest messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerSpawnChestObjectPacket> {};

template <>
struct WireTable<ServerSetChestItemsPacket> {};

template <>
struct WireTable<ServerForceCloseChestPacket> {};

template <>
struct WireTable<ServerDestroyChestItemPacket> {};

template <>
struct WireTable<ServerDestroyChestItemsPacket> {};

}  // namespace varnhold
