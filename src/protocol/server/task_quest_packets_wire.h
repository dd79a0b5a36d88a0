#pragma once

#include <tuple>

#include "protocol/records/player_task_quest_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/task_quest_packets.h"

namespace varnhold {

// Bodies of the task quest messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerTaskQuestsUpdatePacket> {
  using P = ServerTaskQuestsUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerTaskQuests, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerNpcTaskQuestInventoryPacket> {
  using P = ServerNpcTaskQuestInventoryPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::NormalTaskQuests, Wire::Message, When::NotNull),
      Field<2>(&P::DailyTaskQuests, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerAcceptTaskQuestPacket> {
  using P = ServerAcceptTaskQuestPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerTaskQuest, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerRemovedTaskQuestPacket> {
  using P = ServerRemovedTaskQuestPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::SlotType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerCompletedTaskQuestPacket> {
  using P = ServerCompletedTaskQuestPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::SlotType, Wire::Enum, When::Always),
  };
};

}  // namespace varnhold
