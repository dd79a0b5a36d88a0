#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/stats/stats.h"

namespace varnhold {

template <>
struct WireTable<Stat> {
  static constexpr auto Fields = std::tuple{Field<1>(&Stat::StatType, Wire::Enum, When::Always),
                                            Field<2>(&Stat::Value, Wire::Int32, When::NotZero)};
};

}  // namespace varnhold
