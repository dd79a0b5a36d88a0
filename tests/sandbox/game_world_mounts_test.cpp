// The sandbox world's riding: the map sees the mount toggle, the rider's toggle cools down on the world's
// clock, a forced dismount is never refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sandbox/game_world.h"
#include "shared/packets/server/entity_packets.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

TEST(GameWorldMountsTest, TogglesReachTheMapAndCoolDownOnTheWorldsClock) {
  ManualClock clock;
  std::vector<std::string> sent;
  GameWorld world(testing::SmallWorldMaps(0), clock, [&](std::uint32_t peer, ServerPacket& m) {
    const std::string to = std::to_string(peer);
    if (auto* update = dynamic_cast<ServerUpdateMountPacket*>(&m))
      sent.push_back(to + " mount " + std::to_string(update->MountId) + (update->Instant ? " instant" : ""));
    if (auto* start = dynamic_cast<ServerToggleMountCoolDownStartPacket*>(&m))
      sent.push_back(to + " cooling " + std::to_string(static_cast<int>(start->CooldownSeconds)));
    if (dynamic_cast<ServerToggleMountCoolDownCompletePacket*>(&m)) sent.push_back(to + " cooled");
    if (auto* spawn = dynamic_cast<ServerSpawnPlayerPacket*>(&m))
      sent.push_back(to + " sees a rider of " + std::to_string(spawn->RidingMountId));
  });
  world.SetMountCooldown(TimeSpan::FromSeconds(2));
  auto rider = std::make_shared<ServerSpawnPlayerPacket>();
  rider->ServerInstanceId = Guid::NewGuid();
  auto watcher = std::make_shared<ServerSpawnPlayerPacket>();
  watcher->ServerInstanceId = Guid::NewGuid();
  world.Enter(1, rider);
  world.Enter(2, watcher);
  sent.clear();

  struct Step {
    bool force;
    double wait;
    std::optional<InfoTypes> refusal;
    std::vector<std::string> sent;
    std::int32_t riding;
  };
  const std::vector<Step> steps = {
      {true, 0, std::nullopt, {}, 0},  // forced off while on foot: nothing to do
      {false, 0, std::nullopt, {"1 mount 130", "2 mount 130", "1 cooling 2"}, 130},
      {false, 1, InfoTypes::CantPerformAction, {}, 130},  // still cooling
      {false, 1.5, std::nullopt, {"1 cooled", "1 mount 0", "2 mount 0", "1 cooling 2"}, 0},
      {false, 2.5, std::nullopt, {"1 cooled", "1 mount 130", "2 mount 130", "1 cooling 2"}, 130},
      {true, 0, std::nullopt, {"1 mount 0 instant", "2 mount 0 instant", "1 cooling 2"}, 0},  // even cooling
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    sent.clear();
    clock.Advance(TimeSpan::FromSeconds(step.wait));
    world.Tick();
    EXPECT_EQ(world.ToggleMount(1, 130, step.force), step.refusal) << i;
    EXPECT_EQ(sent, step.sent) << i;
    EXPECT_EQ(world.RidingMountId(1), step.riding) << i;
    EXPECT_EQ(rider->RidingMountId, step.riding) << i;  // later spawns of the rider carry it
  }
  EXPECT_EQ(world.ToggleMount(7, 130, false), InfoTypes::CantPerformAction);  // not in the world

  // A player who comes later sees the rider seated.
  clock.Advance(TimeSpan::FromSeconds(3));
  world.Tick();
  ASSERT_EQ(world.ToggleMount(1, 130, false), std::nullopt);
  sent.clear();
  auto late = std::make_shared<ServerSpawnPlayerPacket>();
  late->ServerInstanceId = Guid::NewGuid();
  world.Enter(3, late);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "3 sees a rider of 130"), sent.end());
}

}  // namespace
}  // namespace varnhold
