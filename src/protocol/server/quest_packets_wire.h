/*
 * Lays out the quest and PvP packets on the wire. Progress, talk and chain packets each carry one
 * quest record, starting sends PlayerQuests with an optional quest to track, and clearing has no
 * body because the type says it all.
 */
#pragma once

#include <tuple>

#include "protocol/records/player_pvp_data_wire.h"
#include "protocol/records/player_quest_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/quest_packets.h"

namespace varnhold {

// Bodies of the quest and PvP messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerUpdatePlayerPvpDataPacket> {
  using P = ServerUpdatePlayerPvpDataPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerPvpData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerProgressQuestPacket> {
  using P = ServerProgressQuestPacket;
  // UpdateOnly is written only when true, so a missing tag 2 has to be read as false.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerQuest, Wire::Message, When::NotNull),
      Field<2>(&P::UpdateOnly, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ServerClearQuestsPacket> {};

template <>
struct WireTable<ServerStartQuestsPacket> {
  using P = ServerStartQuestsPacket;
  // The two fields are independent: with QuestToTrack null, the quests are still sent under tag 1.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerQuests, Wire::Message, When::NotNull),
      Field<2>(&P::QuestToTrack, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerTalkNpcQuestPacket> {
  using P = ServerTalkNpcQuestPacket;
  // An empty NpcGuid is left out, so the reader sees no tag 2 when no NPC is given.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerQuest, Wire::Message, When::NotNull),
      Field<2>(&P::NpcGuid, Wire::Guid, When::NotEmpty),
  };
};

template <>
struct WireTable<ServerContinueQuestChainPacket> {
  using P = ServerContinueQuestChainPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerQuest, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
