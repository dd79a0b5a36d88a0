#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

template <>
struct WireTable<PlayerTaskQuest> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerTaskQuest::SlotType, Wire::Enum, When::Always),
      Field<2>(&PlayerTaskQuest::ServerId, Wire::Int32, When::NotZero),
      Field<3>(&PlayerTaskQuest::TargetServerId, Wire::Int32, When::NotZero),
      Field<4>(&PlayerTaskQuest::StartTime, Wire::Timestamp, When::Always),
      Field<5>(&PlayerTaskQuest::IsDaily, Wire::Bool, When::True),
      Field<6>(&PlayerTaskQuest::Progress, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<TaskQuestDefinition> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&TaskQuestDefinition::ServerId, Wire::Int32, When::Always),
      Field<2>(&TaskQuestDefinition::TargetServerId, Wire::Int32, When::Always),
      Field<3>(&TaskQuestDefinition::IsDaily, Wire::Bool, When::Always),
      Field<4>(&TaskQuestDefinition::GeneratedTime, Wire::DateTime, When::Always),
  };
};

}  // namespace varnhold
