#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {

// Bodies of the merchant, bank and NPC spawn messages, server to client. A class without fields has an empty
// body.

template <>
struct WireTable<ServerSpawnNpcPacket> {};

template <>
struct WireTable<ServerNpcMerchantItemsPacket> {};

template <>
struct WireTable<ServerNpcMerchantSaleSuccessfulToPacket> {};

template <>
struct WireTable<ServerNpcMerchantBuySuccessfulToPacket> {};

template <>
struct WireTable<ServerNpcBankItemsPacket> {};

template <>
struct WireTable<ServerAddBankItemsPacket> {};

template <>
struct WireTable<ServerDestroyBankItemsPacket> {};

}  // namespace varnhold
