/*
 * Walks test characters over a tile grid and checks where they stand, when their callbacks run and
 * what gets reported on the way. A table of small cases runs inside one fixture, and separate
 * tests cover ground sampling, the moving event, a clock set back and a mounted rider. A case
 * gives a path, advances frames through Step and then reads the body's position, the rounded tile
 * and its counters. Speeds are tiles per second and a default step is a sixtieth of a second, so
 * 60 steps at speed 5 cover 5 tiles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_world.h"

namespace varnhold {

namespace {

// The lambdas in the table are not members of the fixture, so the engine and Step are named again
// under public for them to reach.
class PathMovement : public CharacterWorld {
 public:
  using CharacterWorld::e;
  using CharacterWorld::Step;
};

struct MoveCase {
  const char* name;
  std::function<void(PathMovement&)> check;
};

// The rows share one fixture and so one clock and one log. A row makes its own character and
// compares a running counter with a value it read itself, not with zero.
const MoveCase kMoveCases[] = {
    {"StraightPathAtSpeedFive",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       std::vector<TilePosition> tiles;
       int ended = 0;
       c.actions->SetMovePath({{0, 0}, {10, 0}}, 5);
       c.actions->SetOnTargetReached([&] { ++ended; });
       EXPECT_EQ(c.actions->NextPosition(), TilePosition(10, 0));  // before the first step
       for (int i = 0; i < 60; ++i) {
         w.Step();
         // A tile is noted when it differs from the last one noted, so the list holds the order in
         // which tiles were entered, not one entry per frame.
         if (tiles.empty() || tiles.back() != c.actions->Position()) tiles.push_back(c.actions->Position());
       }
       EXPECT_NEAR(c.body->transform().position().x, 5, 0.01);
       EXPECT_NEAR(c.body->transform().position().y, CharacterWorld::kGroundHeight, 1e-3);
       EXPECT_GE(c.actions->Position().X, 4);
       int frames = 0;
       // The 5 tiles left take about 60 frames. The limit of 120 ends the loop even if the
       // callback never comes, and the checks below then fail instead of hanging.
       while (ended == 0 && frames < 120) {
         w.Step();
         ++frames;
         if (tiles.back() != c.actions->Position()) tiles.push_back(c.actions->Position());
       }
       EXPECT_EQ(ended, 1);
       EXPECT_NEAR(frames, 60, 2);
       EXPECT_FALSE(c.actions->IsMoving());
       EXPECT_NEAR(c.body->transform().position().x, 10, 0.01);
       const std::vector<TilePosition> expected{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                                {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}};
       EXPECT_EQ(tiles, expected);
     }},
    {"CancelTwoTilesAwayStopsWhereItIs",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       c.actions->SetMovePath({{0, 0}, {20, 0}}, 5);
       w.Step(30);
       int called = 0;
       // After 30 frames the body is near x = 2.5, which may round to 2 or 3, so the cancel tile
       // is taken from the current tile rather than written as a constant. At two tiles away the
       // callback runs inside CancelPath, before another step.
       c.actions->CancelPath(c.actions->Position() + TilePosition(2, 0), [&] { ++called; });
       EXPECT_EQ(called, 1);
       EXPECT_FALSE(c.actions->IsMoving());
     }},
    {"CancelFiveTilesAwayWhileMovingGlides",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       c.actions->SetMovePath({{0, 0}, {0, 20}}, 5);
       w.Step(30);
       // The walk runs along Z and this tile lies 5 to the side in X, so arriving there proves
       // that the old path was dropped.
       const TilePosition final = c.actions->Position() + TilePosition(5, 0);
       int called = 0;
       c.actions->CancelPath(final, [&] { ++called; });
       EXPECT_TRUE(c.actions->IsMoving());
       EXPECT_EQ(called, 0);
       // Five tiles at speed 5 are about 60 frames; 90 leave room for the glide to finish.
       w.Step(90);
       EXPECT_EQ(called, 1);
       EXPECT_EQ(c.actions->Position(), final);
     }},
    {"CancelWhileStandingCallsAtOnce",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(3, 3);
       int called = 0;
       // The tile is 7 away, yet with no walk under way the character is not moved to it: the
       // callback runs at once and the tile stays (3, 3).
       c.actions->CancelPath({10, 3}, [&] { ++called; });
       EXPECT_EQ(called, 1);
       EXPECT_FALSE(c.actions->IsMoving());
       EXPECT_EQ(c.actions->Position(), TilePosition(3, 3));
     }},
    {"CancelTakesTheServersMapLocalTileOnANegativeOffsetMap",
     [](PathMovement& w) {
       // Map 3 is offset by (-200, 0): the server's tile (250, z) is the grid's (50, z).
       auto c = w.MakeCharacter(45, 10);
       // SetMapPosition takes grid coordinates while SetMovePath and CancelPath take server tiles,
       // so 45 here and 245 in the path below are the same column.
       c.actions->SetMapPosition({45, CharacterWorld::kGroundHeight, 10}, 3);
       c.actions->SetMovePath({{245, 10}, {245, 40}}, 5);
       w.Step(30);
       const TilePosition here = c.actions->Position();
       ASSERT_EQ(here.X, 45);
       int called = 0;
       // Server tile 246 becomes 46 on the grid, one tile from 45. Without the offset it would
       // look 201 tiles away and the character would glide.
       c.actions->CancelPath({246, here.Z}, [&] { ++called; });
       EXPECT_EQ(called, 1) << "one tile away: stops where it is";
       EXPECT_FALSE(c.actions->IsMoving());

       c.actions->SetMovePath({{245, here.Z}, {245, 40}}, 5);
       w.Step(30);
       const TilePosition final = c.actions->Position() + TilePosition(5, 0);
       // The wanted tile is in grid coordinates, so 200 is added to get the server's form: 50 is
       // sent as 250.
       c.actions->CancelPath(final + TilePosition(200, 0), [&] { ++called; });
       EXPECT_TRUE(c.actions->IsMoving());
       w.Step(90);
       // The counter is shared by both cancels: one call from the stop above and one from this
       // glide.
       EXPECT_EQ(called, 2);
       EXPECT_EQ(c.actions->Position(), final);
       EXPECT_NEAR(c.body->transform().position().x, 50, 0.01);
     }},
    {"ANewPathContinuesWithoutAJumpOrTheOldCallback",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       int oldEnded = 0;
       c.actions->SetMovePath({{0, 0}, {10, 0}}, 5);
       c.actions->SetOnTargetReached([&] { ++oldEnded; });
       w.Step(30);
       const engine::Vector3 before = c.body->transform().position();
       c.actions->SetMovePath({{0, 0}, {3, 0}, {3, 10}}, 5);
       // Replacing a path is not an arrival, so nothing may run here. The callback stays
       // registered, and its one call has come by the end of the new walk.
       EXPECT_EQ(oldEnded, 0);
       w.Step();
       const engine::Vector3 after = c.body->transform().position();
       // One frame at speed 5 covers about 0.083 tiles. A restart from the new path's first point
       // would jump back by about 2.5.
       EXPECT_LT(engine::Vector3::Distance(before, after), 0.2f);
       EXPECT_GT(after.x, before.x);  // on toward the compensated path's second point, (3, 0)
       w.Step(200);
       EXPECT_EQ(oldEnded, 1);  // the target callback belongs to the walk, not the mover: it ran once
       EXPECT_EQ(c.actions->Position(), TilePosition(3, 10));
     }},
    {"EmptyPathOrNoSpeedStops",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       c.actions->SetMovePath({{0, 0}, {10, 0}}, 5);
       // The path set just before gives the empty one a walk to stop.
       c.actions->SetMovePath({}, 5);
       EXPECT_FALSE(c.actions->IsMoving());
       c.actions->SetMovePath({{0, 0}, {10, 0}}, 0);
       EXPECT_FALSE(c.actions->IsMoving());
     }},
    {"AHostileSpeedOrTileIsLoggedAndStops",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       // Earlier rows write to the same log, so the count is taken as a baseline. The three bad
       // calls below must add one error each.
       const int errors = w.e.log().Count(engine::LogType::Error);
       c.actions->SetMovePath({{0, 0}, {10, 0}}, 5);
       c.actions->SetMovePath({{0, 0}, {10, 0}}, std::numeric_limits<float>::infinity());
       EXPECT_FALSE(c.actions->IsMoving());
       c.actions->SetMovePath({{0, 0}, {10, 0}}, std::numeric_limits<float>::quiet_NaN());
       c.actions->SetMovePath({{0, 0}, {std::numeric_limits<std::int32_t>::max(), 0}}, 5);
       EXPECT_FALSE(c.actions->IsMoving());
       EXPECT_EQ(w.e.log().Count(engine::LogType::Error), errors + 3);
       w.Step(3);
       EXPECT_EQ(c.actions->Position(), TilePosition(0, 0));
     }},
    {"PositionRoundsHalvesToEven",
     [](PathMovement& w) {
       auto c = w.MakeCharacter(0, 0);
       c.actions->SetMapPosition({2.5f, CharacterWorld::kGroundHeight, 0}, 0);
       EXPECT_EQ(c.actions->Position(), TilePosition(2, 0));
       // Both halves are needed: rounding halves up would give 3 and 4, rounding them down 2 and
       // 3, and only rounding to even gives 2 and 4.
       c.actions->SetMapPosition({3.5f, CharacterWorld::kGroundHeight, 0}, 0);
       EXPECT_EQ(c.actions->Position(), TilePosition(4, 0));
       EXPECT_EQ(c.actions->NextPosition(), TilePosition(4, 0));
     }},
    {"MapOffsetTurnsServerTilesIntoGridTiles",
     [](PathMovement& w) {
       EXPECT_EQ(CharacterActionsController::MapOffset(3), TilePosition(-200, 0));
       EXPECT_EQ(CharacterActionsController::MapOffset(0), TilePosition(0, 0));
       // Ids 9 and -1 give a zero offset, so they are valid arguments and not errors.
       EXPECT_EQ(CharacterActionsController::MapOffset(9), TilePosition(0, 0));
       EXPECT_EQ(CharacterActionsController::MapOffset(-1), TilePosition(0, 0));
       auto c = w.MakeCharacter(45, 10);
       c.actions->SetMapPosition({45, CharacterWorld::kGroundHeight, 10}, 3);
       // On the grid this is 45 to 50. At speed 50 it takes about 6 frames, well inside the 30
       // stepped.
       c.actions->SetMovePath({{245, 10}, {250, 10}}, 50);
       w.Step(30);
       EXPECT_EQ(c.actions->Position(), TilePosition(50, 10));
     }},
};

TEST_F(PathMovement, EdgeCasesOnTheGrid) {
  for (const MoveCase& k : kMoveCases) {
    SCOPED_TRACE(k.name);
    k.check(*this);
  }
}

TEST_F(PathMovement, GroundIsQueriedOncePerGridStepAtAnyFrameRate) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    auto c = MakeCharacter(2, 2);
    // The grid's counter runs on over both rates, so the queries of one walk are a difference.
    const std::uint64_t before = grid->HeightQueryCount();
    c.actions->SetMovePath({{2, 2}, {12, 2}, {20, 10}}, 6);
    int frames = 0;
    // The path is about 21.3 tiles long, or 3.6 seconds at speed 6: some 107 frames at 30 fps and
    // 427 at 120. Sampling per frame would therefore give two different counts.
    while (c.actions->IsMoving() && frames < 2000) {
      Step(1, fps);
      ++frames;
    }
    // 10 straight steps and 8 diagonal ones, each sampled once (the first at the walk's start).
    EXPECT_EQ(grid->HeightQueryCount() - before, 18u);
    EXPECT_EQ(c.actions->Position(), TilePosition(20, 10));
  }
}

TEST_F(PathMovement, ALocalPlayerWalkingTwoAndAHalfSecondsSaysSoTwice) {
  auto c = MakeCharacter(0, 0);
  players->local = c.entity.get();
  int moving = 0;
  c.entity->EventInstanceObserver()->Subscribe(
      EventType::PlayerIsMoving,
      EventAction<IEventData>([&](const std::shared_ptr<IEventData>&) { ++moving; }));
  c.actions->SetMovePath({{0, 0}, {0, 60}}, 4);
  // 150 frames are 2.5 seconds and 10 of the 60 tiles, so the walk is still under way when the
  // events are counted.
  Step(150);
  EXPECT_EQ(moving, 2);
  // The player list holds a raw pointer that does not keep the entity alive, so it is cleared
  // before the character goes out of scope.
  players->local = nullptr;
}

TEST_F(PathMovement, AClockSetBackCountsAsNoTimeAndDoesNotStall) {
  auto c = MakeCharacter(0, 0);
  c.actions->SetMovePath({{0, 0}, {30, 0}}, 6);
  Step(30);
  const float x = c.body->transform().position().x;
  clock.Advance(TimeSpan::FromTicks(-TimeSpan::TicksPerSecond * 3600));
  // This frame sees the clock an hour earlier. It must count as zero time, hence the exact
  // comparison of x.
  e.Frame();
  EXPECT_EQ(c.body->transform().position().x, x);
  // Half a second at speed 6 is 3 tiles. The walk must go on from the new clock reading and not
  // wait for the lost hour to pass again.
  Step(30);
  EXPECT_NEAR(c.body->transform().position().x, x + 3, 0.05);
}

TEST_F(PathMovement, MovementFeedsTheMountAndLeavesAMountedRiderToIt) {
  // Records what movement hands over and does not move its own transform, so the test can tell the
  // reported position from the mount's placement.
  struct Mount : engine::Component, IMountController {
    engine::Transform& MountTransform() override { return transform(); }
    void SetMoveVector(engine::Vector3 p, engine::Vector3 d, float s) override {
      last = p;
      direction = d;
      speed = s;
      ++calls;
    }
    engine::Vector3 last, direction;
    float speed = 0;
    int calls = 0;
  };
  struct Rider : engine::Component, ISimpleRider {
    varnhold::RiderState RiderState() const override { return state; }
    varnhold::RiderState state = varnhold::RiderState::Mounted;
  };
  auto c = MakeCharacter(0, 0, true, [](engine::SceneObject& body) { body.AddComponent<Rider>(); });
  auto& mountObject = e.CreateObject("Mount");
  mountObject.transform().SetPosition({0, CharacterWorld::kGroundHeight, 0});
  auto& mount = mountObject.AddComponent<Mount>();
  c.actions->MountController = &mount;
  EXPECT_EQ(c.actions->ActiveTransform(), &mountObject.transform());
  const engine::Vector3 bodyAt = c.body->transform().position();
  c.actions->SetMovePath({{0, 0}, {10, 0}}, 5);
  Step(30);
  // The mount is fed once per frame. After 30 frames at speed 5 the last position is at x = 2.5,
  // with the direction along X.
  EXPECT_EQ(mount.calls, 30);
  EXPECT_NEAR(mount.last.x, 2.5f, 0.05);
  EXPECT_NEAR(mount.direction.x, 1, 1e-3);
  EXPECT_EQ(mount.speed, 5);
  EXPECT_EQ(c.body->transform().position(), bodyAt);  // the mount carries the rider
}

}  // namespace
}  // namespace varnhold
