#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/combat/player_pvp_data.h"

namespace varnhold {

template <>
struct WireTable<PvpRevengeTarget> {
  // Field 2 is retired.
  static constexpr auto Fields =
      std::tuple{Field<1>(&PvpRevengeTarget::RevengeTargetPlayerGuid, Wire::Guid, When::Always),
                 Field<3>(&PvpRevengeTarget::RevengeStartAt, Wire::Timestamp, When::Always)};
};

template <>
struct WireTable<PlayerPvpData> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&PlayerPvpData::Threat, Wire::Int32, When::Always),
                 Field<2>(&PlayerPvpData::SkullUntilDate, Wire::Timestamp, When::HasValue),
                 Field<3>(&PlayerPvpData::RevengeTargets, Wire::Message, When::NotNull)};
};

}  // namespace varnhold
