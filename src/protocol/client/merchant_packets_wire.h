#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/merchant_packets.h"

namespace varnhold {

// Bodies of the merchant, bank and NPC spawn messages, client to server. A class without fields has an empty
// body.

template <>
struct WireTable<ClientOpenNpcMerchantPacket> {};

template <>
struct WireTable<ClientBuyNpcMerchantItemPacket> {};

template <>
struct WireTable<ClientSellItemToNpcMerchantPacket> {};

template <>
struct WireTable<ClientOpenNpcBankPacket> {};

template <>
struct WireTable<ClientWithdrawNpcBankItemPacket> {};

template <>
struct WireTable<ClientDepositItemToNpcBankPacket> {};

}  // namespace varnhold
