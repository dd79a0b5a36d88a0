#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/chest_packets.h"

namespace varnhold {

// Bodies of the chest messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientCollectChestItemPacket> {};

template <>
struct WireTable<ClientCollectAllChestItemsPacket> {};

template <>
struct WireTable<ClientOpenChestItemPacket> {};

template <>
struct WireTable<ClientCloseChestItemPacket> {};

}  // namespace varnhold
