#include "sandbox/game_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/small_world_map.h"
#include "shared/map/bresenham_utils.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"

namespace varnhold {
namespace {

constexpr std::uint32_t kAda = 1, kBo = 2;

struct Sent {
  std::uint32_t Peer;
  ServerPacketType Type;
  Guid Addressee;
  std::vector<TilePosition> Path;
  InfoTypes Info{};
};

class GameWorldTest : public ::testing::Test {
 protected:
  GameWorldTest()
      : world(
            maps, clock, [this](std::uint32_t peer, ServerPacket& m) { Record(peer, m); },
            [this](std::uint32_t, std::int32_t, TilePosition tile) { kept.push_back(tile); }) {}

  void Record(std::uint32_t peer, ServerPacket& message) {
    Sent sent{peer, message.ClassPacketType(), message.ServerInstanceId, {}, {}};
    if (auto* move = dynamic_cast<ServerMoveEntityPacket*>(&message)) sent.Path = move->Path;
    if (auto* info = dynamic_cast<ServerInfoPacket*>(&message))
      sent.Info = info->Information.value_or(InfoTypes{});
    sent_.push_back(sent);
  }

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
  GameWorld world;
};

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
  auto bo = std::make_shared<ServerSpawnPlayerPacket>();
  bo->ServerInstanceId = Guid::NewGuid();
  bo->MapId = 3;
  bo->MapConfigId = 1;  // the same map, another configuration
  world.Enter(kBo, bo);
  ASSERT_EQ(world.EntitiesOn(3, 0).size(), 2u);
  sent_.clear();

  const Guid wolf = world.SpawnNpc(3, 0, 11, {5, 5});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].Peer, kAda);
  EXPECT_EQ(sent_[0].Type, ServerPacketType::ServerSpawnNpcPacket);
  EXPECT_EQ(sent_[0].Addressee, wolf);
  EXPECT_EQ(world.EntitiesOn(3, 0).size(), 3u);

  sent_.clear();
  const Guid marked = world.EntitiesOn(3, 0).front();
  EXPECT_TRUE(world.Despawn(marked));
  EXPECT_TRUE(world.Despawn(wolf));
  ASSERT_EQ(sent_.size(), 2u);
  for (const Sent& s : sent_) {
    EXPECT_EQ(s.Peer, kAda);
    EXPECT_EQ(s.Type, ServerPacketType::ServerDestroyEntityPacket);
  }
  EXPECT_FALSE(world.Despawn(wolf));
  EXPECT_FALSE(world.Despawn(Guid::NewGuid()));

  // Who enters later sees only what is left.
  sent_.clear();
  world.Leave(kAda);
  Enter(kAda, {0, 0});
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
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), (TilePosition{0, 0}));
  EXPECT_EQ(path.back(), (TilePosition{7, 1}));
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    for (TilePosition t : BresenHamUtils::PopulatePathTo(path[i], path[i + 1]))
      EXPECT_TRUE(maps->Maps.at(3).IsWalkable(t)) << t.ToString();
  }
  ASSERT_EQ(moves[0].Path.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(moves[0].Path[i] + TilePosition(-2, -1), path[i]);

  // Half-way it is on the path, at the end it stands on the goal and the tile is kept.
  clock.Advance(TimeSpan::FromSeconds(1));
  world.Tick();
  EXPECT_NE(world.PlayerTile(kAda), (TilePosition{0, 0}));
  EXPECT_TRUE(kept.empty());
  clock.Advance(TimeSpan::FromSeconds(30));
  world.Tick();
  EXPECT_EQ(world.PlayerTile(kAda), (TilePosition{7, 1}));
  EXPECT_EQ(kept, (std::vector<TilePosition>{{7, 1}}));
  EXPECT_TRUE(world.PlayerPath(kAda).empty());
}

TEST_F(GameWorldTest, AMoveThatCannotBeWalkedIsRefusedAndThePlayerStays) {
  Enter(kAda, {0, 0});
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
  EXPECT_FALSE(world.Handle(kAda, move));
  EXPECT_TRUE(sent_.empty());
}

TEST(GameWorldSampleTest, ThePlayerStartsOnTheSampleMapsSpawnPoint) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  auto maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
  ManualClock clock;
  GameWorld world(maps, clock, [](std::uint32_t, ServerPacket&) {});
  for (const auto& [mapId, map] : maps->Maps) {
    ASSERT_TRUE(map.Walk) << map.Name;
    const std::optional<TilePosition> spawn = maps->SpawnPosition(mapId, 0);
    ASSERT_TRUE(spawn) << map.Name;
    EXPECT_TRUE(map.IsWalkable(*spawn)) << map.Name;
    EXPECT_EQ(world.StartTile(mapId, 0, std::nullopt), *spawn) << map.Name;
  }
}

}  // namespace
}  // namespace varnhold
