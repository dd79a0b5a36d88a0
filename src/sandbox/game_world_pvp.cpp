/*
 * Keeps the threat, skull and revenge records that attacks between players leave in their spawn
 * data, and tells the map when they change. NotePlayerAttack raises the attacker's threat and
 * renews the skull, and TickPvp lifts the skull once its time on the world's clock is up. Both
 * pass their changes on through SendPvpData.
 */
#include <algorithm>

#include "sandbox/game_world.h"
#include "shared/packets/server/quest_packets.h"

namespace varnhold {

std::optional<PlayerPvpData> GameWorld::PvpDataOf(std::uint32_t peer) const {
  const auto it = _players.find(peer);
  if (it == _players.end() || !it->second.Seen->PlayerPvpData) return std::nullopt;
  return *it->second.Seen->PlayerPvpData;
}

bool GameWorld::IsInvader(std::uint32_t peer) const {
  const auto it = _players.find(peer);
  return it != _players.end() && it->second.Invader;
}

void GameWorld::SendPvpData(const Player& player) {
  ServerUpdatePlayerPvpDataPacket update;
  update.ServerInstanceId = player.Seen->ServerInstanceId;
  update.PlayerPvpData = std::make_shared<PlayerPvpData>(*player.Seen->PlayerPvpData);
  SendToMap(player.Seen->MapId, update);
}

// Both players must have PvP data, since it is dereferenced here without a check.
void GameWorld::NotePlayerAttack(Player& attacker, Player& target) {
  PlayerPvpData& hunter = *attacker.Seen->PlayerPvpData;
  PlayerPvpData& prey = *target.Seen->PlayerPvpData;
  const Guid attackerGuid = attacker.Seen->PlayerGuid;
  auto lists = [](const PlayerPvpData& data, const Guid& guid) {
    return std::any_of(data.RevengeTargets.begin(), data.RevengeTargets.end(),
                       [&guid](const PvpRevengeTarget& t) { return t.RevengeTargetPlayerGuid == guid; });
  };
  // Revenge costs nothing.
  if (lists(prey, attackerGuid)) return;
  const DateTime now = _clock.UtcNow();
  // Never below what it is (an invader keeps the invader threat), never past the highest level by attacks.
  const std::int64_t raised = std::min<std::int64_t>(
      static_cast<std::int64_t>(hunter.Threat) + _pvp.ThreatPerAttack, std::max(_pvp.MaxThreat, 0));
  // With 20 per attack and a maximum of 100, a threat of 90 becomes 100, while an invader's 150
  // gives raised = 100 and stays at 150.
  hunter.Threat = std::max<std::int32_t>(hunter.Threat, static_cast<std::int32_t>(raised));
  hunter.SkullUntilDate = now + _pvp.SkullTime;
  prey.RevengeTargets.push_back({attackerGuid, now});
  SendPvpData(attacker);
  SendPvpData(target);
}

void GameWorld::TickPvp() {
  const DateTime now = _clock.UtcNow();
  for (auto& [peer, player] : _players) {
    PlayerPvpData* data = player.Seen->PlayerPvpData.get();
    if (!data || !data->SkullUntilDate || now < *data->SkullUntilDate) continue;
    // Cleared first, so that an expiry is announced once; an invader loses the skull but keeps the
    // threat.
    data->SkullUntilDate.reset();
    if (!player.Invader) data->Threat = 0;
    SendPvpData(player);
  }
}

}  // namespace varnhold
