// What the world tells the game server's loot chests: where a player stands.
#include "sandbox/game_world.h"

namespace varnhold {

std::optional<std::pair<std::int32_t, std::int32_t>> GameWorld::PlayerMap(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end() || !it->second.Seen) return std::nullopt;
  return std::make_pair(it->second.Seen->MapId, it->second.Seen->MapConfigId);
}

}  // namespace varnhold
