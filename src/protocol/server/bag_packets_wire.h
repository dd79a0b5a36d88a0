#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {

// Bodies of the bag, equipment and skin messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerAddBagItemPacket> {};

template <>
struct WireTable<ServerDestroyBagItemPacket> {};

template <>
struct WireTable<ServerDestroyBagItemsPacket> {};

template <>
struct WireTable<ServerSetBagItemsPacket> {};

template <>
struct WireTable<ServerBagErrorPacket> {};

template <>
struct WireTable<ServerAddBagItemsPacket> {};

template <>
struct WireTable<ServerUsedBagItemPacket> {};

template <>
struct WireTable<ServerOpenedBagItemPacket> {};

template <>
struct WireTable<ServerUsedMountHornItemPacket> {};

template <>
struct WireTable<ServerUseBagItemCoolDownCompletePacket> {};

template <>
struct WireTable<ServerSwitchWeaponCoolDownCompletePacket> {};

template <>
struct WireTable<ServerChangeEquipmentItemPacket> {};

template <>
struct WireTable<ServerUpdateBagItemPacket> {};

template <>
struct WireTable<ServerUpdateBagItemsPacket> {};

template <>
struct WireTable<ServerGetSkinsPacket> {};

}  // namespace varnhold
