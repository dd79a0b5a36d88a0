#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/meta/player_eldrith_points_data.h"

namespace varnhold {

template <>
struct WireTable<PlayerEldrithPointsData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerEldrithPointsData::EldrithPoints, Wire::Int64, When::Always),
      Field<2>(&PlayerEldrithPointsData::GuildFund, Wire::Int64, When::NotZero),
  };
};

}  // namespace varnhold
