/*
 * Runs a GameWorld over the sample data pack and checks how it answers requests aimed at placed
 * objects: entrances, triggers and a shrine. The fixture loads the maps from the directory in
 * VH_SOURCE_DIR, and its send callback turns one peer's teleport, health and info packets into
 * short strings in answers. A test therefore picks the peer to listen to, clears answers, makes
 * one request and compares the strings in order. Triggers are checked through the world's own list
 * of activated triggers instead, because an accepted report is recorded there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"
#include "shared/combat/experience.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/stats/player_stat_rules.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

// The sample pack's world objects, by their placed ids.
const Guid kWaystone = *Guid::TryParse("11111111-2222-4333-8444-555555555512");
const Guid kShrine = *Guid::TryParse("11111111-2222-4333-8444-55555555550f");
const Guid kFordMarker = *Guid::TryParse("11111111-2222-4333-8444-555555555511");
const Guid kCaveSeam = *Guid::TryParse("22222222-3333-4444-8555-666666666602");  // on the cave map
// Where the waystone sets a player down on the grid; the teleport answer spells it as "teleport
// 2,1", and the player's tile on the server is compared with it too.
constexpr TilePosition kWaystoneLanding{2, 1};

class SamplePortals : public ::testing::Test {
 protected:
  // The skip has to happen here and not in a test body: after a skip in SetUp the body does not
  // run, so tests may use maps and world without checking them for null.
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
    world = std::make_unique<GameWorld>(maps, clock, [this](std::uint32_t peer, ServerPacket& m) {
      // Players entered by earlier cases stay in the world, so whatever is sent to them has to be
      // dropped or it would mix with the answers under test.
      if (peer != listening) return;
      if (auto* teleport = dynamic_cast<ServerTeleportEntityPacket*>(&m)) {
        answers.push_back("teleport " + std::to_string(teleport->Position.X) + "," +
                          std::to_string(teleport->Position.Z));
      } else if (auto* health = dynamic_cast<ServerHealthEntityPacket*>(&m)) {
        answers.push_back("health " + std::to_string(health->Health));
      } else if (auto* info = dynamic_cast<ServerInfoPacket*>(&m)) {
        // An info packet without a code is written as "info 0" and not dropped, so it still makes
        // a comparison with an expected answer fail.
        answers.push_back("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes{}))));
      }
    });
    Enter(1, world->StartTile(0, 0, std::nullopt));
  }

  void Enter(std::uint32_t peer, TilePosition at) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->Position = at;
    seen->MoveSpeed = 4;
    // Starts well below 100, so a later "health 100" shows a restore and not the value the player
    // came with.
    seen->Health = 3;
    world->Enter(peer, seen);
  }

  std::shared_ptr<SandboxMaps> maps;
  // Declared before world because members are destroyed in reverse order: the world reads this
  // clock and has to go first.
  ManualClock clock;
  std::unique_ptr<GameWorld> world;
  std::vector<std::string> answers;
  // Whose messages are recorded.
  std::uint32_t listening = 1;
};

// Each request through a world object is answered: a teleport to where it leads, or an info message.
TEST_F(SamplePortals, AnEntranceTakesThePlayerToItsDestinationAndEveryOtherObjectIsRefused) {
  const std::string doesntExist = "info " + std::to_string(static_cast<int>(InfoTypes::EntityDoesntExist));
  struct Case {
    const char* name;
    Guid object;
    // What EnterWorldObject returns. It is true for a placed object even when the way through is
    // refused, since the refusal was the answer; it is false, with nothing sent, for an id that
    // names no placed object.
    bool worldObject;
    std::string answer;
  };
  const Case cases[] = {
      {"waystone", kWaystone, true,
       "teleport " + std::to_string(kWaystoneLanding.X) + "," + std::to_string(kWaystoneLanding.Z)},
      {"object that leads nowhere", kShrine, true, doesntExist},
      {"object of another map", kCaveSeam, true, doesntExist},
      {"no world object (a scroll's destination)", Guid::NewGuid(), false, ""},
  };
  for (const Case& c : cases) {
    answers.clear();
    EXPECT_EQ(world->EnterWorldObject(1, c.object), c.worldObject) << c.name;
    EXPECT_EQ(answers, c.worldObject ? std::vector<std::string>{c.answer} : std::vector<std::string>{})
        << c.name;
  }
  // The teleport case ran first, so this shows both that the server moved the player and that the
  // three cases after it left the player there.
  EXPECT_EQ(world->PlayerTile(1), kWaystoneLanding);
}

TEST_F(SamplePortals, ATriggerReportIsKeptOnlyForATriggerOnThePlayersMapWithThePlayerInsideIt) {
  // The ford's marker stands at 10.5, 7.5 with a radius of 3, and a tile's slack.
  struct Case {
    const char* name;
    TilePosition standing;
    Guid trigger;
    bool kept;
  };
  // Measured between tile centres, the limit is 3 + 1 = 4. Tile 6,7 has its centre at 6.5,7.5,
  // exactly 4 away, and still counts; 5,7 is 5 away; 13,10 is 3 off on both axes, about 4.24, and
  // is out.
  const Case cases[] = {
      {"on the marker", {10, 7}, kFordMarker, true},
      {"at the edge of the slack", {6, 7}, kFordMarker, true},
      {"a tile further", {5, 7}, kFordMarker, false},
      {"diagonally outside", {13, 10}, kFordMarker, false},
      {"a trigger of another map", {10, 7}, kCaveSeam, false},
      {"no trigger", {10, 7}, Guid::NewGuid(), false},
      {"a world object that is no trigger", {5, 3}, kShrine, false},
  };
  std::uint32_t peer = 20;
  for (const Case& c : cases) {
    Enter(++peer, c.standing);
    const std::size_t before = world->ActivatedTriggers().size();
    ClientTriggerActivatedPacket report;
    report.TriggerInstanceGuid = c.trigger;
    // True only says that the message was taken. A report that is not kept returns true as well,
    // so the list has to be looked at to tell the two apart.
    EXPECT_TRUE(world->Handle(peer, report)) << c.name;
    // The list grows over the whole loop, hence the comparison with its size before the report.
    // The assertion also guards the calls to back() below.
    ASSERT_EQ(world->ActivatedTriggers().size(), before + (c.kept ? 1 : 0)) << c.name;
    if (!c.kept) continue;
    EXPECT_EQ(world->ActivatedTriggers().back().Trigger, c.trigger) << c.name;
    EXPECT_EQ(world->ActivatedTriggers().back().Peer, peer) << c.name;
  }
}

TEST_F(SamplePortals, TheLevelRestrictedWaystoneAsksTheLevelOfTheZoneThePlayerStandsIn) {
  const std::string wrongLevel = "info " + std::to_string(static_cast<int>(InfoTypes::WrongLevelToUse));
  const std::string through =
      "teleport " + std::to_string(kWaystoneLanding.X) + "," + std::to_string(kWaystoneLanding.Z);
  std::vector<Skill> veteran;
  for (SkillType type : Skills::AllTypes()) {
    if (type != SkillType::None) veteran.emplace_back(type, Experience::XpForLevel(type, 99));
  }
  SkillExperience veteranXp;
  for (const Skill& skill : veteran) veteranXp[skill.SkillType] = skill.TotalXp;
  // The wrong-level cases prove something only if the veteran is above the highest level let
  // through, which is 12 + 5 = 17 in the mere and 5 + 5 = 10 in the reeds.
  ASSERT_GT(PlayerStatRules::CombatLevel(veteranXp), 17) << "above the mere's 4 to 12 and its slack of 5";
  struct Case {
    const char* name;
    TilePosition standing;
    bool isVeteran;
    std::string answer;
  };
  // The same waystone refuses or admits the same veteran depending on the zone underfoot, so the
  // range asked is that of the standing tile.
  const Case cases[] = {
      {"a newcomer in the mere", {12, 10}, false, through},
      {"a veteran in the mere", {12, 10}, true, wrongLevel},
      {"a veteran in the reeds (1 to 5)", {5, 10}, true, wrongLevel},
      {"a veteran in the ford, which has no range", {3, 3}, true, through},
  };
  std::uint32_t peer = 40;
  for (const Case& c : cases) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->Position = c.standing;
    seen->MoveSpeed = 4;
    seen->Skills = c.isVeteran ? veteran : GameWorld::CompleteSkills({});
    listening = ++peer;
    world->Enter(peer, seen);
    answers.clear();
    EXPECT_TRUE(world->EnterWorldObject(peer, kWaystone)) << c.name;
    EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.name;
  }
}

// One tile is 2 half tiles, so a straight neighbour is exactly at the reach of 2, while the corner
// tile 6,4 is about 2.83 half tiles away and is refused.
TEST_F(SamplePortals, TheShrineRestoresHealthInReachAndRefusesOtherwise) {
  auto info = [](InfoTypes code) { return "info " + std::to_string(static_cast<int>(code)); };
  struct Case {
    const char* name;
    TilePosition standing;
    Guid object;
    // In the order sent: the new health has to arrive before the message that announces it.
    std::vector<std::string> answers;
  };
  // The shrine stands on 5,3 with a reach of 2 half tiles: its own tile and the four beside it.
  const Case cases[] = {
      {"on the shrine", {5, 3}, kShrine, {"health 100", info(InfoTypes::HealthRestored)}},
      {"beside it", {5, 4}, kShrine, {"health 100", info(InfoTypes::HealthRestored)}},
      {"a corner away", {6, 4}, kShrine, {info(InfoTypes::OutOfRange)}},
      {"not a benefit object", {5, 3}, kFordMarker, {info(InfoTypes::EntityDoesntExist)}},
      {"of another map", {5, 3}, kCaveSeam, {info(InfoTypes::EntityDoesntExist)}},
  };
  std::uint32_t peer = 10;
  for (const Case& c : cases) {
    Enter(++peer, c.standing);
    listening = peer;
    answers.clear();
    ClientUseBenefitEntityPacket use;
    use.TargetGuid = c.object;
    EXPECT_TRUE(world->Handle(peer, use));
    EXPECT_EQ(answers, c.answers) << c.name;
  }
}

}  // namespace
}  // namespace varnhold
