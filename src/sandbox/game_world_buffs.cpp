/*
 * Keeps the buffs in each player's list and tells the owner's client, over its own peer, when one
 * is given or taken away. Giving a buff replaces one of the same type, so types do not stack. The
 * tick finds the expired buffs and ends them through the same removal as a direct request, so the
 * client gets the same message either way.
 */
#include <algorithm>

#include "sandbox/game_world.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {

bool GameWorld::GivePlayerBuff(const Guid& playerId, const PlayerBuffData& buff) {
  std::uint32_t peer = 0;
  Player* player = FindPlayer(playerId, &peer);
  if (!player) return false;
  auto same = std::find_if(player->Buffs.begin(), player->Buffs.end(),
                           [&](const PlayerBuffData& b) { return b.BuffType == buff.BuffType; });
  // The new buff takes over whole, its expiry included; nothing is added up from the old one.
  if (same != player->Buffs.end())
    *same = buff;
  else
    player->Buffs.push_back(buff);
  ServerUpdatePlayerBuffPacket update;
  update.ServerInstanceId = playerId;
  update.PlayerBuff = std::make_shared<PlayerBuffData>(buff);
  _outbox(peer, update);
  return true;
}

bool GameWorld::RemovePlayerBuff(const Guid& playerId, BuffType type) {
  std::uint32_t peer = 0;
  Player* player = FindPlayer(playerId, &peer);
  if (!player) return false;
  const auto removed = std::erase_if(player->Buffs, [type](const PlayerBuffData& b) { return b.BuffType == type; });
  // No message goes out when the player had no such buff.
  if (removed == 0) return false;
  ServerRemovePlayerBuffPacket remove;
  remove.ServerInstanceId = playerId;
  remove.BuffType = type;
  _outbox(peer, remove);
  return true;
}

// A buff with an expiry ends when the world's clock passes it, as the real server's timer does.
void GameWorld::TickBuffs() {
  const DateTime now = _clock.UtcNow();
  // Collected first, because RemovePlayerBuff erases from the same Buffs vector the loop is
  // walking.
  std::vector<std::pair<Guid, BuffType>> due;
  for (const auto& [peer, player] : _players) {
    for (const PlayerBuffData& buff : player.Buffs)
      if (buff.IsExpired(now)) due.emplace_back(player.Seen->ServerInstanceId, buff.BuffType);
  }
  for (const auto& [id, type] : due) RemovePlayerBuff(id, type);
}

}  // namespace varnhold
