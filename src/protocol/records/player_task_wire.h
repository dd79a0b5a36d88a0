#pragma once

#include <tuple>

#include "protocol/records/item_links_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/inventory/player_task.h"

namespace varnhold {

template <>
struct WireTable<PlayerTask> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&PlayerTask::SlotType, Wire::Enum, When::Always),
                 Field<2>(&PlayerTask::WorkStaticObjectId, Wire::Int32, When::NotZero),
                 Field<3>(&PlayerTask::TaskStartTime, Wire::Timestamp, When::Always),
                 Field<4>(&PlayerTask::TaskEndTime, Wire::Timestamp, When::Always),
                 Field<5>(&PlayerTask::TaskItems, Wire::Message, When::NotNull),
                 Field<6>(&PlayerTask::TotalItemCount, Wire::Int32, When::NotZero),
                 Field<7>(&PlayerTask::RecipeItemId, Wire::Int32, When::NotZero),
                 Field<8>(&PlayerTask::RewardXp, Wire::Bool, When::True),
                 Field<9>(&PlayerTask::OriginalEndTime, Wire::Timestamp, When::Always)};
};

}  // namespace varnhold
