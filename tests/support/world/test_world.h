#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "engine/engine.h"
#include "net/network_manager.h"
#include "shared/map/tile_position.h"
#include "shared/map/tile_type.h"
#include "shared/packets/server/character_packets.h"
#include "shared/time/clock.h"
#include "support/session_fakes.h"
#include "world/grid_assets.h"
#include "world/grid_system_runtime.h"

namespace vhtest {

// Maps held in memory for the grid runtime: their configurations and flat grids whose tiles carry tile
// type flags (every tile walkable unless told otherwise).
class FlatGrid : public varnhold::IGridAssetSource {
 public:
  struct Map {
    varnhold::MapConfigData Config;
    std::vector<std::uint8_t> Tiles;
  };

  // A walkable map of width x height tiles starting at grid tile (minX, minZ). The runtime keeps one slot
  // per configuration, indexed by map id, so the ids run from 0 below the number of maps.
  Map& AddMap(std::int32_t mapId, const std::string& name, std::int32_t minX, std::int32_t minZ,
              std::int32_t width, std::int32_t height, float waterHeight = 0);
  // The tile keeps walkable and gains the type's flag; a tile off the map is refused (logic_error).
  void SetTileType(std::int32_t mapId, varnhold::TilePosition gridTile, varnhold::TileType type);

  std::shared_ptr<varnhold::GridAssetLoad<varnhold::MapDataConfig>> LoadMapDataConfig(
      const std::string& address) override;
  std::shared_ptr<varnhold::GridAssetLoad<varnhold::JpsMapDataLink>> LoadGridLink(
      const std::string& address) override;

  std::vector<Map> Maps;
  std::vector<std::string> Requested;
};

// The server's side of the session: messages it sends reach the client's packet observer exactly as the
// session client hands over what it receives, so entity and generic observers see them in order.
//
// With Answering set it also plays a small game of its own with the local player: a move is confirmed
// with the same path, an attack on a listed fighter within reach starts the fight both ways, and each
// Exchange trades one blow each way in health messages until one side falls; a kill is paid in experience.
class ScriptedServer {
 public:
  // A character the local player may fight.
  struct Fighter {
    varnhold::Guid Id;
    varnhold::TilePosition Tile;
    std::int32_t Health = 0;
    std::int32_t MaxHealth = 0;
    // Taken from the local player by each of its blows.
    std::int32_t Damage = 0;
    // The NPC definition named as the cause of its blows.
    std::int32_t NpcId = 0;
    // Paid in Strength when the local player kills it.
    std::int64_t Experience = 0;
  };

  void Inject(std::shared_ptr<varnhold::ServerPacket> message);
  template <class T>
  std::shared_ptr<T> Send(std::shared_ptr<T> message) {
    Inject(message);
    return message;
  }

  // A player's spawn message with a fresh player id, character data of the faction, standing idle.
  static std::shared_ptr<varnhold::ServerSpawnPlayerPacket> PlayerSpawn(const varnhold::Guid& serverId,
                                                                        varnhold::TilePosition position,
                                                                        std::int32_t mapId,
                                                                        std::int32_t factionId = 1);

  // The answers to one message the client sent (with Answering set).
  void Answer(const std::shared_ptr<varnhold::ClientPacket>& message);
  // One blow each way in the running fight: the local player's first, then the fighter's. False when no
  // fight runs.
  bool Exchange();
  // The local player stands again at the tile with its full health.
  void RespawnLocalPlayer(varnhold::TilePosition tile);
  Fighter* FindFighter(const varnhold::Guid& id);

  bool Answering = false;
  // The local player as the server sees it.
  varnhold::Guid LocalPlayer;
  varnhold::TilePosition LocalTile;
  std::int32_t LocalMapId = 0;
  std::int32_t LocalHealth = 0;
  std::int32_t LocalMaxHealth = 0;
  std::int32_t LocalDamage = 0;
  std::int64_t LocalStrengthXp = 0;
  // Tiles per second of the walks it confirms; reach of an attack in half tiles.
  float MoveSpeed = 5;
  std::int32_t AttackRange = 4;
  std::vector<Fighter> Fighters;
  // The fighter the local player fights, when a fight runs.
  std::optional<varnhold::Guid> Fight;

  std::vector<std::shared_ptr<varnhold::ServerPacket>> Injected;

 private:
  void SendHealth(const varnhold::Guid& id, std::int32_t previous, std::int32_t health, bool byPlayer,
                  std::int32_t npcId);
};

// A client world without a renderer: one engine, the buses, a network manager whose session client records
// what is sent, the grid runtime over a FlatGrid, and clocks and random that only move when told.
}  // namespace vhtest

namespace varnhold {
class ZoneManager;
}

namespace vhtest {

class TestWorld {
 public:
  static constexpr double FrameSeconds = 1.0 / 30;
  static constexpr int GroundLayer = 8;

  explicit TestWorld(std::uint32_t randomSeed = 1);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::Engine& Engine() { return *_engine; }
  // The device's UTC wall clock (DateTime::UtcNow).
  varnhold::ManualClock& UtcClock() { return _utc; }
  // The engine's monotonic clock, in seconds since start.
  engine::Clock& LocalClock() { return _engine->clock(); }
  // Server clock minus device clock.
  void SetServerTimeOffset(varnhold::TimeSpan offset) { _session->Offset = offset; }
  varnhold::DateTime ServerUtcNow() const { return _network->ServerUtcNow(); }

  varnhold::NetworkManager& Network() { return *_network; }
  RecordingSessionClient& Session() { return *_session; }
  // The messages the client sent, oldest first.
  const std::vector<std::shared_ptr<varnhold::ClientPacket>>& Sent() const { return _session->Sent; }
  // The server id of the local player's entity.
  const varnhold::Guid& LocalPlayerId() const { return _session->Server; }

  FlatGrid& Grid() { return *_grid; }
  varnhold::GridSystemRuntime& GridRuntime() { return *_gridRuntime; }
  // Flat walkable ground under every map whose height the grid runtime reads as height.
  engine::SceneObject& AddGround(float height);
  // Loads every map's configuration and then the grid of mapId, pumping frames until done.
  void LoadMap(std::int32_t mapId);

  ScriptedServer& Server() { return _server; }

  // Frames of FrameSeconds each: physics steps, updates, routines; the UTC clock moves with them.
  void Pump(int frames = 1);
  // Pumps until the condition holds; false when it still fails after maxFrames.
  bool PumpUntil(const std::function<bool()>& condition, int maxFrames = 600);
  // Runs a routine on the world's common object to its end; false when it has not ended after maxFrames.
  bool Run(engine::Routine routine, int maxFrames = 600);

  // The object that carries the world's managers; tests add theirs to it.
  engine::SceneObject& Common() { return *_common; }

  // A new zone manager on the common object, loaded with these zones, and the local player counted as
  // standing in the zone of that name (in none for an empty name). A later call replaces the manager.
  varnhold::ZoneManager& UseZones(std::vector<varnhold::GameZoneAsset> zones, const std::string& current);
  // A zone whose level range is given, or one without a range.
  static varnhold::GameZoneAsset Zone(const std::string& name, std::optional<std::pair<int, int>> levels);

 private:
  varnhold::ManualClock _utc;
  varnhold::ScopedClock _utcScope{_utc};
  std::unique_ptr<engine::Engine> _engine;
  engine::SceneObject* _common = nullptr;
  varnhold::NetworkManager* _network = nullptr;
  std::shared_ptr<RecordingSessionClient> _session;
  std::shared_ptr<FlatGrid> _grid = std::make_shared<FlatGrid>();
  varnhold::GridSystemRuntime* _gridRuntime = nullptr;
  ScriptedServer _server;
  std::size_t _answered = 0;
};

}  // namespace vhtest
