/*
 * Maps quest packets to numbered wire fields, with write conditions that separate a missing value
 * from a zero one.
 */
#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/quest_packets.h"

namespace varnhold {

// Bodies of the quest and PvP messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientTalkNpcQuestPacket> {
  // ProgressTo is optional: unset, it is left out, but a set guid is written even if empty.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientTalkNpcQuestPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientTalkNpcQuestPacket::ProgressTo, Wire::Guid, When::HasValue),
  };
};

template <>
struct WireTable<ClientProgressQuestPacket> {
  // ProgressNode has no unset state of its own, so the empty guid means none and is not written.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientProgressQuestPacket::QuestId, Wire::String, When::NotNull),
      Field<2>(&ClientProgressQuestPacket::ProgressNode, Wire::Guid, When::NotEmpty),
  };
};

template <>
struct WireTable<ClientInteractQuestControllersPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientInteractQuestControllersPacket::QuestControllerIds, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientSendEventQuestPacket> {
  // An event of value 0 is still written, so field 1 is present even when Data is null.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSendEventQuestPacket::QuestEvent, Wire::Enum, When::Always),
      Field<2>(&ClientSendEventQuestPacket::Data, Wire::String, When::NotNull),
  };
};

}  // namespace varnhold
