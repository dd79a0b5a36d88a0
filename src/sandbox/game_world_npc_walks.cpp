// The NPCs' own walks: wandering around where they were placed, going back there, and an enemy following
// the player it fights.
#include <algorithm>
#include <cmath>

#include "sandbox/game_world.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {
namespace {

// Wider wander radii in a definition are taken as this; a wander is a stroll, not a journey.
constexpr std::int32_t kMaxWanderRadius = 32;
// Random tiles tried per wander before the NPC waits for its next turn.
constexpr int kWanderTries = 4;
// A way to a wander tile longer than this many times the radius goes round too much to be a stroll.
constexpr double kWanderDetour = 3.0;
// A standing NPC waits this long (milliseconds, drawn evenly) before its next walk.
constexpr std::int32_t kMinIdleMs = 4000, kMaxIdleMs = 12000;
// Tiles per second for a definition that gives none.
constexpr float kDefaultNpcSpeed = 2.0f;
// An enemy follows its target no further than this many tiles from its home.
constexpr std::int32_t kChaseLeashTiles = 12;

std::int64_t DistanceSquared(TilePosition a, TilePosition b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.X) - b.X, dz = static_cast<std::int64_t>(a.Z) - b.Z;
  return dx * dx + dz * dz;
}

double PathLength(const std::vector<TilePosition>& path) {
  double length = 0;
  for (std::size_t i = 1; i < path.size(); ++i)
    length += std::sqrt(static_cast<double>(DistanceSquared(path[i - 1], path[i])));
  return length;
}

}  // namespace

TimeSpan GameWorld::IdleTime() {
  return TimeSpan::FromMilliseconds(_wanderRandom.Next(kMinIdleMs, kMaxIdleMs + 1));
}

TilePosition GameWorld::AdvanceNpc(Entity& npc) {
  if (!npc.Walking) return npc.Placed.Position;
  bool ended = false;
  const TilePosition at = WalkPosition(*npc.Walking, ended);
  if (at != TilePosition::NullValue) npc.Placed.Position = at;
  if (ended || at == TilePosition::NullValue) npc.Walking.reset();
  return npc.Placed.Position;
}

void GameWorld::TickWanderers() {
  const DateTime now = _clock.UtcNow();
  for (Entity& npc : _entities) {
    if (npc.Placed.Type != EntityType::Npc || npc.RespawnAt) continue;
    AdvanceNpc(npc);
    if (npc.Walking || npc.FightsPeer || _fights.NpcsFrozen || now < npc.NextWander) continue;
    npc.NextWander = now + IdleTime();
    if (const WorldNpcDefinition* definition = DefinitionOf(npc)) Wander(npc, *definition);
  }
}

void GameWorld::Wander(Entity& npc, const WorldNpcDefinition& definition) {
  const SandboxMaps::Map* map = _maps ? _maps->Find(npc.Placed.MapId) : nullptr;
  if (!definition.Npc.AllowMovement || !map || !map->Walk) return;
  const bool wanders = definition.Npc.CanRandomWalk() && definition.Npc.RandomWalkRadius > 0;
  const std::int32_t radius = wanders ? std::min(definition.Npc.RandomWalkRadius, kMaxWanderRadius) : 0;
  const TilePosition from = npc.Placed.Position;
  const std::int64_t area = static_cast<std::int64_t>(radius) * radius;
  // Beyond its wander area (after a fight, or a non-wanderer moved at all), it goes home first.
  if (DistanceSquared(from, npc.Home) > area) {
    if (auto path = FindPath(*map, from, npc.Home)) {
      const double seconds = WalkNpc(npc, *map, std::move(*path), definition.Npc.NpcSpeed);
      npc.NextWander += TimeSpan::FromSeconds(seconds);
    }
    return;
  }
  for (int attempt = 0; wanders && attempt < kWanderTries; ++attempt) {
    const TilePosition goal = npc.Home + TilePosition{_wanderRandom.Next(-radius, radius + 1),
                                                      _wanderRandom.Next(-radius, radius + 1)};
    if (goal == from || DistanceSquared(goal, npc.Home) > area || !map->IsWalkable(goal)) continue;
    auto path = FindPath(*map, from, goal);
    if (!path || PathLength(*path) > kWanderDetour * radius) continue;
    const double seconds = WalkNpc(npc, *map, std::move(*path), definition.Npc.NpcSpeed);
    npc.NextWander += TimeSpan::FromSeconds(seconds);
    return;
  }
}

double GameWorld::WalkNpc(Entity& npc, const SandboxMaps::Map& map, std::vector<TilePosition> path,
                          float speed) {
  if (!(speed > 0)) speed = kDefaultNpcSpeed;
  const double seconds = PathLength(path) / speed;
  ServerMoveEntityPacket move;
  move.ServerInstanceId = npc.Placed.InstanceId;
  move.Speed = speed;
  const TilePosition offset = map.LocalOffset();
  move.Path.reserve(path.size());
  for (TilePosition t : path) move.Path.push_back(t - offset);
  npc.Walking = Walk{std::move(path), speed, _clock.UtcNow()};
  SendToView(npc.Placed.MapId, npc.ConfigId, move);
  return seconds;
}

bool GameWorld::Chase(Entity& npc, const WorldNpcDefinition& definition, TilePosition target) {
  const SandboxMaps::Map* map = _maps ? _maps->Find(npc.Placed.MapId) : nullptr;
  if (!definition.Npc.AllowMovement || !map || !map->Walk) return false;
  const std::int64_t leash = static_cast<std::int64_t>(kChaseLeashTiles) * kChaseLeashTiles;
  if (DistanceSquared(target, npc.Home) > leash) return false;
  // Still on its way to a tile beside where the target stands: it walks on.
  if (npc.Walking && npc.ChaseGoal != TilePosition::NullValue &&
      TilePosition::InProximity(npc.ChaseGoal, target, kNpcReach))
    return true;
  const TilePosition from = npc.Placed.Position;
  std::vector<TilePosition> beside;
  for (std::int32_t dz = -1; dz <= 1; ++dz) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const TilePosition t = target + TilePosition{dx, dz};
      if ((dx != 0 || dz != 0) && map->IsWalkable(t) && HasLineOfSight(map, t, target)) beside.push_back(t);
    }
  }
  std::sort(beside.begin(), beside.end(), [from](TilePosition a, TilePosition b) {
    return DistanceSquared(a, from) < DistanceSquared(b, from);
  });
  for (TilePosition goal : beside) {
    auto path = FindPath(*map, from, goal);
    if (!path) continue;
    WalkNpc(npc, *map, std::move(*path), definition.Npc.NpcSpeed);
    npc.ChaseGoal = goal;
    return true;
  }
  return false;
}

}  // namespace varnhold
