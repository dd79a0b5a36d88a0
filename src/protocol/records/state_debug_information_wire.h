#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/combat/state_debug_information.h"

namespace varnhold {

template <>
struct WireTable<StateDebugInformation> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&StateDebugInformation::NpcInfo, Wire::String, When::NotNull),
      Field<2>(&StateDebugInformation::CurrentState, Wire::String, When::NotNull),
      Field<3>(&StateDebugInformation::NextState, Wire::String, When::NotNull),
      Field<4>(&StateDebugInformation::CurrentTarget, Wire::String, When::NotNull),
  };
};

}  // namespace varnhold
