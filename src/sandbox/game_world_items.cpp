// What the world does for the items its players use: healing, travel to a world position, loot draws.
#include <algorithm>

#include "sandbox/game_world.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

// Returns the health after the heal, or nothing for an unknown peer. The packet goes out even when
// the health didn't change.
std::optional<std::int32_t> GameWorld::HealPlayer(std::uint32_t peer, std::int32_t amount) {
  auto it = _players.find(peer);
  if (it == _players.end()) return std::nullopt;
  Player& player = it->second;
  ServerHealthEntityPacket message;
  message.ServerInstanceId = player.Seen->ServerInstanceId;
  // Taken before the health is overwritten below.
  message.PreviousHealth = player.Seen->Health;
  // Summed in 64 bits so a large amount can't overflow; a negative one counts as 0. At 90 of 100
  // health, 30 gives 120, stored as 100.
  const std::int64_t healed = static_cast<std::int64_t>(player.Seen->Health) + std::max(0, amount);
  player.Seen->Health = static_cast<std::int32_t>(std::min<std::int64_t>(healed, player.MaxHealth));
  message.Health = player.Seen->Health;
  message.ChangeReason = ServerHealthEntityPacket::Reason::SelfHeal;
  SendToMap(player.Seen->MapId, message);
  return player.Seen->Health;
}

// The first match in map and configuration order wins; false means the player was not moved.
bool GameWorld::TeleportPlayer(std::uint32_t peer, const Guid& destination) {
  auto it = _players.find(peer);
  if (it == _players.end() || !_maps || destination == Guid()) return false;
  for (const auto& [mapId, map] : _maps->Maps) {
    // A map that lists no configurations is still searched once, as configuration 0.
    for (std::size_t config = 0; config < std::max<std::size_t>(1, map.Configurations.size()); ++config) {
      const auto configId = static_cast<std::int32_t>(config);
      for (const MapEntityAsset& asset : _maps->EntitiesOf(mapId, configId)) {
        if (asset.Type != EntityType::TeleportPosition) continue;
        if (Guid::TryParse(asset.InstanceIdGuid) != destination) continue;
        Relocate(peer, it->second, mapId, configId, asset.Position);
        return true;
      }
    }
  }
  return false;
}

void GameWorld::Relocate(std::uint32_t peer, Player& player, std::int32_t mapId, std::int32_t configId,
                         TilePosition tile) {
  // Ended before the position changes, so that no walk, fight or work goes on from the old place.
  player.Walking.reset();
  EndPlayerFight(player);
  EndWork(player);
  player.Seen->Position = tile;
  player.Seen->MapId = mapId;
  ServerTeleportEntityPacket message;
  message.ServerInstanceId = player.Seen->ServerInstanceId;
  message.Position = tile;
  message.MapId = mapId;
  message.ConfigId = configId;
  SendToMap(mapId, message);
  if (_keeper) _keeper(peer, mapId, tile);
}

// Scales the draw to percent: 0.25 becomes 25.
double GameWorld::NextLootRoll() { return _lootRandom.NextDouble() * 100.0; }

}  // namespace varnhold
