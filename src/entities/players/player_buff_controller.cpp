/*
 * Keeps a player's buff list in step with the server's update and remove messages and with direct
 * calls, and announces the changes. Both message handlers end in AddBuff or RemoveBuff, which
 * finish with SendChanged. Stat bonuses are worked out from the list on each request, so an
 * expired drink drops out of them without an event.
 */
#include "entities/players/player_buff_controller.h"

#include <algorithm>
#include <stdexcept>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "shared/packets/server/work_packets.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

// Copies each buff, so later changes to the message's shared objects do not reach the list. No
// events are sent for these first entries.
PlayerBuffController::PlayerBuffController(const std::vector<std::shared_ptr<PlayerBuffData>>& playerBuffs) {
  for (const auto& buff : playerBuffs) {
    if (buff) {
      PlayerBuffs.push_back(*buff);
    } else {
      Logger::Instance().LogError("An empty buff in the spawn message was left out");
    }
  }
}

std::vector<PlayerStatBuff> PlayerBuffController::PlayerStatBuffs() const {
  // One reading of the clock serves the whole pass, so all entries are judged at the same instant.
  const DateTime now = DateTime::UtcNow();
  std::vector<PlayerStatBuff> result;
  for (const PlayerBuffData& buff : PlayerBuffs) {
    try {
      // An empty result leaves the entry out of the bonuses but not out of PlayerBuffs.
      if (auto statBuff = PlayerStatBuff::AsPlayerStatBuff(&buff, now))
        result.push_back(std::move(*statBuff));
    } catch (const std::overflow_error& e) {
      // An amount no stat can hold is the server's fault; the other drinks still count.
      Logger::Instance().LogError("A stat drink's amount is out of range and gives no bonus: " +
                                  std::string(e.what()));
    }
  }
  return result;
}

bool PlayerBuffController::IsBuffActive(BuffType buff) const {
  return std::any_of(PlayerBuffs.begin(), PlayerBuffs.end(),
                     [buff](const PlayerBuffData& entry) { return entry.BuffType == buff; });
}

void PlayerBuffController::AddBuff(const PlayerBuffData& newBuffData) {
  auto it = std::find_if(PlayerBuffs.begin(), PlayerBuffs.end(), [&newBuffData](const PlayerBuffData& entry) {
    return entry.BuffType == newBuffData.BuffType;
  });
  if (it != PlayerBuffs.end()) {
    *it = newBuffData;
  } else {
    PlayerBuffs.push_back(newBuffData);
  }
  SendChanged(IsStatBuff(newBuffData));
}

void PlayerBuffController::RemoveBuff(BuffType buffToRemove) {
  auto it = std::find_if(PlayerBuffs.begin(), PlayerBuffs.end(), [buffToRemove](const PlayerBuffData& entry) {
    return entry.BuffType == buffToRemove;
  });
  // Removing a type that is not in the list sends no events.
  if (it == PlayerBuffs.end()) return;
  // Read before the erase, which destroys the entry that the iterator points to.
  const bool statBuff = IsStatBuff(*it);
  PlayerBuffs.erase(it);
  SendChanged(statBuff);
}

void PlayerBuffController::Activate() {
  // The observer is kept so that Deactivate unsubscribes from the one used here. The network
  // entity must already be set, as it is used without a test.
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerUpdatePlayerBuffPacket>(
      PacketAction(this, &PlayerBuffController::OnUpdatePlayerBuffPacket));
  _packetInstanceObserver->Subscribe<ServerRemovePlayerBuffPacket>(
      PacketAction(this, &PlayerBuffController::OnRemovePlayerBuffPacket));
}

void PlayerBuffController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdatePlayerBuffPacket>(
      PacketAction(this, &PlayerBuffController::OnUpdatePlayerBuffPacket));
  _packetInstanceObserver->Unsubscribe<ServerRemovePlayerBuffPacket>(
      PacketAction(this, &PlayerBuffController::OnRemovePlayerBuffPacket));
  // With the observer gone, a second Deactivate does nothing.
  _packetInstanceObserver.reset();
}

void PlayerBuffController::OnUpdatePlayerBuffPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdatePlayerBuffPacket>(packet);
  if (!message) return;
  // A packet of another type is dropped silently, but an update that lacks its buff is logged, and
  // the list stays as it was.
  if (!message->PlayerBuff) {
    Logger::Instance().LogError("A buff update without a buff was ignored");
    return;
  }
  WarnUnknownType(message->PlayerBuff->BuffType);
  AddBuff(*message->PlayerBuff);
}

void PlayerBuffController::OnRemovePlayerBuffPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerRemovePlayerBuffPacket>(packet);
  if (!message) return;
  WarnUnknownType(message->BuffType);
  RemoveBuff(message->BuffType);
}

bool PlayerBuffController::IsStatBuff(const PlayerBuffData& data) {
  // The check hands back the decoded payload as well; only its yes or no matters here.
  std::shared_ptr<StatEffectBuffData> payload;
  return PlayerStatBuff::IsPlayerStatBuff(data, payload);
}

void PlayerBuffController::WarnUnknownType(BuffType type) {
  // A type newer than this client is still kept, so that its remove message finds it.
  if (!FindEnumMember(type)) Logger::Instance().LogError("Unknown buff type " + EnumName(type) + " received");
}

void PlayerBuffController::SendChanged(bool statsChanged) {
  // Stats are marked dirty before the general update goes out, and only for buffs that affect
  // them, so other buffs cause no stat event.
  if (statsChanged) EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
  EntityEventSystem::SendEvent(EventType::PlayerBuffUpdate, NetworkEntity());
}

}  // namespace varnhold
