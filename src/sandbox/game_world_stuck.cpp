// A stuck player's way out: the map's spawn point, by the same teleport every other road uses.
#include <algorithm>

#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"

namespace varnhold {

namespace {

// As the refusal's text tells the player: no teleport within this long of a blow dealt or taken.
const TimeSpan kRecentBlow = TimeSpan::FromSeconds(5);

}  // namespace

void GameWorld::HelpStuck(std::uint32_t peer) {
  auto it = _players.find(peer);
  if (it == _players.end()) return;
  Player& player = it->second;
  if (player.RespawnAt) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  const Guid self = player.Seen->ServerInstanceId;
  const bool attacked = std::any_of(_entities.begin(), _entities.end(),
                                    [peer](const Entity& npc) { return npc.FightsPeer == peer; }) ||
                        std::any_of(_players.begin(), _players.end(), [&self](const auto& other) {
                          return other.second.Fighting && other.second.Fighting->Target == self;
                        });
  const bool recentBlow = player.LastBlowAt && _clock.UtcNow() - *player.LastBlowAt < kRecentBlow;
  if (player.Fighting || attacked || recentBlow) {
    SendInfo(peer, InfoTypes::CantTeleportRecentDamage);
    return;
  }
  const std::int32_t mapId = player.Seen->MapId, configId = player.Seen->MapConfigId;
  const std::optional<TilePosition> spawn = _maps ? _maps->SpawnPosition(mapId, configId) : std::nullopt;
  if (!spawn) {
    // A map without a spawn point has nowhere safe to put the player.
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  Relocate(peer, player, mapId, configId, *spawn);
}

}  // namespace varnhold
