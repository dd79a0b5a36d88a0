#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/util/guid.h"
#include "shared/packets/server_packet.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/quests/player_quest.h"

namespace varnhold {

// Quest and PvP messages, server to client.

class ServerUpdatePlayerPvpDataPacket
    : public ServerPacketOf<ServerUpdatePlayerPvpDataPacket,
                            ServerPacketType::ServerUpdatePlayerPvpDataPacket> {
 public:
  std::shared_ptr<::varnhold::PlayerPvpData> PlayerPvpData;
};

class ServerProgressQuestPacket
    : public ServerPacketOf<ServerProgressQuestPacket, ServerPacketType::ServerProgressQuestPacket> {
 public:
  std::shared_ptr<::varnhold::PlayerQuest> PlayerQuest;
  // Store the record without moving the quest on.
  bool UpdateOnly = false;
};

class ServerClearQuestsPacket
    : public ServerPacketOf<ServerClearQuestsPacket, ServerPacketType::ServerClearQuestsPacket> {};

class ServerStartQuestsPacket
    : public ServerPacketOf<ServerStartQuestsPacket, ServerPacketType::ServerStartQuestsPacket> {
 public:
  std::vector<std::shared_ptr<PlayerQuest>> PlayerQuests;
  // An empty id travels and tracks nothing; only an absent one is left out.
  std::optional<std::string> QuestToTrack;
};

class ServerTalkNpcQuestPacket
    : public ServerPacketOf<ServerTalkNpcQuestPacket, ServerPacketType::ServerTalkNpcQuestPacket> {
 public:
  std::shared_ptr<::varnhold::PlayerQuest> PlayerQuest;
  // The NPC talked to; empty when no dialogue goes on.
  Guid NpcGuid;
};

class ServerContinueQuestChainPacket
    : public ServerPacketOf<ServerContinueQuestChainPacket,
                            ServerPacketType::ServerContinueQuestChainPacket> {
 public:
  std::shared_ptr<::varnhold::PlayerQuest> PlayerQuest;
};

}  // namespace varnhold
