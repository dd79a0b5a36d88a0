/*
 * Carries task quest state as plain data in two forms: definitions for what an NPC offers, and
 * player records for what a player holds. Records arrive by update or on acceptance, while removal
 * and completion name just a slot.
 */
#pragma once

#include <memory>
#include <vector>

#include "shared/packets/server_packet.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

// Task quest messages, server to client.

class ServerTaskQuestsUpdatePacket
    : public ServerPacketOf<ServerTaskQuestsUpdatePacket, ServerPacketType::ServerTaskQuestsUpdatePacket> {
 public:
  // Each replaces the task quest held in its slot; other slots keep theirs.
  std::vector<std::shared_ptr<PlayerTaskQuest>> PlayerTaskQuests;
};

class ServerNpcTaskQuestInventoryPacket
    : public ServerPacketOf<ServerNpcTaskQuestInventoryPacket,
                            ServerPacketType::ServerNpcTaskQuestInventoryPacket> {
 public:
  // Definitions, not player records, so no slot is given in this message itself.
  std::vector<std::shared_ptr<TaskQuestDefinition>> NormalTaskQuests;
  std::vector<std::shared_ptr<TaskQuestDefinition>> DailyTaskQuests;
};

class ServerAcceptTaskQuestPacket
    : public ServerPacketOf<ServerAcceptTaskQuestPacket, ServerPacketType::ServerAcceptTaskQuestPacket> {
 public:
  // Null until set, whereas an update with nothing to say has an empty list.
  std::shared_ptr<::varnhold::PlayerTaskQuest> PlayerTaskQuest;
};

class ServerRemovedTaskQuestPacket
    : public ServerPacketOf<ServerRemovedTaskQuestPacket, ServerPacketType::ServerRemovedTaskQuestPacket> {
 public:
  PlayerTaskQuestSlotType SlotType = PlayerTaskQuestSlotType::First;
};

// Same shape as the removal message; the type id alone separates finishing from removing.
class ServerCompletedTaskQuestPacket
    : public ServerPacketOf<ServerCompletedTaskQuestPacket,
                            ServerPacketType::ServerCompletedTaskQuestPacket> {
 public:
  PlayerTaskQuestSlotType SlotType = PlayerTaskQuestSlotType::First;
};

}  // namespace varnhold
