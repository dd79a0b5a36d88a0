/*
 * Checks the test world itself: its clocks, seeded random numbers, flat grid and record of sent
 * packets.
 */
#include "support/world/test_world.h"

#include <gtest/gtest.h>

#include "engine/box_collider.h"
#include "shared/packets/client/entity_packets.h"

namespace varnhold {
namespace {

TEST(TestWorldTest, ClocksMoveOnlyWithThePumpAndTheServerClockKeepsItsOffset) {
  vhtest::TestWorld world;
  const DateTime start = DateTime::UtcNow();
  const double local = world.LocalClock().Now();
  // Thirty pumps must add up to one second, so one pump stands for 1/30 of a second.
  world.Pump(30);
  EXPECT_NEAR((DateTime::UtcNow() - start).TotalSeconds(), 1.0, 1e-5);
  EXPECT_NEAR(world.LocalClock().Now() - local, 1.0, 1e-3);
  world.SetServerTimeOffset(TimeSpan::FromSeconds(90));
  EXPECT_NEAR((world.ServerUtcNow() - DateTime::UtcNow()).TotalSeconds(), 90.0, 1e-6);
}

TEST(TestWorldTest, TheSeededRandomRepeatsItself) {
  std::vector<int> draws[2];
  for (auto& d : draws) {
    // A new world with the same seed is built in each round, so the second run starts its sequence
    // from the beginning.
    vhtest::TestWorld world(7);
    for (int i = 0; i < 5; ++i) d.push_back(world.Engine().platform().RandomRange(0, 1000));
  }
  EXPECT_EQ(draws[0], draws[1]);
}

TEST(TestWorldTest, TheFlatGridServesConfigurationsTileTypesAndGroundHeight) {
  vhtest::TestWorld world;
  world.Grid().AddMap(0, "World", -10, -10, 20, 20);
  world.Grid().AddMap(1, "Cave", 0, 0, 8, 8, 3.0f);
  world.Grid().SetTileType(1, {2, 3}, TileType::SafeZone);
  world.LoadMap(1);
  GridSystemRuntime& grid = world.GridRuntime();
  ASSERT_NE(grid.GetMapConfig(0), nullptr);
  EXPECT_EQ(grid.GetMapConfig(0)->MinX, -10);
  EXPECT_TRUE(grid.IsGridLoaded(1));
  EXPECT_EQ(grid.GetTileType({2, 0, 3}, 1), TileType::SafeZone);
  // A tile whose type was never set reads as Walkable.
  EXPECT_EQ(grid.GetTileType({4, 0, 4}, 1), TileType::Walkable);
  EXPECT_FLOAT_EQ(grid.GetHeight(1, 1, 1), 3.0f);  // no ground: the water height
  world.AddGround(12.0f);
  // Once there is ground, its height replaces the 3.0 given to the map.
  EXPECT_NEAR(grid.GetHeight(1, 1, 1), 12.0f, 1e-4f);
  EXPECT_NEAR(grid.GridSpaceToWorldSpace({2, 3}, 1).y, 12.0f, 1e-4f);
  // Map 1 begins at 0, 0 and was added with 8, 8, so tile 9, 9 lies outside it and is refused with
  // an exception.
  EXPECT_THROW(world.Grid().SetTileType(1, {9, 9}, TileType::Arena), std::logic_error);
}

TEST(TestWorldTest, TheNetworkManagerRecordsWhatIsSent) {
  vhtest::TestWorld world;
  auto stop = std::make_shared<ClientStopMoveEntityPacket>();
  world.Network().SendPacket(stop);
  ASSERT_EQ(world.Sent().size(), 1u);
  // Compares the pointers, so the record must hold the very packet that was sent.
  EXPECT_EQ(world.Sent()[0], stop);
  EXPECT_EQ(world.Network().ServerGuid(), world.LocalPlayerId());
}

}  // namespace
}  // namespace varnhold
