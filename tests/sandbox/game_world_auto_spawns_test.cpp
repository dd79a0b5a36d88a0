// The sample marsh's Hag Circle as the world runs it on a manual clock: the hag comes at the circle's
// daily times, goes when her time is up, and the circle waits for its next time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/strength_stat_definitions.h"
#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

// Runs the circle's daily spawn schedule in a real GameWorld and compares, tick by tick, what a
// watching player is sent. The fixture swaps a circle with the wanted times into the loaded maps,
// then builds a world on a manual clock, so the circle has to be set before the world starts.
// Packets to the watcher pass through one filter that turns those about the hag into short words.
// Each test moves the clock to a moment, ticks once and compares the words from that tick alone.
constexpr std::int32_t kHagCircle = 2014;
constexpr std::int32_t kBogHag = 1003;
constexpr TilePosition kCircleTile{17, 9};
constexpr std::uint32_t kCircleWatcher = 1;

// Keeps year, month and UTC fixed, so a case differs just in day and time of day. At(6, 0, 30) is
// half past midnight on the day after At(5, 23, 0).
DateTime At(int day, int hour, int minute, int second = 0) {
  return DateTime(2026, 3, day, hour, minute, second, DateTimeKind::Utc);
}

class HagCircle : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    // A skip inside SetUp keeps the test body from running, so no test reaches the maps while they
    // are still null.
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
    ASSERT_TRUE(maps->Statics.count(kHagCircle));
  }

  // The circle with these times and spawn duration (in minutes; none for a hag who stays until killed).
  void Circle(std::vector<std::string> times, std::optional<int> minutes) {
    const auto* placed = dynamic_cast<const EntitySpawnerStaticObject*>(maps->Statics.at(kHagCircle).get());
    ASSERT_NE(placed, nullptr);
    // A fresh object is filled from the placed one instead of changing that one in place. On a
    // later call the placed object is the circle from the call before, which does no harm because
    // times and duration are overwritten each time.
    auto circle = std::make_shared<EntitySpawnerStaticObject>();
    circle->ServerData().ServerId = kHagCircle;
    circle->StaticObjectData() = placed->StaticObjectData();
    circle->EntitySpawnerStaticObjectData = placed->EntitySpawnerStaticObjectData;
    circle->EntitySpawnerStaticObjectData.AutoSpawnTimes = std::move(times);
    circle->StaticObjectData().HasSpawnDuration = minutes.has_value();
    circle->StaticObjectData().SpawnDurationInMinutes = minutes.value_or(0);
    // The world is handed these maps in Start, so the replacement has to be in place by then.
    maps->Statics[kHagCircle] = circle;
  }

  // The world from the clock's time on, with a player on the marsh who sees what the circle does.
  void Start(DateTime now) {
    // The clock is set before the world is built because the first spawn time is counted from the
    // world's start: starting at 19:00 with times 06:00 and 18:00 gives 06:00 the next day.
    clock.SetUtcNow(now);
    // Forgets the hag of an earlier case, so that her id can't match anything in the new world.
    hag.reset();
    world = std::make_unique<GameWorld>(maps, clock, [this](std::uint32_t, ServerPacket& m) { Note(m); });
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->Position = world->StartTile(0, 0, std::nullopt);
    seen->MoveSpeed = 4;
    seen->Health = 100;
    seen->Skills = GameWorld::CompleteSkills({Skill(SkillType::Strength, 100000)});
    world->Enter(kCircleWatcher, seen);
    // Whatever entering the world sent is dropped, so the first tick starts with an empty list.
    events.clear();
  }

  // Reduces the packet stream to the hag's events. Destroy and respawn packets count just when
  // they carry the id remembered from her latest spawn, so other entities on the marsh leave no
  // trace. A hag who appears off the circle's tile gets a different word, which fails the
  // comparison.
  void Note(ServerPacket& m) {
    if (auto* npc = dynamic_cast<ServerSpawnNpcPacket*>(&m); npc && npc->NpcId == kBogHag) {
      // The id is kept after she is destroyed, so a test can still ask the world about her.
      hag = npc->ServerInstanceId;
      events.push_back(npc->Position == kCircleTile ? "spawn" : "spawn elsewhere");
    } else if (auto* gone = dynamic_cast<ServerDestroyEntityPacket*>(&m);
               gone && hag && gone->ServerInstanceId == *hag) {
      events.push_back("destroy");
    } else if (auto* back = dynamic_cast<ServerRespawnEntityPacket*>(&m);
               back && hag && back->ServerInstanceId == *hag) {
      events.push_back("respawn");
    }
  }

  // The events of the world's tick at that time.
  std::vector<std::string> TickAt(DateTime now) {
    // Clearing first makes the result belong to this one tick. The time may also lie before the
    // previous one, which is how the set-back clock is tested.
    events.clear();
    clock.SetUtcNow(now);
    world->Tick();
    return events;
  }

  std::shared_ptr<SandboxMaps> maps;
  ManualClock clock;
  std::unique_ptr<GameWorld> world;
  std::vector<std::string> events;
  std::optional<Guid> hag;
};

// Every case gets its own circle and world, while the steps within a case run in order on that
// same world. The next spawn time is read before the first tick and again after the last.
TEST_F(HagCircle, TheHagComesAtTheCirclesTimesAndGoesWhenHerTimeIsUp) {
  struct Step {
    DateTime at;
    std::vector<std::string> seen;
  };
  struct Case {
    const char* name;
    std::vector<std::string> times;
    std::optional<int> minutes;
    DateTime start;
    // Empty when the circle has no usable time, in which case no next spawn is expected at all.
    std::optional<DateTime> firstNext;
    std::vector<Step> steps;
    std::optional<DateTime> lastNext;
  };
  using V = std::vector<std::string>;
  // Both ends count from the scheduled time, not from the tick that notices it. With times 06:00
  // and 06:30 and 60 minutes, a first tick at 06:40 brings one hag, and she goes at 07:00, an hour
  // after 06:00. A tick at 08:00 would find that hour already over, so nothing comes. A hag
  // without a duration blocks later spawns, yet the schedule moves on: after 06:00 on the second
  // day the next time is 18:00.
  const Case cases[] = {
      {"before the first time",
       {"06:00", "18:00"},
       60,
       At(5, 5, 0),
       At(5, 6, 0),
       {{At(5, 5, 59, 59), {}},
        {At(5, 6, 0), V{"spawn"}},
        {At(5, 6, 59, 59), {}},
        {At(5, 7, 0), V{"destroy"}}},
       At(5, 18, 0)},
      {"at a time exactly: the next one counts",
       {"06:00", "18:00"},
       60,
       At(5, 6, 0),
       At(5, 18, 0),
       {{At(5, 6, 0, 1), {}}, {At(5, 18, 0), V{"spawn"}}, {At(5, 19, 0), V{"destroy"}}},
       At(6, 6, 0)},
      {"after the last time: across midnight",
       {"06:00", "18:00"},
       60,
       At(5, 19, 0),
       At(6, 6, 0),
       {{At(5, 23, 59, 59), {}}, {At(6, 0, 0), {}}, {At(6, 6, 0), V{"spawn"}}},
       At(6, 18, 0)},
      {"a single time past midnight",
       {"00:30"},
       30,
       At(5, 23, 0),
       At(6, 0, 30),
       {{At(6, 0, 30), V{"spawn"}}, {At(6, 1, 0), V{"destroy"}}},
       At(7, 0, 30)},
      {"times listed out of order",
       {"18:00", "06:00"},
       60,
       At(5, 12, 0),
       At(5, 18, 0),
       {{At(5, 18, 0), V{"spawn"}}},
       At(6, 6, 0)},
      {"without a duration she stays, and no second hag comes",
       {"06:00", "18:00"},
       std::nullopt,
       At(5, 5, 0),
       At(5, 6, 0),
       {{At(5, 6, 0), V{"spawn"}}, {At(5, 17, 59), {}}, {At(5, 18, 0), {}}, {At(6, 6, 0), {}}},
       At(6, 18, 0)},
      {"a jump past a time and its duration spawns nothing",
       {"06:00"},
       60,
       At(5, 5, 0),
       At(5, 6, 0),
       {{At(5, 8, 0), {}}},
       At(6, 6, 0)},
      {"a jump past a time into its duration spawns once",
       {"06:00", "06:30"},
       60,
       At(5, 5, 0),
       At(5, 6, 0),
       {{At(5, 6, 40), V{"spawn"}}, {At(5, 7, 0), V{"destroy"}}},
       At(6, 6, 0)},
      {"a clock set back counts the times from there",
       {"06:00", "18:00"},
       60,
       At(5, 19, 0),
       At(6, 6, 0),
       {{At(5, 5, 0), {}}, {At(5, 6, 0), V{"spawn"}}},
       At(5, 18, 0)},
      {"no times: never",
       {},
       60,
       At(5, 5, 0),
       std::nullopt,
       {{At(5, 6, 0), {}}, {At(5, 18, 0), {}}},
       std::nullopt},
      {"no time in the form HH:mm: never",
       {"6:00", "18:00:00"},
       60,
       At(5, 5, 0),
       std::nullopt,
       {{At(5, 6, 0), {}}, {At(5, 18, 0), {}}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Circle(c.times, c.minutes);
    Start(c.start);
    EXPECT_EQ(world->NextAutoSpawn(kHagCircle), c.firstNext);
    for (const Step& step : c.steps) EXPECT_EQ(TickAt(step.at), step.seen) << step.at.ToString();
    EXPECT_EQ(world->NextAutoSpawn(kHagCircle), c.lastNext);
  }
}

TEST_F(HagCircle, AKilledHagLeavesWhenHerRespawnTimeIsOverAndComesAgainAtTheNextTime) {
  // With no duration she can't leave because her time is up, so her departure below has to come
  // from her death.
  Circle({"06:00", "18:00"}, std::nullopt);
  Start(At(5, 5, 0));
  // A copy is weakened and defined before 06:00, so the hag who comes already has these values.
  // Standing still keeps her beside the tile the player walks to, one point of health lets a
  // single strike kill her, and doing no damage keeps the player alive.
  WorldNpcDefinition weak = maps->Npcs.at(kBogHag);
  weak.Npc.AllowRandomWalk = false;
  weak.Enemy->Stats.Stats = {StatValue(StatType::Health, 1)};
  weak.Enemy->DoesDamage = false;
  world->DefineNpc(kBogHag, weak);
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromSeconds(1);
  fights.NpcRespawnDelay = TimeSpan::FromSeconds(30);
  world->SetFightSettings(fights);
  world->SetStatDefinitions(&vhtest::StrengthDefinitions);
  ASSERT_EQ(TickAt(At(5, 6, 0)), std::vector<std::string>{"spawn"});

  // The player walks up beside her and strikes her down.
  const SandboxMaps::Map* map = maps->Find(0);
  // Takes the first walkable one of the four tiles that share a side with the circle's tile.
  std::optional<TilePosition> beside;
  for (TilePosition t : {TilePosition{16, 9}, TilePosition{18, 9}, TilePosition{17, 8}, TilePosition{17, 10}})
    if (!beside && map->IsWalkable(t)) beside = t;
  ASSERT_TRUE(beside);
  // Player and circle tiles are in world coordinates while the move packet's path is in the map's
  // local ones, so the offset is subtracted from both ends.
  const TilePosition offset = map->LocalOffset();
  ClientMoveEntityPacket move;
  move.Path = {world->PlayerTile(kCircleWatcher).value() - offset, *beside - offset};
  ASSERT_TRUE(world->Handle(kCircleWatcher, move));
  ASSERT_FALSE(world->PlayerPath(kCircleWatcher).empty());
  DateTime now = At(5, 6, 0);
  // Walks in one-second ticks and gives up after 120 of them, so a blocked player fails the check
  // below instead of looping forever.
  for (int second = 0; second < 120 && world->PlayerTile(kCircleWatcher) != beside; ++second)
    TickAt(now = now + TimeSpan::FromSeconds(1));
  ASSERT_EQ(world->PlayerTile(kCircleWatcher), beside);
  ClientAttackEntityPacket attack;
  attack.TargetGuid = *hag;
  ASSERT_TRUE(world->Handle(kCircleWatcher, attack));
  TickAt(now = now + TimeSpan::FromSeconds(1));
  ASSERT_EQ(world->HealthOf(*hag), 0);

  // Her respawn time over, she leaves rather than rising again.
  EXPECT_EQ(TickAt(now + TimeSpan::FromSeconds(29)), std::vector<std::string>{});
  // Both moments count from the tick that killed her, as now is left unchanged: 29 seconds is
  // short of the 30-second delay and 31 is past it. Had she risen, the word would be "respawn".
  EXPECT_EQ(TickAt(now + TimeSpan::FromSeconds(31)), std::vector<std::string>{"destroy"});
  // No value means the world no longer knows her, unlike the 0 of a hag lying dead.
  EXPECT_EQ(world->HealthOf(*hag), std::nullopt);
  // The circle's next time brings a new hag.
  EXPECT_EQ(TickAt(At(5, 18, 0)), std::vector<std::string>{"spawn"});
}

}  // namespace
}  // namespace varnhold
