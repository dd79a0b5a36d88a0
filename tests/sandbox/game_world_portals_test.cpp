#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

// The sample pack's world objects, by their placed ids.
const Guid kWaystone = *Guid::TryParse("11111111-2222-4333-8444-555555555512");
const Guid kShrine = *Guid::TryParse("11111111-2222-4333-8444-55555555550f");
const Guid kFordMarker = *Guid::TryParse("11111111-2222-4333-8444-555555555511");
const Guid kCaveSeam = *Guid::TryParse("22222222-3333-4444-8555-666666666602");  // on the cave map
constexpr TilePosition kWaystoneLanding{2, 1};

class SamplePortals : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
    world = std::make_unique<GameWorld>(maps, clock, [this](std::uint32_t peer, ServerPacket& m) {
      if (peer != listening) return;
      if (auto* teleport = dynamic_cast<ServerTeleportEntityPacket*>(&m)) {
        answers.push_back("teleport " + std::to_string(teleport->Position.X) + "," +
                          std::to_string(teleport->Position.Z));
      } else if (auto* health = dynamic_cast<ServerHealthEntityPacket*>(&m)) {
        answers.push_back("health " + std::to_string(health->Health));
      } else if (auto* info = dynamic_cast<ServerInfoPacket*>(&m)) {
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
    seen->Health = 3;
    world->Enter(peer, seen);
  }

  std::shared_ptr<SandboxMaps> maps;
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
  EXPECT_EQ(world->PlayerTile(1), kWaystoneLanding);
}

TEST_F(SamplePortals, ATriggerReportIsKeptOnlyForATriggerOnThePlayersMap) {
  for (const Guid& id : {kFordMarker, kCaveSeam, Guid::NewGuid()}) {
    ClientTriggerActivatedPacket report;
    report.TriggerInstanceGuid = id;
    EXPECT_TRUE(world->Handle(1, report));
  }
  ASSERT_EQ(world->ActivatedTriggers().size(), 1u);
  EXPECT_EQ(world->ActivatedTriggers()[0].Trigger, kFordMarker);
  EXPECT_EQ(world->ActivatedTriggers()[0].Peer, 1u);
}

TEST_F(SamplePortals, TheShrineRestoresHealthInReachAndRefusesOtherwise) {
  auto info = [](InfoTypes code) { return "info " + std::to_string(static_cast<int>(code)); };
  struct Case {
    const char* name;
    TilePosition standing;
    Guid object;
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
