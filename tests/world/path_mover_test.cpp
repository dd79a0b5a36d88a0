#include "world/path_mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/box_collider.h"
#include "engine/engine.h"
#include "world/grid_system_runtime.h"

namespace varnhold {
namespace {

using engine::Vector3;

// A grid runtime over one flat ground whose top is at height 10 (no map configuration: the water
// height of 6.5 lies below it).
class PathMoverTest : public ::testing::Test {
 protected:
  PathMoverTest() {
    engine::SceneObject& g = e.CreateObject("Grid");
    grid = &g.AddComponent<GridSystemRuntime>();
    grid->WalkableLayers = 1 << 8;
    engine::SceneObject& ground = e.CreateObject("Ground");
    ground.layer = 8;
    ground.transform().SetLocalPosition({0, 9.45f, 0});  // the cast box stops 0.05 above its top
    ground.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
    body = &e.CreateObject("Body");
  }

  std::shared_ptr<PathMover> Mover(float speed, std::vector<Vector3> points) {
    return PathMover::Create(
        speed, std::move(points), body->transform(), 0,
        [this](TilePosition left) { tilesLeft.push_back(left); }, [this] { ++ended; });
  }

  engine::Engine e;
  GridSystemRuntime* grid = nullptr;
  engine::SceneObject* body = nullptr;
  std::vector<TilePosition> tilesLeft;
  int ended = 0;
};

TEST_F(PathMoverTest, NothingToWalkMakesNoMover) {
  EXPECT_EQ(Mover(0, {{0, 0, 0}, {1, 0, 0}}), nullptr);
  EXPECT_EQ(Mover(-1, {{0, 0, 0}, {1, 0, 0}}), nullptr);
  EXPECT_EQ(Mover(2, {}), nullptr);
  EXPECT_EQ(Mover(std::numeric_limits<float>::infinity(), {{0, 0, 0}, {1, 0, 0}}), nullptr);
  EXPECT_EQ(Mover(std::numeric_limits<float>::quiet_NaN(), {{0, 0, 0}, {1, 0, 0}}), nullptr);
  EXPECT_FALSE(PathMoverExtensions::IsValid(nullptr));
}

TEST_F(PathMoverTest, StraightPathPassesEachTileOnceAndEndsOnTheLastPoint) {
  body->transform().SetPosition({0, 10, 0});
  auto mover = Mover(5, {{0, 0, 0}, {10, 0, 0}});
  ASSERT_TRUE(PathMoverExtensions::IsValid(mover));
  // The tile being walked to is known from creation on.
  EXPECT_EQ(mover->CurrentTargetPosition, TilePosition(10, 0));
  Vector3 at;
  float rest = 0;
  // Frames of 1/64 second add up to exactly one second in single precision.
  for (int frame = 0; frame < 64; ++frame) mover->UpdatePosition(1.f / 64, rest, at);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(mover->CurrentTilePosition, TilePosition(5, 0));
  EXPECT_EQ(tilesLeft, (std::vector<TilePosition>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  int frames = 0;
  while (ended == 0 && frames < 200) {
    mover->UpdatePosition(1.f / 64, rest, at);
    ++frames;
  }
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(frames, 64);
  EXPECT_EQ(at.x, 10);
  EXPECT_TRUE(mover->IsFinished());
  EXPECT_FALSE(PathMoverExtensions::IsValid(mover));
  mover->UpdatePosition(1.f / 64, rest, at);
  EXPECT_EQ(ended, 1);  // once
}

TEST_F(PathMoverTest, ALongStepPassesPointsAndHandsOnTheLeftoverTime) {
  auto mover = Mover(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  Vector3 at;
  float rest = 0;
  int passed = 0;
  bool more = mover->UpdatePosition(1.5f, rest, at);
  while (more && rest > 0) {
    ++passed;
    more = mover->UpdatePosition(0, rest, at);
  }
  if (more) ++passed;
  EXPECT_EQ(passed, 3);
  EXPECT_EQ(at.x, 3);
  EXPECT_EQ(mover->CurrentTilePosition, TilePosition(3, 0));
  // The next step starts the fourth segment from zero.
  mover->UpdatePosition(0.25f, rest, at);
  EXPECT_NEAR(at.x, 3.5f, 1e-5);
}

TEST_F(PathMoverTest, DiagonalSamplesTheGroundOncePerGridStepAndInterpolates) {
  body->transform().SetPosition({0, 7, 0});  // starts below the ground: the height climbs over one step
  const std::uint64_t before = grid->HeightQueryCount();
  auto mover = Mover(1, {{0, 0, 0}, {3, 0, 3}});
  const float step = std::sqrt(2.f);
  const float beyond = (step + 0.001f) / step;
  EXPECT_NEAR(mover->TargetPositionForHeight().x, beyond, 1e-5);
  EXPECT_EQ(grid->HeightQueryCount() - before, 1u);
  EXPECT_NEAR(mover->TargetHeight(), 10, 1e-4);

  Vector3 at;
  float rest = 0;
  mover->UpdatePosition(step / 2, rest, at);  // half a step: half way from 7 to 10
  EXPECT_NEAR(at.y, 8.5f, 1e-3);
  EXPECT_EQ(grid->HeightQueryCount() - before, 1u);
  mover->UpdatePosition(step / 2 + 0.01f, rest, at);
  EXPECT_NEAR(mover->TargetPositionForHeight().x, (2 * step + 0.001f) / step, 1e-4);
  EXPECT_NEAR(at.y, 10, 1e-3);
  mover->UpdatePosition(step, rest, at);
  EXPECT_EQ(mover->TargetPositionForHeight(), Vector3(3, 0, 3));  // the end point itself
  EXPECT_EQ(grid->HeightQueryCount() - before, 3u);
}

TEST_F(PathMoverTest, PointsAtTheStartAreSkippedAndASinglePointIsWalkedFromTheBody) {
  body->transform().SetPosition({2, 10, 0});
  auto mover = Mover(4, {{6, 0, 0}});
  EXPECT_EQ(mover->CurrentTilePosition, TilePosition(2, 0));
  EXPECT_EQ(mover->CurrentTargetPosition, TilePosition(6, 0));
  Vector3 at;
  float rest = 0;
  mover->UpdatePosition(0.5f, rest, at);
  EXPECT_NEAR(at.x, 4, 1e-5);

  // A path that stands still where the body is ends at the first step and names that tile.
  auto still = Mover(4, {{2, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(still->CurrentTargetPosition, TilePosition(2, 0));
  EXPECT_FALSE(still->UpdatePosition(0.1f, rest, at));
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace varnhold
