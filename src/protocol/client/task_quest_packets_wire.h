/*
 * Maps the task quest packets to numbered wire fields. Opening sends only the NPC's guid,
 * accepting sends the quest definition itself, and completing or abandoning names the quest by its
 * slot type.
 */
#pragma once

#include <tuple>

#include "protocol/records/player_task_quest_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/task_quest_packets.h"

namespace varnhold {

// Bodies of the task quest messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientOpenNpcTaskQuestPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientOpenNpcTaskQuestPacket::NpcGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientNpcAcceptTaskQuestPacket> {
  // The guid sits at field 2 here, not at 1 as in the open body, and a null definition does not
  // shift it.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNpcAcceptTaskQuestPacket::TaskQuestDefinition, Wire::Message, When::NotNull),
      Field<2>(&ClientNpcAcceptTaskQuestPacket::NpcGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientNpcCompleteTaskQuestPacket> {
  // SlotType is written even at value 0, so the first slot type is never mistaken for a missing
  // one.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNpcCompleteTaskQuestPacket::SlotType, Wire::Enum, When::Always),
      Field<2>(&ClientNpcCompleteTaskQuestPacket::NpcGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientNpcAbandonTaskQuestPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNpcAbandonTaskQuestPacket::SlotType, Wire::Enum, When::Always),
      Field<2>(&ClientNpcAbandonTaskQuestPacket::NpcGuid, Wire::Guid, When::Always),
  };
};

}  // namespace varnhold
