/*
 * Simulates the players and entities on the maps against a clock and tells clients what they
 * should see. A player joins through Enter, acts through Handle and goes through Leave, while Tick
 * moves walks, fights, spawns, work and timers forward. A walk is kept as a path, a speed and a
 * start time, and the position is worked out from the clock whenever it is needed. Messages leave
 * through the _outbox callback, and _keeper is told the tile when a player's walk ends. Walks use
 * map tiles, while paths exchanged with clients are shifted by the map's local offset.
 */
#include "sandbox/game_world.h"

#include <algorithm>

#include "shared/map/bresenham_utils.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/util/logger.h"
#include "world/jps_pathfinder_fast.h"
#include "world/jps_pathfinder_job.h"

namespace varnhold {
namespace {

// Longer wishes are no walk a client asks for; they are refused before any search.
constexpr std::size_t kMaxWishedPathTiles = 4096;

}  // namespace

GameWorld::GameWorld(std::shared_ptr<const SandboxMaps> maps, const Clock& clock, Outbox outbox,
                     TileKeeper keeper)
    : _maps(std::move(maps)), _clock(clock), _outbox(std::move(outbox)), _keeper(std::move(keeper)) {
  // Without maps the world starts with no entities or definitions, which is why the methods that
  // use _maps test it first.
  if (!_maps) return;
  _npcDefinitions.insert(_maps->Npcs.begin(), _maps->Npcs.end());
  // The function holds its own shared pointer, so the maps live at least as long as it does. With
  // no calculators loaded, _statDefinitions stays unset.
  if (!_maps->Calculators.empty())
    _statDefinitions = [maps = _maps](StatType type) { return maps->Calculator(type); };
  for (const auto& [mapId, map] : _maps->Maps) {
    // Each configuration of a map gets its own set of entities, so matching an entity to a player
    // takes both the map id and the configuration id.
    for (std::size_t config = 0; config < map.Configurations.size(); ++config) {
      const auto configId = static_cast<std::int32_t>(config);
      for (const MapEntityAsset& asset : _maps->EntitiesOf(mapId, configId)) {
        if (asset.Type != EntityType::Npc && asset.Type != EntityType::StaticEntity) continue;
        Entity& entity = _entities.emplace_back(MapEntityDefinition(asset), configId);
        entity.Placed.MapId = mapId;
        entity.NextWander = _clock.UtcNow() + IdleTime();
        ResetHealth(entity);
        PrepareWorkable(entity);
      }
    }
  }
  PlaceAutoSpawners();
}

// Prefers the wanted tile if it is walkable, or if there is no grid to check it against. Otherwise
// the map's spawn is used, and without one the wanted tile is taken even though it is blocked; (0,
// 0) is the last resort. For a blocked wish of (5, 5) and a spawn at (2, 3) the answer is (2, 3),
// and without that spawn it is (5, 5).
TilePosition GameWorld::StartTile(std::int32_t mapId, std::int32_t configId,
                                  std::optional<TilePosition> wanted) const {
  const SandboxMaps::Map* map = _maps ? _maps->Find(mapId) : nullptr;
  const std::optional<TilePosition> spawn = _maps ? _maps->SpawnPosition(mapId, configId) : std::nullopt;
  if (wanted && *wanted != TilePosition::NullValue && (!map || !map->Grid || map->IsWalkable(*wanted)))
    return *wanted;
  if (spawn) return *spawn;
  return wanted && *wanted != TilePosition::NullValue ? *wanted : TilePosition{0, 0};
}

// Adds an entry with 0 for each skill type the list lacks, except None. Entries already present
// keep their order and values.
std::vector<Skill> GameWorld::CompleteSkills(std::vector<Skill> skills) {
  for (SkillType type : Skills::AllTypes()) {
    if (type == SkillType::None) continue;
    if (std::none_of(skills.begin(), skills.end(), [type](const Skill& s) { return s.SkillType == type; }))
      skills.emplace_back(type, 0);
  }
  return skills;
}

// A null message or a peer that is already in is ignored, so entering twice neither resets a
// player nor repeats the spawn messages.
void GameWorld::Enter(std::uint32_t peer, std::shared_ptr<ServerSpawnPlayerPacket> seen, bool invader) {
  if (!seen || _players.count(peer)) return;
  Player& self = _players[peer];
  self.Seen = std::move(seen);
  self.Invader = invader;
  // The stored message is also what other players are sent, so the PvP record and stats are
  // settled before the first send.
  if (!self.Seen->PlayerPvpData) self.Seen->PlayerPvpData = std::make_shared<PlayerPvpData>();
  ComputeStats(self);
  const ServerSpawnPlayerPacket& spawn = *self.Seen;
  for (Entity& entity : _entities) {
    if (entity.Placed.MapId != spawn.MapId || entity.ConfigId != spawn.MapConfigId) continue;
    // Brought up to date before the spawn is sent, so the newcomer is not shown an outdated state.
    AdvanceNpc(entity);
    SendSpawn(peer, entity);
  }
  for (auto& [otherPeer, other] : _players) {
    if (otherPeer == peer || other.Seen->MapId != spawn.MapId) continue;
    // The other player's stored spawn message is reused for the newcomer, so its position has to
    // be refreshed first. Players are matched by map alone, entities by map and configuration.
    other.Seen->Position = Advance(otherPeer, other);
    _outbox(peer, *other.Seen);
    _outbox(otherPeer, *self.Seen);
  }
}

void GameWorld::SendSpawn(std::uint32_t peer, const Entity& entity) {
  if (entity.Placed.Type == EntityType::Npc) {
    ServerSpawnNpcPacket npc;
    npc.ServerInstanceId = entity.Placed.InstanceId;
    npc.NpcId = entity.Placed.ServerId;
    npc.Position = entity.Placed.Position;
    // The path is sent from where the walker is now, so a client arriving midway picks the walk up
    // there. A walk that is already over gives an empty path and leaves MoveSpeed at its default.
    if (entity.Walking) {
      const SandboxMaps::Map* map = _maps ? _maps->Find(entity.Placed.MapId) : nullptr;
      npc.MovePath = RemainingLocalPath(*entity.Walking, map ? map->LocalOffset() : TilePosition{0, 0});
      if (!npc.MovePath.empty()) npc.MoveSpeed = entity.Walking->Speed;
    }
    npc.MapId = entity.Placed.MapId;
    npc.MapConfigId = entity.ConfigId;
    npc.Health = entity.Health;
    npc.MaxHealth = entity.MaxHealth;
    npc.RotationY = entity.Placed.AccurateRotationY;
    npc.CurrentCharacterAction = std::make_shared<CharacterAction>();
    _outbox(peer, npc);
  } else {
    SendStaticSpawn(peer, entity);
  }
}

Guid GameWorld::SpawnNpc(std::int32_t mapId, std::int32_t configId, std::int32_t npcId, TilePosition tile,
                         Guid id) {
  _entities.emplace_back(MapEntityDefinition(tile, EntityType::Npc, id, npcId, mapId), configId);
  _entities.back().NextWander = _clock.UtcNow() + IdleTime();
  ResetHealth(_entities.back());
  for (auto& [peer, player] : _players) {
    if (player.Seen->MapId == mapId && player.Seen->MapConfigId == configId)
      SendSpawn(peer, _entities.back());
  }
  return id;
}

// Removes every entity with this id, not just the first. The destroy message and the end of the
// fight need the entity, so both come before the erase.
bool GameWorld::Despawn(const Guid& id) {
  bool found = false;
  for (auto it = _entities.begin(); it != _entities.end();) {
    if (it->Placed.InstanceId != id) {
      ++it;
      continue;
    }
    found = true;
    ServerDestroyEntityPacket destroy;
    destroy.ServerInstanceId = id;
    SendToView(it->Placed.MapId, it->ConfigId, destroy);
    EndNpcFight(*it);
    it = _entities.erase(it);
  }
  return found;
}

std::vector<Guid> GameWorld::EntitiesOn(std::int32_t mapId, std::int32_t configId) const {
  std::vector<Guid> ids;
  for (const Entity& entity : _entities) {
    if (entity.Placed.MapId == mapId && entity.ConfigId == configId) ids.push_back(entity.Placed.InstanceId);
  }
  return ids;
}

void GameWorld::Leave(std::uint32_t peer) {
  auto it = _players.find(peer);
  if (it == _players.end()) return;
  ServerDestroyEntityPacket destroy;
  destroy.ServerInstanceId = it->second.Seen->ServerInstanceId;
  // Copied out now, since the iterator is invalid once the player has been erased.
  const std::int32_t mapId = it->second.Seen->MapId;
  for (Entity& entity : _entities) {
    if (entity.FightsPeer == peer) EndNpcFight(entity);
  }
  // Their cancel comes before the leaver's destroy, so no client is left attacking what is gone.
  for (auto& [otherPeer, other] : _players) {
    if (otherPeer != peer && other.Fighting && other.Fighting->Target == destroy.ServerInstanceId)
      EndPlayerFight(other);
  }
  // Erased before the destroy message is sent, so the leaver is no longer among those who receive
  // it.
  _players.erase(it);
  SendToMap(mapId, destroy);
}

// Returns false for a peer that has not entered. Otherwise the message types are tried in turn,
// and one that nothing claims goes to HandleCombat, whose answer is returned.
bool GameWorld::Handle(std::uint32_t peer, const ClientPacket& message) {
  auto it = _players.find(peer);
  if (it == _players.end()) return false;
  if (auto* move = dynamic_cast<const ClientMoveEntityPacket*>(&message)) {
    HandleMove(peer, it->second, move->Path);
    return true;
  }
  if (auto* attack = dynamic_cast<const ClientAttackEntityPacket*>(&message)) {
    HandleAttack(peer, it->second, attack->TargetGuid);
    return true;
  }
  if (auto* work = dynamic_cast<const ClientWorkEntityPacket*>(&message)) {
    StartWork(peer, work->TargetGuid);
    return true;
  }
  if (HandleWorkerJob(peer, it->second, message)) return true;
  if (auto* use = dynamic_cast<const ClientUseBenefitEntityPacket*>(&message)) {
    UseBenefit(peer, use->TargetGuid);
    return true;
  }
  if (auto* trigger = dynamic_cast<const ClientTriggerActivatedPacket*>(&message)) {
    NoteTrigger(peer, trigger->TriggerInstanceGuid);
    return true;
  }
  if (dynamic_cast<const ClientHelpStuckPlayerPacket*>(&message)) {
    HelpStuck(peer);
    return true;
  }
  return HandleCombat(peer, it->second, message);
}

void GameWorld::Tick() {
  // Walks come first, so the later steps of the same tick find the walking players' stored
  // positions up to date.
  for (auto& [peer, player] : _players) {
    if (player.Walking) Advance(peer, player);
  }
  TickWanderers();
  TickFights();
  TickAutoSpawns();
  TickSwitchCooldowns();
  TickBuffs();
  TickPvp();
  TickWork();
  TickWorkerJobs();
  TickMountCooldowns();
}

std::optional<TilePosition> GameWorld::PlayerTile(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end()) return std::nullopt;
  // Reading does not end a walk: the tick does that.
  if (!it->second.Walking) return it->second.Seen->Position;
  bool ended = false;
  const TilePosition at = WalkPosition(*it->second.Walking, ended);
  // A walk that yields no position falls back to the last stored tile.
  return at == TilePosition::NullValue ? it->second.Seen->Position : at;
}

std::optional<TilePosition> GameWorld::NpcTile(const Guid& id) const {
  for (const Entity& entity : _entities) {
    if (entity.Placed.InstanceId != id || entity.Placed.Type != EntityType::Npc) continue;
    if (!entity.Walking) return entity.Placed.Position;
    bool ended = false;
    const TilePosition at = WalkPosition(*entity.Walking, ended);
    return at == TilePosition::NullValue ? entity.Placed.Position : at;
  }
  return std::nullopt;
}

// Gives the whole path from where the walk began, not the part still ahead, and an empty list for
// a player who stands still or is unknown.
std::vector<TilePosition> GameWorld::PlayerPath(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end() || !it->second.Walking) return {};
  return it->second.Walking->Path;
}

// Moves the stored position up to the clock and ends the walk when the path is done. It has side
// effects, so const readers such as PlayerTile use WalkPosition instead.
TilePosition GameWorld::Advance(std::uint32_t peer, Player& player) {
  if (!player.Walking) return player.Seen->Position;
  bool ended = false;
  const TilePosition at = WalkPosition(*player.Walking, ended);
  // A path that gives no position is dropped. The player stays on the last stored tile, and the
  // keeper is not called.
  if (at == TilePosition::NullValue) {
    player.Walking.reset();
    return player.Seen->Position;
  }
  player.Seen->Position = at;
  if (ended) {
    player.Walking.reset();
    // Called on arrival only, so tiles passed on the way are not handed to the keeper here.
    if (_keeper) _keeper(peer, player.Seen->MapId, at);
  }
  return at;
}

TilePosition GameWorld::WalkPosition(const Walk& walk, bool& ended) const {
  std::optional<std::vector<TilePosition>> rest;
  const TilePosition at = BresenHamUtils::InterpolatePath(
      walk.Path, walk.Speed, static_cast<float>((_clock.UtcNow() - walk.Started).TotalSeconds()), rest);
  // No remaining path means the walk has reached its end. Nothing is stored, so asking repeatedly
  // does not disturb the walk.
  ended = !rest;
  return at;
}

std::vector<TilePosition> GameWorld::RemainingLocalPath(const Walk& walk, TilePosition offset) const {
  std::optional<std::vector<TilePosition>> rest;
  BresenHamUtils::InterpolatePath(walk.Path, walk.Speed,
                                  static_cast<float>((_clock.UtcNow() - walk.Started).TotalSeconds()), rest);
  if (!rest) return {};
  // Turns map tiles into the client's local ones: with an offset of (100, 200), tile (103, 205)
  // becomes (3, 5).
  for (TilePosition& t : *rest) t = t - offset;
  return std::move(*rest);
}

void GameWorld::HandleMove(std::uint32_t peer, Player& player, const std::vector<TilePosition>& localPath) {
  const SandboxMaps::Map* map = _maps ? _maps->Find(player.Seen->MapId) : nullptr;
  // A player waiting to respawn cannot walk, and an empty path has no last tile to read as the
  // goal.
  if (player.RespawnAt || localPath.empty() || localPath.size() > kMaxWishedPathTiles || !map || !map->Walk) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // Only the wished end counts: the way there is the server's own.
  const TilePosition offset = map->LocalOffset();
  const TilePosition goal = localPath.back() + offset;
  // Settles the current walk first, so a new wish made midway starts from the tile reached by now.
  const TilePosition from = Advance(peer, player);
  std::optional<std::vector<TilePosition>> path;
  // A blocked goal is turned down before the costlier search.
  if (map->IsWalkable(goal)) path = FindPath(*map, from, goal);
  // A refused wish returns before the fight, the work or the walk is replaced, so those carry on.
  if (!path) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // Walking away ends the player's own attack and its work; an enemy fighting it follows.
  EndPlayerFight(player);
  EndWork(player);
  // A speed of zero or less would leave the player stuck on the path, so 1 is used instead.
  const float speed = player.Seen->MoveSpeed > 0 ? player.Seen->MoveSpeed : 1.0f;
  player.Walking = Walk{*path, speed, _clock.UtcNow()};
  ServerMoveEntityPacket move;
  move.ServerInstanceId = player.Seen->ServerInstanceId;
  move.Speed = speed;
  move.Path.reserve(path->size());
  for (TilePosition t : *path) move.Path.push_back(t - offset);
  // The walker receives this too, and so learns the server's path in place of the one it asked
  // for.
  SendToMap(player.Seen->MapId, move);
}

std::optional<std::vector<TilePosition>> GameWorld::FindPath(const SandboxMaps::Map& map, TilePosition from,
                                                             TilePosition to) const {
  // Paths here have at least two points, so standing still is written as the same tile twice.
  if (from == to) return std::vector<TilePosition>{from, to};
  JpsPathfinderJob job;
  job.Settings = JpsPathfinderFast::SettingsFor(map.Walk, from, to, 0);
  job.Execute();
  if (job.PathSize < 2 || job.Path.empty() || job.Path.back() != to) return std::nullopt;
  job.Path.resize(static_cast<std::size_t>(job.PathSize));
  std::vector<TilePosition> smooth = BresenHamUtils::SmoothPath(
      std::span<const TilePosition>(job.Path), *map.Grid,
      [](TilePosition t, const NativeJpsMapData& grid) { return grid.IsWalkable(t); });
  if (smooth.size() < 2) return std::nullopt;
  return smooth;
}

void GameWorld::SendInfo(std::uint32_t peer, InfoTypes code) {
  ServerInfoPacket info;
  info.Information = code;
  _outbox(peer, info);
}

void GameWorld::SendToView(std::int32_t mapId, std::int32_t configId, ServerPacket& message) {
  for (auto& [peer, player] : _players) {
    if (player.Seen->MapId == mapId && player.Seen->MapConfigId == configId) _outbox(peer, message);
  }
}

// Does nothing if the peer is not in the world, since its own map and configuration decide who is
// in view.
void GameWorld::SendToOthersInView(std::uint32_t peer, ServerPacket& message) {
  auto self = _players.find(peer);
  if (self == _players.end()) return;
  for (auto& [other, player] : _players) {
    if (other != peer && player.Seen->MapId == self->second.Seen->MapId &&
        player.Seen->MapConfigId == self->second.Seen->MapConfigId)
      _outbox(other, message);
  }
}

// Ignores the configuration, so players on every configuration of the map get the message;
// SendToView is the narrower choice.
void GameWorld::SendToMap(std::int32_t mapId, ServerPacket& message) {
  for (auto& [peer, player] : _players) {
    if (player.Seen->MapId == mapId) _outbox(peer, message);
  }
}

}  // namespace varnhold
