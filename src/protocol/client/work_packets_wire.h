#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/work_packets.h"

namespace varnhold {

// Bodies of the work, recipe, worker, benefit, buff, points and static-entity messages, client to server. A
// class without fields has an empty body.

template <>
struct WireTable<ClientWorkEntityPacket> {};

template <>
struct WireTable<ClientHiredWorkEntityPacket> {};

template <>
struct WireTable<ClientCollectHiredWorkEntityPacket> {};

template <>
struct WireTable<ClientCancelHiredWorkEntityPacket> {};

template <>
struct WireTable<ClientSpeedupHiredWorkEntityPacket> {};

template <>
struct WireTable<ClientRecipeWorkEntityPacket> {};

template <>
struct WireTable<ClientEnhanceRecipeWorkEntityPacket> {};

template <>
struct WireTable<ClientNpcCombineRecipePacket> {};

template <>
struct WireTable<ClientUseBenefitEntityPacket> {};

}  // namespace varnhold
