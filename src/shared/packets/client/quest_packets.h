#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/util/guid.h"
#include "shared/packets/client_packet.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

// Quest and PvP messages, client to server.

class ClientTalkNpcQuestPacket
    : public ClientPacketOf<ClientTalkNpcQuestPacket, ClientPacketType::ClientTalkNpcQuestPacket> {
 public:
  Guid NpcGuid;
  // The dialogue node to move to, when the talk advances a running quest.
  std::optional<Guid> ProgressTo;
};

class ClientProgressQuestPacket
    : public ClientPacketOf<ClientProgressQuestPacket, ClientPacketType::ClientProgressQuestPacket> {
 public:
  std::optional<std::string> QuestId;
  Guid ProgressNode;
};

class ClientInteractQuestControllersPacket
    : public ClientPacketOf<ClientInteractQuestControllersPacket,
                            ClientPacketType::ClientInteractQuestControllersPacket> {
 public:
  std::vector<std::string> QuestControllerIds;
};

class ClientSendEventQuestPacket
    : public ClientPacketOf<ClientSendEventQuestPacket, ClientPacketType::ClientSendEventQuestPacket> {
 public:
  ::varnhold::QuestEvent QuestEvent = ::varnhold::QuestEvent::TriggerActivated;
  // Null sends no detail; an empty text is still sent.
  std::optional<std::string> Data;
};

}  // namespace varnhold
