#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sandbox_maps.h"
#include "shared/map/tile_position.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server_packet.h"
#include "shared/time/clock.h"
#include "shared/util/guid.h"

namespace varnhold {

class ClientPacket;

// The world of one channel: the map entities, the players who have loaded their map, and their walks.
// Knows nothing of sockets: what it sends goes to the outbox by peer, and the game server ticks it on
// its own thread. Time comes from the clock it is given, so tests step it by hand.
class GameWorld {
 public:
  using Outbox = std::function<void(std::uint32_t peer, ServerPacket& message)>;
  // A player's tile after a walk ended, so that it can be kept with the account.
  using TileKeeper = std::function<void(std::uint32_t peer, std::int32_t mapId, TilePosition tile)>;

  GameWorld(std::shared_ptr<const SandboxMaps> maps, const Clock& clock, Outbox outbox,
            TileKeeper keeper = nullptr);

  // Where a player starts: the wanted tile when it is walkable on the map's grid, else the map's spawn
  // point; the wanted tile as it is when the map has no grid or no spawn point to fall back on.
  TilePosition StartTile(std::int32_t mapId, std::int32_t configId, std::optional<TilePosition> wanted) const;

  // A player whose loading is complete: it is sent the NPCs and static objects of its map and
  // configuration, and the players on its map, who see it in turn.
  void Enter(std::uint32_t peer, std::shared_ptr<ServerSpawnPlayerPacket> seen);
  // The player's entity is destroyed for everyone who saw it.
  void Leave(std::uint32_t peer);
  bool Contains(std::uint32_t peer) const { return _players.count(peer) != 0; }

  // An NPC of the definition at the tile, shown to the players on that map and configuration; its id.
  Guid SpawnNpc(std::int32_t mapId, std::int32_t configId, std::int32_t npcId, TilePosition tile,
                Guid id = Guid::NewGuid());
  // Takes an NPC or static object out of the world, destroying it for those who see it; false when the
  // world holds no such entity.
  bool Despawn(const Guid& id);
  // The NPCs and static objects standing on the map and configuration.
  std::vector<Guid> EntitiesOn(std::int32_t mapId, std::int32_t configId) const;

  // A world message from a player that has entered; false when it is not one the world answers.
  bool Handle(std::uint32_t peer, const ClientPacket& message);

  // Advances every walk to the clock's time.
  void Tick();

  // Where the player stands now; none for a player that has not entered.
  std::optional<TilePosition> PlayerTile(std::uint32_t peer) const;
  // The path of the player's current walk in grid tiles; empty when standing.
  std::vector<TilePosition> PlayerPath(std::uint32_t peer) const;

 private:
  struct Walk {
    std::vector<TilePosition> Path;  // grid tiles, start first
    float Speed = 0;
    DateTime Started;
  };
  // A map's NPC or static object, as the world holds it: where it was placed, and in which configuration.
  struct Entity {
    MapEntityDefinition Placed;
    std::int32_t ConfigId = 0;
  };
  struct Player {
    std::shared_ptr<ServerSpawnPlayerPacket> Seen;
    std::optional<Walk> Walking;
  };

  void SendSpawn(std::uint32_t peer, const Entity& entity);
  // Every player on the map and configuration.
  void SendToView(std::int32_t mapId, std::int32_t configId, ServerPacket& message);
  void HandleMove(std::uint32_t peer, Player& player, const std::vector<TilePosition>& localPath);
  void SendInfo(std::uint32_t peer, InfoTypes code);
  // Every player on the map, the mover among them.
  void SendToMap(std::int32_t mapId, ServerPacket& message);
  // Where the walk has got to; clears it once it has ended.
  TilePosition Advance(std::uint32_t peer, Player& player);
  std::optional<std::vector<TilePosition>> FindPath(const SandboxMaps::Map& map, TilePosition from,
                                                    TilePosition to) const;

  std::shared_ptr<const SandboxMaps> _maps;
  const Clock& _clock;
  Outbox _outbox;
  TileKeeper _keeper;
  std::vector<Entity> _entities;
  std::map<std::uint32_t, Player> _players;
};

}  // namespace varnhold
