/*
 * Requests to open, accept, complete and abandon task quests at an NPC; accepting sends the
 * offer's definition, while completing and abandoning point to a quest by its slot.
 */
#pragma once

#include <optional>

#include "shared/util/guid.h"
#include "shared/packets/client_packet.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

// Task quest messages, client to server.

class ClientOpenNpcTaskQuestPacket
    : public ClientPacketOf<ClientOpenNpcTaskQuestPacket, ClientPacketType::ClientOpenNpcTaskQuestPacket> {
 public:
  Guid NpcGuid;
};

class ClientNpcAcceptTaskQuestPacket
    : public ClientPacketOf<ClientNpcAcceptTaskQuestPacket,
                            ClientPacketType::ClientNpcAcceptTaskQuestPacket> {
 public:
  // The offer as the NPC sent it.
  std::optional<::varnhold::TaskQuestDefinition> TaskQuestDefinition;
  Guid NpcGuid;
};

// The id is ClientCompleteTaskQuestPacket, without the Npc of the class name;
// ClientNpcAbandonTaskQuestPacket differs from its id in the same way.
class ClientNpcCompleteTaskQuestPacket
    : public ClientPacketOf<ClientNpcCompleteTaskQuestPacket,
                            ClientPacketType::ClientCompleteTaskQuestPacket> {
 public:
  // Unfilled, the packet points to the First slot.
  PlayerTaskQuestSlotType SlotType = PlayerTaskQuestSlotType::First;
  Guid NpcGuid;
};

class ClientNpcAbandonTaskQuestPacket
    : public ClientPacketOf<ClientNpcAbandonTaskQuestPacket, ClientPacketType::ClientAbandonTaskQuestPacket> {
 public:
  PlayerTaskQuestSlotType SlotType = PlayerTaskQuestSlotType::First;
  Guid NpcGuid;
};

}  // namespace varnhold
