#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/bag_packets.h"

namespace varnhold {

// Bodies of the bag, equipment and skin messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientDestroyBagItemPacket> {};

template <>
struct WireTable<ClientEquipBagItemPacket> {};

template <>
struct WireTable<ClientUseBagItemPacket> {};

template <>
struct WireTable<ClientUseChangeCharacterBagItemPacket> {};

template <>
struct WireTable<ClientUseNameChangeBagItemPacket> {};

template <>
struct WireTable<ClientUseFactionChangeBagItemPacket> {};

template <>
struct WireTable<ClientUnEquipBagItemPacket> {};

template <>
struct WireTable<ClientRepairBagItemPacket> {};

template <>
struct WireTable<ClientDismantleBagItemPacket> {};

template <>
struct WireTable<ClientSwitchPrimaryAndSecondaryPacket> {};

template <>
struct WireTable<ClientSocketItemPacket> {};

template <>
struct WireTable<ClientOpenBagItemPacket> {};

template <>
struct WireTable<ClientGetSkinsPacket> {};

template <>
struct WireTable<ClientUpdateItemSkinPacket> {};

}  // namespace varnhold
