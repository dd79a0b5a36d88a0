/*
 * Switches players between riding and walking, with a cooldown between switches. A toggle stores
 * the mount on the player's seen entity, tells the viewers and sets MountReadyAt. The tick clears
 * that time once it has passed and tells the player alone; until then unforced toggles are
 * refused, even if the time is already over.
 */
#include <algorithm>

#include "sandbox/game_world.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

// An empty result means accepted, including a forced dismount of a player on foot, which sends
// nothing and starts no cooldown.
std::optional<InfoTypes> GameWorld::ToggleMount(std::uint32_t peer, std::int32_t mountItemId, bool forceDismount) {
  auto it = _players.find(peer);
  if (it == _players.end()) return InfoTypes::CantPerformAction;
  Player& player = it->second;
  const bool riding = player.Seen->RidingMountId != 0;
  if (forceDismount && !riding) return std::nullopt;
  // A forced dismount skips these checks but still restarts the cooldown.
  if (!forceDismount) {
    const bool fighting = player.Fighting || std::any_of(_entities.begin(), _entities.end(), [peer](const Entity& e) {
                            return e.FightsPeer && *e.FightsPeer == peer;
                          });
    if (player.RespawnAt || fighting || player.MountReadyAt) return InfoTypes::CantPerformAction;
  }
  ServerUpdateMountPacket update;
  update.ServerInstanceId = player.Seen->ServerInstanceId;
  // Riding decides, not the item: using mount 7 while on mount 5 gives 0, a dismount.
  update.MountId = riding ? 0 : mountItemId;
  update.Instant = forceDismount;
  // Later spawns of the rider carry the mount it rides.
  player.Seen->RidingMountId = update.MountId;
  SendToView(player.Seen->MapId, player.Seen->MapConfigId, update);
  player.MountReadyAt = _clock.UtcNow() + _mountCooldown;
  ServerToggleMountCoolDownStartPacket start;
  start.ServerInstanceId = player.Seen->ServerInstanceId;
  start.CooldownSeconds = static_cast<float>(_mountCooldown.TotalSeconds());
  _outbox(peer, start);
  return std::nullopt;
}

std::int32_t GameWorld::RidingMountId(std::uint32_t peer) const {
  auto it = _players.find(peer);
  return it == _players.end() ? 0 : it->second.Seen->RidingMountId;
}

void GameWorld::TickMountCooldowns() {
  const DateTime now = _clock.UtcNow();
  for (auto& [peer, player] : _players) {
    if (!player.MountReadyAt || now < *player.MountReadyAt) continue;
    player.MountReadyAt.reset();
    ServerToggleMountCoolDownCompletePacket done;
    done.ServerInstanceId = player.Seen->ServerInstanceId;
    _outbox(peer, done);
  }
}

}  // namespace varnhold
