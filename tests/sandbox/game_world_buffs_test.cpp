// The sandbox world's buffs: given and removed by the knob, ended by the world's clock.
#include <gtest/gtest.h>

#include <vector>

#include "sandbox/game_world.h"
#include "shared/packets/server/work_packets.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Gives one buff without an end and one that ends after ten seconds, then checks the exact packets
// sent as the clock moves and a buff is removed by hand. Each buff packet becomes a line with the
// peer, a plus or minus and the buff type's number, so the final comparison also pins the order.
TEST(GameWorldBuffsTest, AKnobGivesAndRemovesBuffsAndTheClockEndsThem) {
  ManualClock clock;
  std::vector<std::string> sent;
  GameWorld world(testing::SmallWorldMaps(0), clock, [&](std::uint32_t peer, ServerPacket& m) {
    if (auto* update = dynamic_cast<ServerUpdatePlayerBuffPacket*>(&m))
      sent.push_back(std::to_string(peer) + " +" + std::to_string(static_cast<int>(update->PlayerBuff->BuffType)));
    if (auto* remove = dynamic_cast<ServerRemovePlayerBuffPacket*>(&m))
      sent.push_back(std::to_string(peer) + " -" + std::to_string(static_cast<int>(remove->BuffType)));
  });
  auto seen = std::make_shared<ServerSpawnPlayerPacket>();
  seen->ServerInstanceId = Guid::NewGuid();
  world.Enter(1, seen);

  PlayerBuffData lasting;
  lasting.BuffType = BuffType::BoostCombatXp;
  PlayerBuffData timed;
  timed.BuffType = BuffType::StatDrink;
  timed.BuffUntilDate = clock.UtcNow() + TimeSpan::FromSeconds(10);
  EXPECT_TRUE(world.GivePlayerBuff(seen->ServerInstanceId, lasting));
  EXPECT_TRUE(world.GivePlayerBuff(seen->ServerInstanceId, timed));
  EXPECT_FALSE(world.GivePlayerBuff(Guid::NewGuid(), lasting));

  clock.Advance(TimeSpan::FromSeconds(9));
  world.Tick();
  // Nine of the ten seconds have passed, so there are still just the two lines for the buffs
  // given. The refused call for an unknown player sent nothing either.
  EXPECT_EQ(sent.size(), 2u);
  // Eleven seconds in, the timed buff is over and the next tick removes it.
  clock.Advance(TimeSpan::FromSeconds(2));
  world.Tick();
  world.Tick();  // once only
  EXPECT_TRUE(world.RemovePlayerBuff(seen->ServerInstanceId, BuffType::BoostCombatXp));
  EXPECT_FALSE(world.RemovePlayerBuff(seen->ServerInstanceId, BuffType::BoostCombatXp));
  EXPECT_EQ(sent, (std::vector<std::string>{"1 +20", "1 +2120", "1 -2120", "1 -20"}));
}

}  // namespace
}  // namespace varnhold
