/*
 * Drives GameWorld through its public calls and checks the packets it hands to its send callback,
 * on a small built map and, at the end, on the sample data pack. Time moves only when a test
 * advances the ManualClock, and the world acts on it only at the next Tick, so the two calls go
 * together. GameWorldTest flattens sent packets into Sent records, and the fight and wander
 * fixtures build on it with NPC definitions of their own. Two coordinate systems meet here: the
 * world speaks in grid tiles, move packets in map-local ones, and on the small map grid equals
 * local plus (-2, -1).
 */
#include "sandbox/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "../support/small_world_map.h"
#include "../support/strength_stat_definitions.h"
#include "sandbox/sandbox_items.h"
#include "shared/characters/character_data.h"
#include "shared/combat/combat.h"
#include "shared/combat/combat_settings.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/combat/pvp_utils.h"
#include "shared/guilds/guild.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/map/bresenham_utils.h"
#include "shared/map/tile_type.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "world/walkability_grid.h"

namespace varnhold {
namespace {

constexpr std::uint32_t kAda = 1, kBo = 2;

// One sent packet, flattened so that tests can compare packets of different types. A field that
// the packet type does not carry keeps its default.
struct Sent {
  std::uint32_t Peer;
  ServerPacketType Type;
  Guid Addressee;
  // Holds tiles from several packet types: a move's path, the rest of an NPC's walk when it is
  // spawned, or the single tile of a respawn. The first two are map-local, the respawn tile is a
  // grid tile.
  std::vector<TilePosition> Path;
  InfoTypes Info{};
  Guid Target;
  // -1 marks a packet without health, because 0 is a real value here: it is how a death is
  // announced.
  std::int32_t Health = -1;
  std::vector<Skill> Skills;
};

class GameWorldTest : public ::testing::Test {
 protected:
  // The second callback receives the tile the world wants stored for a player. Its peer and map
  // are ignored, so kept is one list for everybody.
  GameWorldTest()
      : world(
            maps, clock, [this](std::uint32_t peer, ServerPacket& m) { Record(peer, m); },
            [this](std::uint32_t, std::int32_t, TilePosition tile) { kept.push_back(tile); }) {}

  // Copies what the tests need while the packet is at hand. The casts do not exclude each other,
  // but a packet matches only those for its own type, and the rest of the record stays at its
  // defaults.
  void Record(std::uint32_t peer, ServerPacket& message) {
    Sent sent{peer, message.ClassPacketType(), message.ServerInstanceId, {}, {}, {}, -1, {}};
    if (auto* move = dynamic_cast<ServerMoveEntityPacket*>(&message)) sent.Path = move->Path;
    if (auto* info = dynamic_cast<ServerInfoPacket*>(&message))
      sent.Info = info->Information.value_or(InfoTypes{});
    if (auto* attack = dynamic_cast<ServerStartAttackEntityPacket*>(&message))
      sent.Target = attack->TargetGuid;
    if (auto* cancel = dynamic_cast<ServerCancelAttackEntityPacket*>(&message))
      sent.Target = cancel->TargetGuid;
    if (auto* health = dynamic_cast<ServerHealthEntityPacket*>(&message)) sent.Health = health->Health;
    if (auto* respawn = dynamic_cast<ServerRespawnEntityPacket*>(&message)) {
      sent.Health = respawn->Health;
      sent.Path = {respawn->SpawnPosition};
    }
    if (auto* skills = dynamic_cast<ServerSkillsUpdatePacket*>(&message)) sent.Skills = skills->Skills;
    if (auto* npc = dynamic_cast<ServerSpawnNpcPacket*>(&message)) sent.Path = npc->MovePath;
    sent_.push_back(sent);
  }

  // Returns the packet that the world goes on using for this player. Tests rely on that sharing:
  // writing to Position moves the player at once, without a walk. Health is left unset.
  std::shared_ptr<ServerSpawnPlayerPacket> Enter(std::uint32_t peer, TilePosition tile) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->MapId = 3;
    seen->Position = tile;
    seen->MoveSpeed = 4;
    world.Enter(peer, seen);
    return seen;
  }

  void Move(std::uint32_t peer, TilePosition gridEnd) {
    ClientMoveEntityPacket move;
    // Map-local tiles: the grid tile less the map's negative corner.
    move.Path = {TilePosition{0, 0}, gridEnd - TilePosition{-2, -1}};
    EXPECT_TRUE(world.Handle(peer, move));
  }

  // The packets of one type sent to one peer, in sending order. A broadcast is recorded once for
  // each receiver, so counting without the peer would count it several times.
  std::vector<Sent> Of(std::uint32_t peer, ServerPacketType type) const {
    std::vector<Sent> out;
    for (const Sent& s : sent_)
      if (s.Peer == peer && s.Type == type) out.push_back(s);
    return out;
  }

  std::shared_ptr<SandboxMaps> maps = testing::SmallWorldMaps();
  ManualClock clock;
  std::vector<TilePosition> kept;
  std::vector<Sent> sent_;
  // Last on purpose of lifetime: its callbacks write to kept and sent_, and it reads maps and
  // clock, so these are constructed before it and destroyed after it.
  GameWorld world;
};

// Whatever is wrong with the wanted tile, the answer is the map's spawn point at 0,0 and not some
// walkable tile close by. An absent value and NullValue are treated alike.
TEST_F(GameWorldTest, AStoredTileIsKeptOnlyWhenItIsWalkable) {
  struct Case {
    std::optional<TilePosition> Wanted;
    TilePosition Expected;
  } cases[] = {{TilePosition{7, 1}, {7, 1}},    // walkable
               {TilePosition{4, 2}, {0, 0}},    // the wall
               {TilePosition{50, 50}, {0, 0}},  // off the grid
               {TilePosition::NullValue, {0, 0}},
               {std::nullopt, {0, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(world.StartTile(3, 0, c.Wanted), c.Expected) << (c.Wanted ? c.Wanted->ToString() : "none");
  }
  // A map the world does not know has nothing to check against.
  EXPECT_EQ(world.StartTile(9, 0, TilePosition{5, 5}), (TilePosition{5, 5}));
}

TEST_F(GameWorldTest, EnteringShowsTheMapAndThePlayersToEachOtherAndLeavingDestroys) {
  auto ada = Enter(kAda, {0, 0});
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerSpawnNpcPacket).size(), 1u);
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerSpawnStaticEntityPacket).size(), 1u);
  // Nobody else is there yet, and a player is not sent a spawn of itself.
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerSpawnPlayerPacket).empty());
  auto bo = Enter(kBo, {1, 0});
  ASSERT_EQ(Of(kBo, ServerPacketType::ServerSpawnPlayerPacket).size(), 1u);
  EXPECT_EQ(Of(kBo, ServerPacketType::ServerSpawnPlayerPacket)[0].Addressee, ada->ServerInstanceId);
  ASSERT_EQ(Of(kAda, ServerPacketType::ServerSpawnPlayerPacket).size(), 1u);
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerSpawnPlayerPacket)[0].Addressee, bo->ServerInstanceId);
  world.Leave(kBo);
  ASSERT_EQ(Of(kAda, ServerPacketType::ServerDestroyEntityPacket).size(), 1u);
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerDestroyEntityPacket)[0].Addressee, bo->ServerInstanceId);
  EXPECT_FALSE(world.Contains(kBo));
}

TEST_F(GameWorldTest, SpawnedNpcsAreShownToThoseInViewAndDespawnedOnesDestroyed) {
  Enter(kAda, {0, 0});
  // Built by hand because the Enter helper leaves MapConfigId at its default, and this player has
  // to be on another configuration.
  auto bo = std::make_shared<ServerSpawnPlayerPacket>();
  bo->ServerInstanceId = Guid::NewGuid();
  bo->MapId = 3;
  bo->MapConfigId = 1;  // the same map, another configuration
  world.Enter(kBo, bo);
  ASSERT_EQ(world.EntitiesOn(3, 0).size(), 2u);
  sent_.clear();

  const Guid wolf = world.SpawnNpc(3, 0, 11, {5, 5});
  // Exactly one message: Bo is on map 3 as well, but a spawn in configuration 0 must not reach
  // configuration 1.
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].Peer, kAda);
  EXPECT_EQ(sent_[0].Type, ServerPacketType::ServerSpawnNpcPacket);
  EXPECT_EQ(sent_[0].Addressee, wolf);
  EXPECT_EQ(world.EntitiesOn(3, 0).size(), 3u);

  sent_.clear();
  // One of the two entities the map itself brings. Despawn has to work for those as it does for
  // the wolf spawned above.
  const Guid marked = world.EntitiesOn(3, 0).front();
  EXPECT_TRUE(world.Despawn(marked));
  EXPECT_TRUE(world.Despawn(wolf));
  ASSERT_EQ(sent_.size(), 2u);
  for (const Sent& s : sent_) {
    EXPECT_EQ(s.Peer, kAda);
    EXPECT_EQ(s.Type, ServerPacketType::ServerDestroyEntityPacket);
  }
  // A second despawn and an unknown id both return false, so a caller can tell that nothing was
  // removed.
  EXPECT_FALSE(world.Despawn(wolf));
  EXPECT_FALSE(world.Despawn(Guid::NewGuid()));

  // Who enters later sees only what is left.
  sent_.clear();
  world.Leave(kAda);
  Enter(kAda, {0, 0});
  // The map brings two entities and one was despawned. The sum is used because the test does not
  // depend on whether the NPC or the static one was first.
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerSpawnNpcPacket).size() +
                Of(kAda, ServerPacketType::ServerSpawnStaticEntityPacket).size(),
            1u);
}

TEST_F(GameWorldTest, AMoveIsTheServersOwnPathOverWalkableTilesInMapLocalTiles) {
  auto ada = Enter(kAda, {0, 0});
  Move(kAda, {7, 1});  // beyond the wall: round one of its ends
  auto moves = Of(kAda, ServerPacketType::ServerMoveEntityPacket);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Addressee, ada->ServerInstanceId);
  const std::vector<TilePosition> path = world.PlayerPath(kAda);
  // Start, goal and at least one corner: the wall stands in the straight line, so a path of two
  // tiles would run through it.
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), (TilePosition{0, 0}));
  EXPECT_EQ(path.back(), (TilePosition{7, 1}));
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    // The path lists only corners. The tiles on the line between two corners are walked too, so
    // each of them has to be walkable.
    for (TilePosition t : BresenHamUtils::PopulatePathTo(path[i], path[i + 1]))
      EXPECT_TRUE(maps->Maps.at(3).IsWalkable(t)) << t.ToString();
  }
  ASSERT_EQ(moves[0].Path.size(), path.size());
  // The packet carries the same path in map-local tiles; adding the corner (-2, -1) brings each
  // one back to the grid.
  for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(moves[0].Path[i] + TilePosition(-2, -1), path[i]);

  // Half-way it is on the path, at the end it stands on the goal and the tile is kept.
  clock.Advance(TimeSpan::FromSeconds(1));
  world.Tick();
  EXPECT_NE(world.PlayerTile(kAda), (TilePosition{0, 0}));
  // The tile is handed over for storing when the walk ends, not at each step on the way.
  EXPECT_TRUE(kept.empty());
  clock.Advance(TimeSpan::FromSeconds(30));
  world.Tick();
  EXPECT_EQ(world.PlayerTile(kAda), (TilePosition{7, 1}));
  EXPECT_EQ(kept, (std::vector<TilePosition>{{7, 1}}));
  EXPECT_TRUE(world.PlayerPath(kAda).empty());
}

TEST_F(GameWorldTest, AMoveThatCannotBeWalkedIsRefusedAndThePlayerStays) {
  Enter(kAda, {0, 0});
  // The far-off goal has components close to the 32-bit limit of 2147483647. Squaring such a
  // distance in 32 bits would overflow, so the goal has to be turned down without relying on that
  // arithmetic.
  struct Case {
    const char* Name;
    std::vector<TilePosition> LocalPath;
  } cases[] = {{"blocked", {TilePosition{4, 2} - TilePosition{-2, -1}}},
               {"off the grid", {TilePosition{60, 2}}},
               {"walled in", {TilePosition{8, 3} - TilePosition{-2, -1}}},
               {"empty", {}},
               {"far off", {TilePosition{2147483000, -2147483000}}}};
  for (const Case& c : cases) {
    sent_.clear();
    ClientMoveEntityPacket move;
    move.Path = c.LocalPath;
    world.Handle(kAda, move);
    // One info message and nothing else: a refused move must not reach the clients as a movement,
    // not even as an empty one.
    ASSERT_EQ(sent_.size(), 1u) << c.Name;
    EXPECT_EQ(sent_[0].Type, ServerPacketType::ServerInfoPacket) << c.Name;
    EXPECT_EQ(sent_[0].Info, InfoTypes::CantPerformAction) << c.Name;
    EXPECT_EQ(world.PlayerTile(kAda), (TilePosition{0, 0})) << c.Name;
    EXPECT_TRUE(world.PlayerPath(kAda).empty()) << c.Name;
  }
}

TEST_F(GameWorldTest, MessagesOfAPlayerThatHasNotEnteredAreNotAnswered) {
  ClientMoveEntityPacket move;
  move.Path = {{1, 1}};
  // False tells the caller that the world did not take the message, which differs from taking it
  // and refusing it with an info packet.
  EXPECT_FALSE(world.Handle(kAda, move));
  EXPECT_TRUE(sent_.empty());
}

// The sample NPC (7) is a merchant; 11 is a wolf with 30 health that bites hard enough to matter.
constexpr std::int32_t kMerchant = 7, kWolf = 11;

WorldNpcDefinition Wolf() {
  WorldNpcDefinition wolf;
  wolf.Npc.Type = NpcTypes::Enemy;
  EnemyNpcData enemy;
  enemy.Stats.Stats = {StatValue(StatType::Health, 30), StatValue(StatType::Attack, 12),
                       StatValue(StatType::Accuracy, 60)};
  enemy.ExperienceBase = 20;
  // The fight settings win over this value: with NpcRespawnDelay at 10 seconds the wolf is back
  // after 10 and not after 30.
  enemy.RespawnTimeInSec = 30;
  wolf.Enemy = enemy;
  return wolf;
}

// Adds a defined merchant, a wolf and the stat definitions that blows are computed from. The wolf
// stands at 5,2, just east of the wall, so tests choose the player's tile to get reach, distance
// or a blocked line of sight.
class GameWorldFightTest : public GameWorldTest {
 protected:
  GameWorldFightTest() {
    WorldNpcDefinition merchant;
    merchant.Npc.Type = NpcTypes::Merchant;
    world.DefineNpc(kMerchant, merchant);
    world.DefineNpc(kWolf, Wolf());
    world.SetStatDefinitions(&vhtest::StrengthDefinitions);
    // Called with the player's skills when they are to be stored. Only the latest list is
    // remembered, which is enough because it holds totals.
    world.SetSkillKeeper([this](std::uint32_t, const std::vector<Skill>& skills) { keptSkills = skills; });
    wolf = world.SpawnNpc(3, 0, kWolf, {5, 2});
  }

  // Enters Ada with trained skills. Health stays at 0 in the packet, and the world fills in the
  // full value on entering, derived from the skills. The trained argument is a bit mask of
  // WeaponClassSkillType values.
  std::shared_ptr<ServerSpawnPlayerPacket> Fighter(TilePosition tile, std::int32_t trained) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->MapId = 3;
    seen->Position = tile;
    seen->MoveSpeed = 4;
    seen->Skills = {Skill(SkillType::Strength, 5000), Skill(SkillType::Vitality, 5000)};
    seen->CombatSettings = std::make_shared<CombatSettings>();
    seen->CombatSettings->WeaponClassSelectedSkills = trained;
    world.Enter(kAda, seen);
    return seen;
  }

  void Attack(std::uint32_t peer, const Guid& target) {
    ClientAttackEntityPacket attack;
    attack.TargetGuid = target;
    EXPECT_TRUE(world.Handle(peer, attack));
  }

  // Steps the clock a strike at a time until the entity's health reaches 0; the steps taken.
  int StrikeUntilDead(const Guid& id, int limit = 200) {
    for (int step = 1; step <= limit; ++step) {
      clock.Advance(world.Fights().StrikeInterval);
      world.Tick();
      if (world.HealthOf(id) == 0) return step;
    }
    return -1;
  }

  // The history of health values Ada was sent for an entity, oldest first. The world's own
  // HealthOf gives the present value instead.
  std::vector<std::int32_t> HealthOf(const Guid& id) const {
    std::vector<std::int32_t> out;
    for (const Sent& s : Of(kAda, ServerPacketType::ServerHealthEntityPacket))
      if (s.Addressee == id) out.push_back(s.Health);
    return out;
  }

  Guid wolf;
  std::vector<Skill> keptSkills;
};

TEST_F(GameWorldFightTest, AnAttackThatCannotBeMadeIsRefusedWithTheServersCode) {
  auto ada = Fighter({0, 0}, 0);
  auto bo = Enter(kBo, {1, 0});
  // The merchant was placed with the map and the wolf spawned later, so the merchant comes first
  // in the list.
  const Guid merchant = world.EntitiesOn(3, 0).front();
  // Each row is built to fail one check while passing those before it. From 3,2 the wolf is two
  // tiles away and in range, so only the wall at x 4 can refuse; from 2,0 it is 3 and 2 tiles off,
  // about 3.6, which is too far.
  struct Case {
    const char* Name;
    TilePosition From;
    Guid Target;
    InfoTypes Expected;
  } cases[] = {
      {"unknown", {0, 0}, Guid::NewGuid(), InfoTypes::EntityDoesntExist},
      {"itself", {0, 0}, ada->ServerInstanceId, InfoTypes::EntityDoesntExist},
      {"a merchant", {2, 3}, merchant, InfoTypes::NpcIsNotInteractable},
      {"out of range", {0, 0}, wolf, InfoTypes::OutOfRange},
      {"just beyond reach and interaction distance", {2, 0}, wolf, InfoTypes::OutOfRange},
      {"behind the wall", {3, 2}, wolf, InfoTypes::LineOfSight},
      {"a player off the PvP grounds",
       {0, 0},
       bo->ServerInstanceId,
       static_cast<InfoTypes>(PvpUtils::CantAttackPlayer)},
  };
  for (const Case& c : cases) {
    // Puts the player on the tile directly through the shared packet. Walking there would send
    // moves and take time on the clock.
    ada->Position = c.From;
    sent_.clear();
    Attack(kAda, c.Target);
    // One message in all, and to Ada: Bo is on the same map and must not hear of a refused attack.
    ASSERT_EQ(sent_.size(), 1u) << c.Name;
    EXPECT_EQ(sent_[0].Peer, kAda) << c.Name;
    EXPECT_EQ(sent_[0].Type, ServerPacketType::ServerInfoPacket) << c.Name;
    EXPECT_EQ(sent_[0].Info, c.Expected) << c.Name;
  }
  // Refused attacks start nothing: time passes without a blow.
  clock.Advance(TimeSpan::FromSeconds(30));
  world.Tick();
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerHealthEntityPacket).empty());
}

TEST_F(GameWorldFightTest, AnAttackInRangeStartsTheFightBothWaysForTheSendersOwnEntity) {
  auto ada = Fighter({5, 1}, 0);
  auto bo = Enter(kBo, {1, 0});
  sent_.clear();
  Attack(kAda, wolf);
  for (std::uint32_t peer : {kAda, kBo}) {
    auto starts = Of(peer, ServerPacketType::ServerStartAttackEntityPacket);
    // Two starts for each viewer, the player's first and the wolf's answer second, so the onlooker
    // sees the same fight as the attacker.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].Addressee, ada->ServerInstanceId);
    EXPECT_EQ(starts[0].Target, wolf);
    EXPECT_EQ(starts[1].Addressee, wolf);
    EXPECT_EQ(starts[1].Target, ada->ServerInstanceId);
  }
  EXPECT_NE(bo->ServerInstanceId, ada->ServerInstanceId);
}

TEST_F(GameWorldFightTest, ASeededFightEndsInTheEnemysDeathAndRespawnAndRepeatsWithTheSeed) {
  FightSettings settings = world.Fights();
  // With a fixed seed the rolls for hits and damage can be repeated, which the second world below
  // depends on.
  settings.Seed = 7;
  settings.NpcRespawnDelay = TimeSpan::FromSeconds(10);
  world.SetFightSettings(settings);
  auto ada = Fighter({5, 1}, 0);
  Attack(kAda, wolf);
  const int steps = StrikeUntilDead(wolf);
  ASSERT_GT(steps, 0);
  const std::vector<std::int32_t> wolfHealth = HealthOf(wolf);
  ASSERT_FALSE(wolfHealth.empty());
  // Not strictly falling, because a blow may do no damage and still be sent. It must never rise,
  // as nothing heals the wolf during a fight.
  for (std::size_t i = 1; i < wolfHealth.size(); ++i) EXPECT_LE(wolfHealth[i], wolfHealth[i - 1]);
  EXPECT_EQ(wolfHealth.back(), 0);
  const std::vector<std::int32_t> adaHealth = HealthOf(ada->ServerInstanceId);
  EXPECT_FALSE(adaHealth.empty());  // the wolf bit back
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerRespawnEntityPacket).empty());

  // The dead wolf neither strikes nor can be attacked until it is back, at full health on its tile.
  sent_.clear();
  // Until it respawns, a dead enemy is answered like an id that does not exist, although the world
  // keeps it under the same id.
  Attack(kAda, wolf);
  ASSERT_EQ(Of(kAda, ServerPacketType::ServerInfoPacket).size(), 1u);
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerInfoPacket)[0].Info, InfoTypes::EntityDoesntExist);
  // Nine of the ten seconds: no respawn yet, and no blow from the dead wolf. The one second that
  // follows reaches the delay exactly, and that is enough.
  clock.Advance(TimeSpan::FromSeconds(9));
  world.Tick();
  EXPECT_TRUE(HealthOf(ada->ServerInstanceId).empty());
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerRespawnEntityPacket).empty());
  clock.Advance(TimeSpan::FromSeconds(1));
  world.Tick();
  auto respawns = Of(kAda, ServerPacketType::ServerRespawnEntityPacket);
  ASSERT_EQ(respawns.size(), 1u);
  EXPECT_EQ(respawns[0].Addressee, wolf);
  EXPECT_EQ(respawns[0].Health, 30);
  EXPECT_EQ(respawns[0].Path, (std::vector<TilePosition>{{5, 2}}));
  EXPECT_EQ(world.HealthOf(wolf), 30);

  // Another world with the same seed fights the same fight, blow for blow.
  std::vector<Sent> again;
  ManualClock otherClock;
  GameWorld other(maps, otherClock, [&](std::uint32_t peer, ServerPacket& m) {
    if (m.ClassPacketType() == ServerPacketType::ServerHealthEntityPacket)
      again.push_back({peer,
                       m.ClassPacketType(),
                       m.ServerInstanceId,
                       {},
                       {},
                       {},
                       dynamic_cast<ServerHealthEntityPacket&>(m).Health,
                       {}});
  });
  other.DefineNpc(kWolf, Wolf());
  other.SetStatDefinitions(&vhtest::StrengthDefinitions);
  other.SetFightSettings(settings);
  const Guid otherWolf = other.SpawnNpc(3, 0, kWolf, {5, 2});
  auto twin = std::make_shared<ServerSpawnPlayerPacket>(*ada);
  // The copied packet carries the wounds of the first fight. Back at 0, the world fills in full
  // health as it did for the original, so both fights begin alike.
  twin->Health = 0;
  other.Enter(kAda, twin);
  ClientAttackEntityPacket attack;
  attack.TargetGuid = otherWolf;
  other.Handle(kAda, attack);
  // Exactly as many steps as the first fight took. One more could bring blows that the first
  // history does not have.
  for (int step = 0; step < steps; ++step) {
    otherClock.Advance(settings.StrikeInterval);
    other.Tick();
  }
  std::vector<std::int32_t> otherWolfHealth;
  // The player's health packets are recorded as well, so they are filtered out before the two wolf
  // histories are compared.
  for (const Sent& s : again)
    if (s.Addressee == otherWolf) otherWolfHealth.push_back(s.Health);
  EXPECT_EQ(otherWolfHealth, wolfHealth);
  EXPECT_EQ(other.HealthOf(otherWolf), 0);
}

TEST_F(GameWorldFightTest, APlayerKilledByTheEnemyRespawnsAtTheSpawnPointAtFullHealth) {
  FightSettings settings = world.Fights();
  // One side does no damage and the other far more than any health, so it is certain who dies.
  // Only the number of blows is open, since a blow can miss, hence the limit of 20 strikes below.
  settings.PlayerDamageScale = 0;
  settings.NpcDamageScale = 1000;
  settings.PlayerRespawnDelay = TimeSpan::FromSeconds(5);
  world.SetFightSettings(settings);
  auto ada = Fighter({5, 1}, 0);
  const std::int32_t full = ada->Health;
  ASSERT_GT(full, 0);
  Attack(kAda, wolf);
  ASSERT_GT(StrikeUntilDead(ada->ServerInstanceId, 20), 0);
  EXPECT_EQ(world.HealthOf(wolf), 30);  // no damage from this side
  // Dead, the player can neither walk nor fight.
  sent_.clear();
  Move(kAda, {7, 1});
  Attack(kAda, wolf);
  auto refusals = Of(kAda, ServerPacketType::ServerInfoPacket);
  // One refusal for the move and one for the attack. Both carry the same code, so the count shows
  // that neither was dropped silently.
  ASSERT_EQ(refusals.size(), 2u);
  for (const Sent& r : refusals) EXPECT_EQ(r.Info, InfoTypes::CantPerformAction);
  clock.Advance(TimeSpan::FromSeconds(5));
  world.Tick();
  auto respawns = Of(kAda, ServerPacketType::ServerRespawnEntityPacket);
  ASSERT_EQ(respawns.size(), 1u);
  EXPECT_EQ(respawns[0].Addressee, ada->ServerInstanceId);
  EXPECT_EQ(respawns[0].Health, full);
  EXPECT_EQ(respawns[0].Path, (std::vector<TilePosition>{{0, 0}}));
  EXPECT_EQ(world.PlayerTile(kAda), (TilePosition{0, 0}));
  // The respawn moves the player, so the new tile is handed over for storing just as at the end of
  // a walk.
  EXPECT_EQ(kept.back(), (TilePosition{0, 0}));
}

// A fight that ends in a death is ended for the clients too: the killer's body and the dead player's
// enemy do not stay in combat with the dead.
TEST_F(GameWorldFightTest, AKillEndsTheKillersFightWithACancelAfterTheDeadlyBlow) {
  FightSettings settings = world.Fights();
  settings.NpcDamageScale = 0;
  world.SetFightSettings(settings);
  auto ada = Fighter({5, 1}, 0);
  Enter(kBo, {1, 0});
  Attack(kAda, wolf);
  ASSERT_GT(StrikeUntilDead(wolf), 0);
  for (std::uint32_t peer : {kAda, kBo}) {
    // Collects just two kinds of packet, the wolf's health at 0 and the cancel of Ada's fight, in
    // the order sent. The blow has to come first, or a client would stop the fight before it shows
    // the hit that ended it.
    std::vector<ServerPacketType> order;
    Guid cancelled;
    for (const Sent& s : sent_) {
      if (s.Peer != peer) continue;
      if (s.Type == ServerPacketType::ServerCancelAttackEntityPacket &&
          s.Addressee == ada->ServerInstanceId) {
        order.push_back(s.Type);
        cancelled = s.Target;
      }
      if (s.Type == ServerPacketType::ServerHealthEntityPacket && s.Addressee == wolf && s.Health == 0)
        order.push_back(s.Type);
    }
    EXPECT_EQ(order, (std::vector<ServerPacketType>{ServerPacketType::ServerHealthEntityPacket,
                                                    ServerPacketType::ServerCancelAttackEntityPacket}))
        << peer;
    EXPECT_EQ(cancelled, wolf) << peer;
  }
  // Nothing more is struck, and no second cancel follows.
  sent_.clear();
  clock.Advance(TimeSpan::FromSeconds(10));
  world.Tick();
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerHealthEntityPacket).empty());
  // The first cancel ended the fight for good. If the world kept it, a later tick would strike or
  // cancel again.
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerCancelAttackEntityPacket).empty());
}

TEST_F(GameWorldFightTest, ADeadPlayersEnemyIsToldToStopFightingIt) {
  FightSettings settings = world.Fights();
  settings.PlayerDamageScale = 0;
  settings.NpcDamageScale = 1000;
  world.SetFightSettings(settings);
  auto ada = Fighter({5, 1}, 0);
  Attack(kAda, wolf);
  ASSERT_GT(StrikeUntilDead(ada->ServerInstanceId, 20), 0);
  const auto cancels = Of(kAda, ServerPacketType::ServerCancelAttackEntityPacket);
  // Looks for the wolf's own cancel among all of them, since the dead player's fight may be
  // cancelled as well and the order is not fixed here.
  EXPECT_TRUE(
      std::any_of(cancels.begin(), cancels.end(), [&](const Sent& c) { return c.Addressee == wolf; }));
  // The wolf strikes no more: its fight is over.
  sent_.clear();
  clock.Advance(TimeSpan::FromSeconds(2));
  world.Tick();
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerHealthEntityPacket).empty());
}

TEST_F(GameWorldFightTest, TheKnobRefusesTheNextAttacksInReachAsOutOfRangeThenLetsThemThrough) {
  auto ada = Fighter({0, 0}, 0);
  // Two refusals in store. The attack from 0,0 fails by distance and uses none, the next two from
  // 5,1 use both, and the fourth starts the fight: three refusals in total.
  world.RefuseNextAttacksAsOutOfRange(2);
  // One beyond reach is refused by the reach itself and spends none of the knob's refusals.
  Attack(kAda, wolf);
  ada->Position = {5, 1};
  Attack(kAda, wolf);
  Attack(kAda, wolf);
  auto refusals = Of(kAda, ServerPacketType::ServerInfoPacket);
  ASSERT_EQ(refusals.size(), 3u);
  for (const Sent& r : refusals) EXPECT_EQ(r.Info, InfoTypes::OutOfRange);
  // A refusal by the knob must leave no trace of a fight, exactly like one by real distance.
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerStartAttackEntityPacket).empty());
  Attack(kAda, wolf);
  EXPECT_EQ(Of(kAda, ServerPacketType::ServerInfoPacket).size(), 3u);
  auto starts = Of(kAda, ServerPacketType::ServerStartAttackEntityPacket);
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts[0].Addressee, ada->ServerInstanceId);
  EXPECT_EQ(starts[0].Target, wolf);
}

TEST_F(GameWorldFightTest, EachKillSendsRisingAbsoluteTotalsOfTheTrainedSkillsAndKeepsThem) {
  FightSettings settings = world.Fights();
  settings.NpcDamageScale = 0;
  settings.NpcRespawnDelay = TimeSpan::FromSeconds(1);
  settings.ExperienceMultiplier = 1.5;
  world.SetFightSettings(settings);
  // Two trained skills at once. Each gets the full 30 for a kill; the amount is not divided
  // between them.
  const std::int32_t trained = static_cast<std::int32_t>(Combat::WeaponClassSkillType::MeleeStrength) |
                               static_cast<std::int32_t>(Combat::WeaponClassSkillType::MeleeDefence);
  Fighter({5, 1}, trained);
  for (int kill = 1; kill <= 2; ++kill) {
    sent_.clear();
    Attack(kAda, wolf);
    ASSERT_GT(StrikeUntilDead(wolf), 0) << kill;
    auto updates = Of(kAda, ServerPacketType::ServerSkillsUpdatePacket);
    // A single update for each kill, holding the trained skills only. The totals are absolute, so
    // Strength reads 5030 and then 5060, and a client can replace its value instead of adding to
    // it.
    ASSERT_EQ(updates.size(), 1u) << kill;
    std::map<SkillType, std::int64_t> totals;
    for (const Skill& s : updates[0].Skills) totals[s.SkillType] = s.TotalXp;
    // 20 experience base at 1.5 is 30 per kill, on top of what the skill held.
    EXPECT_EQ(totals, (std::map<SkillType, std::int64_t>{{SkillType::Strength, 5000 + 30 * kill},
                                                         {SkillType::Defence, 30 * kill}}))
        << kill;
    // The stored list is wider than the update: it has the untrained Vitality too, unchanged.
    // Storing only the trained skills would lose the others.
    std::map<SkillType, std::int64_t> stored;
    for (const Skill& s : keptSkills) stored[s.SkillType] = s.TotalXp;
    EXPECT_EQ(stored[SkillType::Strength], 5000 + 30 * kill);
    EXPECT_EQ(stored[SkillType::Defence], 30 * kill);
    EXPECT_EQ(stored[SkillType::Vitality], 5000);  // not trained
    // Lets the one-second respawn delay pass, since a dead wolf would refuse the next round's
    // attack.
    clock.Advance(TimeSpan::FromSeconds(1));
    world.Tick();
  }
}

TEST_F(GameWorldFightTest, AnEnemyFollowsThePlayerThatWalksAwayAndStrikesAgainOnceBeside) {
  FightSettings settings = world.Fights();
  settings.NpcDamageScale = 0.01f;  // every blow 1, so that the player lives
  settings.PlayerDamageScale = 0;
  world.SetFightSettings(settings);
  auto ada = Fighter({5, 1}, 0);
  Attack(kAda, wolf);
  // Drops the start packets of the first attack, so that a start by the wolf found later means
  // that it has caught up and begun again.
  sent_.clear();
  Move(kAda, {8, -1});
  clock.Advance(TimeSpan::FromSeconds(3));
  world.Tick();
  ASSERT_EQ(world.PlayerTile(kAda), (TilePosition{8, -1}));
  std::optional<TilePosition> caughtUp;
  // Up to 20 seconds in steps of a tenth, and the loop ends on the step that reveals the new
  // start. The wolf's tile is read at that moment, before it can move on.
  for (int step = 0; step < 200 && !caughtUp; ++step) {
    clock.Advance(TimeSpan::FromMilliseconds(100));
    world.Tick();
    for (const Sent& s : Of(kAda, ServerPacketType::ServerStartAttackEntityPacket))
      if (s.Addressee == wolf) caughtUp = world.NpcTile(wolf);
  }
  ASSERT_TRUE(caughtUp);
  EXPECT_TRUE(TilePosition::InProximity(*caughtUp, {8, -1}, 4)) << caughtUp->ToString();
  std::vector<Sent> chase;
  for (const Sent& m : Of(kAda, ServerPacketType::ServerMoveEntityPacket))
    if (m.Addressee == wolf) chase.push_back(m);
  ASSERT_FALSE(chase.empty());
  // The chase begins on the tile the wolf was spawned on. It did not move during the fight,
  // because the player stood right beside it.
  EXPECT_EQ(chase[0].Path.front() + TilePosition(-2, -1), (TilePosition{5, 2}));
  // Beside its target again, it strikes.
  const std::size_t before = HealthOf(ada->ServerInstanceId).size();
  clock.Advance(world.Fights().StrikeInterval);
  world.Tick();
  EXPECT_GT(HealthOf(ada->ServerInstanceId).size(), before);

  // Its fight over, it goes back home.
  sent_.clear();
  world.Leave(kAda);
  clock.Advance(TimeSpan::FromSeconds(60));
  world.Tick();
  clock.Advance(TimeSpan::FromSeconds(60));
  world.Tick();
  const std::optional<TilePosition> back = world.NpcTile(wolf);
  ASSERT_TRUE(back);
  // Within five tiles of where it was spawned, not exactly on that tile: the squared distance is
  // compared with 25.
  EXPECT_LE(TilePosition::DistanceSquared(*back - TilePosition{5, 2}), 25) << back->ToString();
}

TEST_F(GameWorldFightTest, TheReachIsTheMainHandWeaponsRangeAndTheUnarmedReachOtherwise) {
  auto items = std::make_shared<SandboxItems>();
  // Adds a main-hand item with the given type and range. Ranges are in half tiles, so 12 reaches
  // six tiles. A weapon that needs ammunition names item 60, and that has to be worn along with
  // it.
  auto weapon = [&](std::int32_t id, WeaponTypes type, std::int32_t range, bool needsAmmo = false) {
    ItemData data;
    data.Type = ItemTypes::MainHand;
    data.WeaponType = type;
    data.AttackRange = range;
    if (needsAmmo) {
      data.UsesAmmo = true;
      AmmoItemDefinition arrows(60);
      arrows.Required = true;
      data.Ammo = {arrows};
    }
    items->Definitions[id] = data;
  };
  weapon(50, WeaponTypes::Bow, 12);
  weapon(51, WeaponTypes::PickAxe, 12);
  weapon(52, WeaponTypes::Bow, 12, true);
  items->Definitions[60].Type = ItemTypes::Ammo;
  world.SetItems(items);
  auto slot = [](std::int32_t itemId, bool secondary = false) {
    auto s = std::make_shared<EquipmentInventorySlot>();
    s->ItemId = itemId;
    s->Secondary = secondary;
    return s;
  };
  // The pickaxe has the bow's range but not a fighting weapon's type, so its range is ignored. It,
  // the second set, the bow without arrows and the unknown item all fall back to the unarmed
  // reach, which is too short for 8 half tiles.
  struct Case {
    const char* Name;
    std::vector<std::shared_ptr<EquipmentInventorySlot>> Worn;
    bool Reaches;
  } cases[] = {
      {"unarmed", {}, false},
      {"a bow", {slot(50)}, true},
      {"a bow in the second set", {slot(50, true)}, false},
      {"a pickaxe", {slot(51)}, false},
      {"a bow without its arrows", {slot(52)}, false},
      {"a bow with its arrows", {slot(52), slot(60)}, true},
      {"an item the pack does not have", {slot(99)}, false},
  };
  auto ada = Fighter({5, 6}, 0);  // four tiles from the wolf: 8 half tiles
  for (const Case& c : cases) {
    // Leaving and entering again makes the world take in the changed equipment, and ends the fight
    // that the row before may have started.
    world.Leave(kAda);
    ada->EquipmentItems = c.Worn;
    ada->Position = {5, 6};
    world.Enter(kAda, ada);
    sent_.clear();
    Attack(kAda, wolf);
    const auto refusals = Of(kAda, ServerPacketType::ServerInfoPacket);
    EXPECT_EQ(refusals.empty(), c.Reaches) << c.Name;
    if (!c.Reaches && !refusals.empty()) {
      EXPECT_EQ(refusals[0].Info, InfoTypes::OutOfRange) << c.Name;
    }
  }
}

// Map 3 with an arena on the east side of the wall (x from 5).
std::shared_ptr<SandboxMaps> ArenaMaps() {
  return testing::SmallWorldMaps(static_cast<std::uint8_t>(TileType::Arena));
}

TEST(GameWorldPvpTest, PlayersFightWhereTheSharedRuleAllowsItByWhatTheSandboxKnowsOfThem) {
  auto maps = ArenaMaps();
  ManualClock clock;
  std::vector<std::pair<ServerPacketType, Guid>> sent;
  std::vector<InfoTypes> refusals;
  GameWorld world(maps, clock, [&](std::uint32_t peer, ServerPacket& m) {
    // Only what the attacker receives is looked at, so a start seen by both players is recorded
    // once.
    if (peer != 1) return;
    sent.emplace_back(m.ClassPacketType(), m.ServerInstanceId);
    if (auto* info = dynamic_cast<ServerInfoPacket*>(&m))
      refusals.push_back(info->Information.value_or(InfoTypes{}));
  });
  auto player = [](TilePosition tile, std::int32_t faction) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->PlayerGuid = Guid::NewGuid();
    seen->MapId = 3;
    seen->Position = tile;
    seen->Health = 100;
    seen->CharacterData = std::make_shared<CharacterData>();
    seen->CharacterData->FactionId = faction;
    return seen;
  };
  const Guid guild = Guid::NewGuid();
  auto inGuild = [&](ServerSpawnPlayerPacket& p) {
    p.Guild = std::make_shared<Guild>();
    p.Guild->GuildData = std::make_shared<GuildData>();
    p.Guild->GuildData->GuildGuid = guild;
  };
  // The rows keep the reasons apart. The guild mate has another faction, so the guild rule alone
  // can refuse; in the arena neither guild nor faction matters; and a revenge claim lifts the
  // faction rule outside it.
  struct Case {
    const char* Name;
    TilePosition From, To;
    std::int32_t Faction;  // the target's; the attacker's is 1
    bool SameGuild, Revenge;
    std::optional<InfoTypes> Expected;
  } cases[] = {
      {"in the arena", {6, 0}, {7, 0}, 1, true, false, std::nullopt},
      {"in the arena, out of reach", {6, 0}, {9, 0}, 1, false, false, InfoTypes::OutOfRange},
      {"a guild mate outside it",
       {0, 0},
       {1, 0},
       2,
       true,
       false,
       static_cast<InfoTypes>(PvpUtils::CantAttackFriendlyTarget)},
      {"the same faction outside it",
       {0, 0},
       {1, 0},
       1,
       false,
       false,
       static_cast<InfoTypes>(PvpUtils::CantAttackSameFaction)},
      {"another faction off the PvP grounds",
       {0, 0},
       {1, 0},
       2,
       false,
       false,
       static_cast<InfoTypes>(PvpUtils::CantAttackPlayer)},
      {"one on the revenge list", {0, 0}, {1, 0}, 1, false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    auto ada = player(c.From, 1), bo = player(c.To, c.Faction);
    if (c.SameGuild) {
      inGuild(*ada);
      inGuild(*bo);
    }
    if (c.Revenge) {
      // The claim belongs to the attacker and names the target by PlayerGuid. The target's own
      // list stays empty.
      ada->PlayerPvpData = std::make_shared<PlayerPvpData>();
      ada->PlayerPvpData->RevengeTargets.push_back({bo->PlayerGuid, clock.UtcNow()});
    }
    world.Enter(1, ada);
    world.Enter(2, bo);
    sent.clear();
    refusals.clear();
    ClientAttackEntityPacket attack;
    attack.TargetGuid = bo->ServerInstanceId;
    world.Handle(1, attack);
    if (c.Expected) {
      ASSERT_EQ(refusals.size(), 1u) << c.Name;
      EXPECT_EQ(refusals[0], *c.Expected) << c.Name;
    } else {
      EXPECT_TRUE(refusals.empty()) << c.Name;
      ASSERT_FALSE(sent.empty()) << c.Name;
      // The first packet has to be the start of the attacker's own fight, ahead of the other
      // changes that the attack may bring.
      EXPECT_EQ(sent[0], std::pair(ServerPacketType::ServerStartAttackEntityPacket, ada->ServerInstanceId))
          << c.Name;
    }
    world.Leave(1);
    world.Leave(2);
  }
}

TEST(GameWorldPvpTest, APlayerKilledByAnotherRespawnsAndTheKillEarnsNoExperience) {
  auto maps = ArenaMaps();
  ManualClock clock;
  int skillUpdates = 0, respawns = 0;
  GameWorld world(maps, clock, [&](std::uint32_t peer, ServerPacket& m) {
    if (m.ClassPacketType() == ServerPacketType::ServerSkillsUpdatePacket) ++skillUpdates;
    // The respawn is counted for the dead player's peer only, because each viewer gets a copy and
    // the count would otherwise depend on how many are watching.
    if (peer == 2 && m.ClassPacketType() == ServerPacketType::ServerRespawnEntityPacket) ++respawns;
  });
  world.SetStatDefinitions(&vhtest::StrengthDefinitions);
  FightSettings settings;
  settings.PlayerDamageScale = 1000;
  world.SetFightSettings(settings);
  auto ada = std::make_shared<ServerSpawnPlayerPacket>();
  ada->ServerInstanceId = Guid::NewGuid();
  ada->MapId = 3;
  ada->Position = {6, 0};
  ada->Skills = {Skill(SkillType::Strength, 5000)};
  auto bo = std::make_shared<ServerSpawnPlayerPacket>(*ada);
  // The copy needs its own id, or the world could not tell target from attacker. Health is unset
  // in both, so each starts with the full value that Enter fills in.
  bo->ServerInstanceId = Guid::NewGuid();
  bo->Position = {7, 0};
  world.Enter(1, ada);
  world.Enter(2, bo);
  ClientAttackEntityPacket attack;
  attack.TargetGuid = bo->ServerInstanceId;
  world.Handle(1, attack);
  for (int step = 0; step < 20 && world.HealthOf(bo->ServerInstanceId) != 0; ++step) {
    clock.Advance(settings.StrikeInterval);
    world.Tick();
  }
  ASSERT_EQ(world.HealthOf(bo->ServerInstanceId), 0);
  // Counted for both peers. A blow this strong would have brought experience at once if killing a
  // player earned any.
  EXPECT_EQ(skillUpdates, 0);
  clock.Advance(settings.PlayerRespawnDelay);
  world.Tick();
  EXPECT_EQ(respawns, 1);
  EXPECT_GT(world.HealthOf(bo->ServerInstanceId), 0);
}

// The merchant (7) at (2, 2) wanders within 2 tiles of it.
class GameWorldWanderTest : public GameWorldTest {
 protected:
  GameWorldWanderTest() {
    WorldNpcDefinition merchant;
    merchant.Npc.Type = NpcTypes::Merchant;
    merchant.Npc.RandomWalkRadius = 2;
    world.DefineNpc(kMerchantId, merchant);
    // Somebody has to be on the map to receive the NPC's moves, as the tests read them from the
    // packets sent to Ada.
    Enter(kAda, {0, 0});
    npc = world.EntitiesOn(3, 0).front();
  }

  // Runs the world for the seconds in steps of a tenth; the NPC's moves meanwhile.
  std::vector<Sent> RunFor(int seconds) {
    sent_.clear();
    for (int step = 0; step < seconds * 10; ++step) {
      clock.Advance(TimeSpan::FromMilliseconds(100));
      world.Tick();
      tiles.push_back(*world.NpcTile(npc));
    }
    std::vector<Sent> moves;
    for (const Sent& m : Of(kAda, ServerPacketType::ServerMoveEntityPacket))
      if (m.Addressee == npc) moves.push_back(m);
    return moves;
  }

  static constexpr std::int32_t kMerchantId = 7;
  Guid npc;
  std::vector<TilePosition> tiles;
};

TEST_F(GameWorldWanderTest, ARandomWalkerStrollsNearItsHomeOverWalkableTilesAndItsMovesAreSent) {
  const std::vector<Sent> moves = RunFor(120);
  ASSERT_GE(moves.size(), 4u);
  const TilePosition offset{-2, -1};
  const TilePosition home{2, 2};
  for (const Sent& move : moves) {
    ASSERT_GE(move.Path.size(), 2u);
    const TilePosition end = move.Path.back() + offset;
    // 4 is the wander radius of 2 squared. Just the end of each walk is held to it; a tile on the
    // way round an obstacle is only required to be walkable.
    EXPECT_LE(TilePosition::DistanceSquared(end - home), 4) << end.ToString();
    for (std::size_t i = 0; i + 1 < move.Path.size(); ++i) {
      for (TilePosition t : BresenHamUtils::PopulatePathTo(move.Path[i] + offset, move.Path[i + 1] + offset))
        EXPECT_TRUE(maps->Maps.at(3).IsWalkable(t)) << t.ToString();
    }
  }
  // Each walk starts where the last one ended, and the NPC is where its walks take it.
  for (std::size_t i = 1; i < moves.size(); ++i) EXPECT_EQ(moves[i].Path.front(), moves[i - 1].Path.back());
  for (TilePosition t : tiles) EXPECT_TRUE(maps->Maps.at(3).IsWalkable(t)) << t.ToString();
  EXPECT_GT(std::unordered_set<TilePosition>(tiles.begin(), tiles.end()).size(), 2u);
}

TEST_F(GameWorldWanderTest, FrozenNpcsAndThoseThatMayNotWanderStand) {
  FightSettings frozen = world.Fights();
  frozen.NpcsFrozen = true;
  world.SetFightSettings(frozen);
  EXPECT_TRUE(RunFor(60).empty());
  // Thaws the NPCs again, so that the second run can stand still only because of the definition
  // and not because of the freeze.
  world.SetFightSettings(FightSettings{});
  WorldNpcDefinition still;
  still.Npc.Type = NpcTypes::Merchant;
  still.Npc.AllowRandomWalk = false;
  // Replaces the definition of an NPC that is already placed, which has to take effect without
  // spawning it anew.
  world.DefineNpc(kMerchantId, still);
  EXPECT_TRUE(RunFor(60).empty());
  EXPECT_EQ(world.NpcTile(npc), (TilePosition{2, 2}));
}

TEST_F(GameWorldWanderTest, WhoEntersWhileAnNpcWalksIsSentWhereItIsAndTheRestOfItsWalk) {
  sent_.clear();
  // Stops on the very tick that sends the first move, at most 60 seconds in, so the NPC is still
  // under way when the second player enters.
  for (int step = 0; step < 600 && Of(kAda, ServerPacketType::ServerMoveEntityPacket).empty(); ++step) {
    clock.Advance(TimeSpan::FromMilliseconds(100));
    world.Tick();
  }
  const std::vector<Sent> moves = Of(kAda, ServerPacketType::ServerMoveEntityPacket);
  ASSERT_EQ(moves.size(), 1u);
  auto bo = std::make_shared<ServerSpawnPlayerPacket>();
  bo->ServerInstanceId = Guid::NewGuid();
  bo->MapId = 3;
  world.Enter(kBo, bo);
  const std::vector<Sent> spawns = Of(kBo, ServerPacketType::ServerSpawnNpcPacket);
  ASSERT_EQ(spawns.size(), 1u);
  ASSERT_GE(spawns[0].Path.size(), 2u);
  // What is sent is the rest of the walk: it starts at the NPC's present tile, not at the tile it
  // set out from, and it ends at the goal the first viewer was given.
  EXPECT_EQ(spawns[0].Path.front() + TilePosition(-2, -1), world.NpcTile(npc));
  EXPECT_EQ(spawns[0].Path.back(), moves[0].Path.back());
}

TEST(GameWorldSampleTest, ThePlayerStartsOnTheSampleMapsSpawnPoint) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  auto maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
  ManualClock clock;
  GameWorld world(maps, clock, [](std::uint32_t, ServerPacket&) {});
  // Holds for every map in the pack, so a new map without walk data or with a blocked spawn point
  // fails here under its name.
  for (const auto& [mapId, map] : maps->Maps) {
    ASSERT_TRUE(map.Walk) << map.Name;
    const std::optional<TilePosition> spawn = maps->SpawnPosition(mapId, 0);
    ASSERT_TRUE(spawn) << map.Name;
    EXPECT_TRUE(map.IsWalkable(*spawn)) << map.Name;
    EXPECT_EQ(world.StartTile(mapId, 0, std::nullopt), *spawn) << map.Name;
  }
}

// The sample pack as a default run has it: its own enemy and stat definitions, no knobs.
TEST(GameWorldSampleTest, ThePlayerWalksToTheNearestEnemyKillsItAndGainsExperience) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  auto maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
  // Without these the world would have no enemy data and no stat calculators of the pack's own,
  // and the fight below would not test the sample.
  ASSERT_FALSE(maps->Npcs.empty());
  ASSERT_FALSE(maps->Calculators.empty());
  ManualClock clock;
  std::vector<std::int32_t> enemyHealth, playerHealth;
  std::vector<Skill> gained;
  Guid self = Guid::NewGuid();
  GameWorld world(maps, clock, [&](std::uint32_t, ServerPacket& m) {
    if (auto* health = dynamic_cast<ServerHealthEntityPacket*>(&m))
      (health->ServerInstanceId == self ? playerHealth : enemyHealth).push_back(health->Health);
    if (auto* skills = dynamic_cast<ServerSkillsUpdatePacket*>(&m)) gained = skills->Skills;
  });
  const TilePosition spawn = world.StartTile(0, 0, std::nullopt);
  auto seen = std::make_shared<ServerSpawnPlayerPacket>();
  seen->ServerInstanceId = self;
  seen->Position = spawn;
  seen->Health = 100;
  seen->MoveSpeed = 4;
  // Completing an empty list gives the skills of a character that has not trained anything, so the
  // fight is judged at its hardest.
  seen->Skills = GameWorld::CompleteSkills({});
  // A new character fights with the pack's starting weapon.
  auto items =
      std::make_shared<const SandboxItems>(SandboxItems::Load(std::filesystem::path(source) / "data"));
  world.SetItems(items);
  ASSERT_TRUE(items->StarterWeapon());
  auto weapon = std::make_shared<EquipmentInventorySlot>();
  weapon->ItemId = *items->StarterWeapon();
  weapon->SlotId = 1;
  seen->EquipmentItems = {weapon};
  world.Enter(1, seen);

  // The nearest enemy of the map, and a walk to a tile beside it.
  std::optional<Guid> enemy;
  TilePosition enemyTile;
  for (const MapEntityAsset& asset : maps->EntitiesOf(0, 0)) {
    auto it = maps->Npcs.find(asset.ServerId);
    if (asset.Type != EntityType::Npc || it == maps->Npcs.end() || !it->second.Enemy) continue;
    // Skips a candidate that is as far away as the best so far, so of two equally near enemies the
    // first one listed is kept.
    if (enemy && TilePosition::DistanceSquared(asset.Position - spawn) >=
                     TilePosition::DistanceSquared(enemyTile - spawn))
      continue;
    enemy = Guid::TryParse(asset.InstanceIdGuid);
    enemyTile = asset.Position;
  }
  ASSERT_TRUE(enemy);
  EXPECT_LE(TilePosition::Distance(enemyTile - spawn), 12);
  const TilePosition local = maps->Find(0)->LocalOffset();
  ClientMoveEntityPacket move;
  // Both ends are converted to map-local tiles, and the goal is the tile one lower in Z than the
  // enemy, since the enemy's own tile is not where the player should stop.
  move.Path = {spawn - local, enemyTile - TilePosition{0, 1} - local};
  // The enemy holds still while the player walks over, so that it is still there.
  FightSettings settings = world.Fights();
  settings.NpcsFrozen = true;
  world.SetFightSettings(settings);
  ASSERT_TRUE(world.Handle(1, move));
  clock.Advance(TimeSpan::FromSeconds(10));
  world.Tick();
  ASSERT_EQ(world.PlayerTile(1), enemyTile - TilePosition(0, 1));
  ASSERT_EQ(world.NpcTile(*enemy), enemyTile);
  // The freeze has to be lifted before the attack, as the test also expects the enemy to strike
  // back.
  settings.NpcsFrozen = false;
  world.SetFightSettings(settings);

  ClientAttackEntityPacket attack;
  attack.TargetGuid = *enemy;
  ASSERT_TRUE(world.Handle(1, attack));
  // Ends at the kill or after 100 strikes. A death stops the loop at once, so the enemy's respawn
  // cannot hide it.
  for (int strike = 0; strike < 100 && world.HealthOf(*enemy) != 0; ++strike) {
    clock.Advance(world.Fights().StrikeInterval);
    world.Tick();
  }
  EXPECT_EQ(world.HealthOf(*enemy), 0) << enemyHealth.size() << " blows";
  ASSERT_FALSE(enemyHealth.empty());
  // About ten blows: a fight of well under a minute at a blow every two seconds.
  EXPECT_GE(enemyHealth.size(), 6u);
  EXPECT_LE(enemyHealth.size(), 15u);
  EXPECT_LT(enemyHealth.front(), 150);  // the first blow already did damage
  ASSERT_FALSE(playerHealth.empty());   // and the enemy bit back
  EXPECT_GT(playerHealth.back(), 0);
  // Strength, trained by default, rose by the wolf's experience base.
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].SkillType, SkillType::Strength);
  // The packet carries absolute totals, and this character began with no experience, so the total
  // is the gain of this one kill.
  EXPECT_EQ(gained[0].TotalXp, 6);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

TEST_F(GameWorldFightTest, ARangedEnemyStrikesFromItsAttackDistanceWhereAMeleeOneWouldWalkUp) {
  constexpr std::int32_t kArcher = 12;
  WorldNpcDefinition archer = Wolf();
  archer.Npc.InteractDistance = 4;
  // Overrides the reach of a bite: three tiles away is inside 5, so the shooter has no reason to
  // walk up.
  archer.Enemy->NpcAttackDistance = 5;  // tiles
  world.DefineNpc(kArcher, archer);
  FightSettings settings = world.Fights();
  settings.PlayerDamageScale = 0;
  settings.NpcDamageScale = 1000;
  world.SetFightSettings(settings);
  // Shares the tile 5,2 with the fixture's wolf, which is not attacked and takes no part in the
  // fight.
  const Guid shooter = world.SpawnNpc(3, 0, kArcher, {5, 2});
  auto ada = Fighter({5, 5}, 0);  // three tiles off: beyond a bite, within a bowshot
  Attack(kAda, shooter);
  for (int step = 0; step < 4; ++step) {
    clock.Advance(world.Fights().StrikeInterval);
    world.Tick();
  }
  EXPECT_TRUE(Of(kAda, ServerPacketType::ServerInfoPacket).empty());
  EXPECT_FALSE(HealthOf(ada->ServerInstanceId).empty());
  // Health was lost while the shooter is still on its own tile, so the blows came from a distance
  // and not after an approach.
  EXPECT_EQ(world.NpcTile(shooter), (std::optional<TilePosition>(TilePosition{5, 2})));
}

}  // namespace
}  // namespace varnhold
