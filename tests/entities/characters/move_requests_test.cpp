#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "entities/characters/chase_world.h"
#include "entities/characters/move_target_entity.h"

namespace varnhold {
namespace {

class MoveRequests : public ChaseWorld {
 public:
  using ChaseWorld::e;
};

struct PathFoundCase {
  const char* name;
  std::int32_t mapId;
  std::vector<TilePosition> tiles;  // the character stands on (5, 5)
  std::optional<std::vector<TilePosition>> sent;
  int reached;  // how often the callback ran
  bool requestCleared;
};

class OnPathFoundTable : public MoveRequests, public ::testing::WithParamInterface<PathFoundCase> {};

TEST_P(OnPathFoundTable, SendsOrEnds) {
  const PathFoundCase& t = GetParam();
  CharacterActionsController& c = Player(5, 5);
  c.SetMapPosition({5, kGroundHeight, 5}, t.mapId);
  int reached = 0;
  c.SetOnTargetReached([&] { ++reached; });
  client->Sent.clear();
  c.OnPathFound(t.tiles);
  const auto sent = SentPaths();
  if (t.sent) {
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], *t.sent);
  } else {
    EXPECT_TRUE(sent.empty());
  }
  EXPECT_EQ(reached, t.reached);
  if (t.requestCleared) {
    c.OnMoveEnded();
    EXPECT_EQ(reached, t.reached) << "a stale callback ran at a later walk's end";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OnPathFoundTable,
    ::testing::Values(PathFoundCase{"OwnTileLast", 0, {{9, 5}, {5, 5}}, std::nullopt, 1, true},
                      PathFoundCase{"TwoEqualTiles", 0, {{7, 7}, {7, 7}}, std::nullopt, 1, true},
                      PathFoundCase{"DuplicatedLastTile",
                                    0,
                                    {{5, 5}, {8, 5}, {8, 5}},
                                    std::vector<TilePosition>{{5, 5}, {8, 5}},
                                    0,
                                    false},
                      PathFoundCase{"TooShort", 0, {{9, 9}}, std::nullopt, 0, true},
                      PathFoundCase{"Empty", 0, {}, std::nullopt, 0, false},
                      PathFoundCase{"NegativeOffsetMap",
                                    3,
                                    {{5, 5}, {9, 6}},
                                    std::vector<TilePosition>{{205, 5}, {209, 6}},
                                    0,
                                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveRequests, TapWalksThroughTheServerAndEndsWithTheCallback) {
  CharacterActionsController& c = Player(5, 5);
  int reached = 0;
  c.MoveToTarget(engine::Vector3{12.5f, kGroundHeight, 5.4f}, [&] { ++reached; });  // 12.5 rounds to even
  EXPECT_EQ(c.EndTilePosition(), TilePosition(12, 5));
  Step(2);
  const auto sent = SentPaths();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].front(), TilePosition(5, 5));
  EXPECT_EQ(sent[0].back(), TilePosition(12, 5));
  EXPECT_EQ(reached, 0);
  AnswerLastMove(c);
  Step(150);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(c.Position(), TilePosition(12, 5));
}

TEST_F(MoveRequests, TapOnAnotherMapThanTheLoadedOneIsIgnored) {
  CharacterActionsController& c = Player(5, 5);
  c.SetMapPosition({5, kGroundHeight, 5}, 1);
  c.MoveToTarget(engine::Vector3{9, kGroundHeight, 5}, [] {});
  Step(3);
  EXPECT_TRUE(SentPaths().empty());
  EXPECT_EQ(c.EndTilePosition(), TilePosition::NullValue);
}

TEST_F(MoveRequests, AnOverlappedRequestWithoutPathLeavesTheLatestOnesCallback) {
  CharacterActionsController& c = Player(5, 5);
  int first = 0, second = 0;
  c.MoveToTarget(
      TilePosition(9, 5), [&] { ++first; }, 0, false);
  c.MoveToTarget(
      TilePosition(5, 12), [&] { ++second; }, 0, false);
  Step(3);
  const auto sent = SentPaths();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].back(), TilePosition(5, 12));
  EXPECT_EQ(c.EndTilePosition(), TilePosition(5, 12));
  AnswerLastMove(c);
  Step(150);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(MoveRequests, NoPathClearsTheRequest) {
  CharacterActionsController& c = Player(5, 5);
  c.SetMapPosition({5, kGroundHeight, 5}, 1);  // a map whose grid is not loaded
  int reached = 0;
  c.MoveToTarget(
      TilePosition(9, 5), [&] { ++reached; }, 0, false);
  Step(3);
  EXPECT_TRUE(SentPaths().empty());
  EXPECT_EQ(c.EndTilePosition(), TilePosition::NullValue);
  c.OnMoveEnded();
  EXPECT_EQ(reached, 0);
}

TEST_F(MoveRequests, StopMoveSendsTheEmptyMessage) {
  Player(5, 5).SendStopMove();
  EXPECT_EQ(CountSent<ClientStopMoveEntityPacket>(), 1u);
}

struct RangeCase {
  TilePosition from, to;
  std::int32_t range;
  bool inRange, seen;
};

TEST_F(MoveRequests, RangesInHalfTilesAndLineOfSight) {
  const RangeCase cases[] = {
      {{10, 10}, {11, 11}, 4, true, true},   // attack range 4: diagonal neighbour, 8 <= 16
      {{10, 10}, {12, 10}, 4, true, true},   // two tiles along an axis, 16 <= 16
      {{10, 10}, {12, 11}, 4, false, true},  // 20 > 16
      {{10, 10}, {11, 10}, 2, true, true},   // walk range 2: next along an axis
      {{10, 10}, {11, 11}, 2, false, true},  // 8 > 4
      {{10, 10}, {10, 10}, 0, true, true},   // range 0: the own tile only
      {{10, 10}, {10, 11}, 0, false, true},
      {{kWallX - 2, 55}, {kWallX + 2, 55}, 10, true, false},  // in range behind the wall
      // Tiles at the edges of the 32-bit range are beyond every range.
      {{10, 10}, {1500000000, 10}, 4, false, false},
      {{10, 10}, {2147483647, 2147483647}, 2147483647, false, false},
      {{10, 10}, {-2147483647 - 1, 10}, 46341, false, false},
  };
  for (const RangeCase& t : cases) {
    CharacterActionsController& c = Player(t.from.X, t.from.Z);
    EXPECT_EQ(c.InProximity(t.to, t.range), t.inRange) << t.from.ToString() << " to " << t.to.ToString();
    EXPECT_EQ(c.HasLineOfSight(t.to), t.seen) << t.from.ToString() << " to " << t.to.ToString();
  }
}

TEST_F(MoveRequests, ChaseOfAStandingTargetStopsInRangeAndCallsBack) {
  CharacterActionsController& chaser = Player(5, 5);
  Made& target = Spawn<NpcEntity>(15, 5);
  int reached = 0;
  chaser.MoveToTargetEntity(
      target.entity.get(), [&] { ++reached; }, 2);
  Step(2);
  auto sent = SentPaths();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].back(), TilePosition(14, 5));  // the path stops within walk range 2
  AnswerLastMove(chaser);
  for (int i = 0; i < 300 && reached == 0; ++i) Step();
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(chaser.IsChasing());
  EXPECT_TRUE(chaser.InProximity(TilePosition(15, 5), 2));
  EXPECT_EQ(SentPaths().size(), 1u) << "a path is asked only when the goal changes";
}

TEST_F(MoveRequests, ChaseWithRangeZeroEndsOnlyOnTheTargetsTile) {
  CharacterActionsController& chaser = Player(5, 5);
  Made& target = Spawn<NpcEntity>(9, 5);
  int reached = 0;
  chaser.MoveToTargetEntity(
      target.entity.get(), [&] { ++reached; }, 0);
  Step(2);
  ASSERT_EQ(SentPaths().size(), 1u);
  EXPECT_EQ(SentPaths()[0].back(), TilePosition(9, 5));
  AnswerLastMove(chaser);
  for (int i = 0; i < 300 && reached == 0; ++i) {
    Step();
    if (reached == 0) {
      EXPECT_NE(chaser.Position(), TilePosition(9, 5));
    }
  }
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(chaser.Position(), TilePosition(9, 5));
}

TEST_F(MoveRequests, InterceptionGoalOfATargetWalkingAway) {
  Made& target = Spawn<PlayerEntity>(20, 5);
  target.actions->SetMovePath({{20, 5}, {40, 5}}, 5);
  Step();
  auto chase = MoveTargetEntityFactory::Create(target.entity.get());
  // Behind the target: the tile it is entering.
  EXPECT_EQ(chase->GetInterceptionPosition({5, 5}, 0), target.actions->NextPosition());
  // Ahead of it and seeing it: the target's tile as adopted, moved on only by a squared distance of 10.
  const TilePosition adopted = chase->PreviousTargetPosition;
  EXPECT_EQ(chase->GetInterceptionPosition({38, 5}, 0), adopted);
  struct Threshold {
    TilePosition moved;
    bool follows;
  };
  for (const Threshold& t : {Threshold{{3, 0}, false}, Threshold{{3, 1}, true}, Threshold{{4, 0}, true}}) {
    chase->PreviousTargetPosition = target.entity->Position() - t.moved;
    const TilePosition before = chase->PreviousTargetPosition;
    const TilePosition goal = chase->GetInterceptionPosition({38, 5}, 0);
    EXPECT_EQ(goal, t.follows ? target.entity->Position() : before) << t.moved.ToString();
  }
}

// The server never answers these chases, so the chaser stands where it is: a path is asked again only
// when the chase's goal changes, never while the chaser waits for the walk it sent (range 0: the paths
// end on the goals).
struct ChaseRequestCase {
  const char* name;
  std::vector<TilePosition> targetPath;  // the target stands on the first tile, walking at speed 2 when more
  TilePosition chaser;
  int frames;
  std::vector<TilePosition> goals;
  friend void PrintTo(const ChaseRequestCase& c, std::ostream* os) { *os << c.name; }
};

class ChaseRequests : public MoveRequests, public ::testing::WithParamInterface<ChaseRequestCase> {};

TEST_P(ChaseRequests, AskOnlyWhenTheGoalChanges) {
  const ChaseRequestCase& t = GetParam();
  Made& target = Spawn<NpcEntity>(t.targetPath[0].X, t.targetPath[0].Z);
  if (t.targetPath.size() > 1) target.actions->SetMovePath(t.targetPath, 2);
  Step();  // the target's walk has taken its first step, and knows the tile it walks to
  CharacterActionsController& chaser = Player(t.chaser.X, t.chaser.Z);
  chaser.MoveToTargetEntity(target.entity.get(), nullptr, 0);
  Step(t.frames);
  std::vector<TilePosition> goals;
  for (const auto& path : SentPaths()) goals.push_back(path.back());
  EXPECT_EQ(goals, t.goals);
  EXPECT_EQ(chaser.PathRequestCount(), t.goals.size());
  EXPECT_TRUE(chaser.IsChasing());
}

INSTANTIATE_TEST_SUITE_P(
    Goals, ChaseRequests,
    ::testing::Values(
        ChaseRequestCase{"StandingTarget", {{15, 5}}, {5, 5}, 60, {{15, 5}}},
        // From behind, the goal is the tile the target walks to, and moves on with the target's path.
        ChaseRequestCase{"WalkingAwayFromBehind", {{20, 5}, {22, 5}, {22, 15}}, {5, 5}, 90, {{22, 5}, {22, 15}}},
        // Ahead of the target and seeing it, the goal is the target's tile as last adopted: 3 tiles on
        // (1.9 s at speed 2) keep it, 4 tiles (2.3 s) move it, and so do 3 tiles and 1 on a diagonal
        // (2.5 s; the next move would be at (16, 7), 3.2 s).
        ChaseRequestCase{"AheadThreeTilesOn", {{10, 5}, {40, 5}}, {38, 5}, 114, {{10, 5}}},
        ChaseRequestCase{"AheadFourTilesOn", {{10, 5}, {40, 5}}, {38, 5}, 138, {{10, 5}, {14, 5}}},
        ChaseRequestCase{"AheadThreeAndOneTilesOn", {{10, 5}, {40, 15}}, {38, 14}, 150, {{10, 5}, {13, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveRequests, AGoalWithoutPathIsAskedAgainOnlyOnceTheTargetHasMoved) {
  // Both on a map whose grid is not loaded, where no path is found.
  Made& target = Spawn<NpcEntity>(15, 5);
  target.actions->SetMapPosition({15, kGroundHeight, 5}, 1);
  CharacterActionsController& chaser = Player(5, 5);
  chaser.SetMapPosition({5, kGroundHeight, 5}, 1);
  chaser.MoveToTargetEntity(target.entity.get(), nullptr, 0);
  Step(60);
  EXPECT_EQ(chaser.PathRequestCount(), 1u);
  EXPECT_TRUE(SentPaths().empty());
  target.actions->SetMapPosition({16, kGroundHeight, 5}, 1);
  Step(60);
  EXPECT_EQ(chaser.PathRequestCount(), 2u);
  EXPECT_TRUE(chaser.IsChasing());
}

TEST_F(MoveRequests, AVanishedTargetIsChasedToItsLastNextTile) {
  Made& target = Spawn<NpcEntity>(20, 5);
  target.actions->SetMovePath({{20, 5}, {30, 5}}, 5);
  Step();
  auto chase = MoveTargetEntityFactory::Create(target.entity.get());
  chase->GetInterceptionPosition({5, 5}, 0);
  const TilePosition last = chase->CachedNextPosition;
  directory->npcs.clear();
  EXPECT_EQ(chase->GetInterceptionPosition({5, 5}, 0), last);
  EXPECT_FALSE(chase->IsValidForTargetAction(last, 0, 100));
}

TEST_F(MoveRequests, ASecondChaseOrATapEndsTheFirst) {
  CharacterActionsController& chaser = Player(5, 5);
  Made& first = Spawn<NpcEntity>(15, 5);
  Made& second = Spawn<NpcEntity>(5, 15);
  int firstReached = 0, secondReached = 0;
  chaser.MoveToTargetEntity(
      first.entity.get(), [&] { ++firstReached; }, 2);
  Step(2);
  chaser.MoveToTargetEntity(
      second.entity.get(), [&] { ++secondReached; }, 2);
  Step(2);
  EXPECT_EQ(SentPaths().back().back(), TilePosition(5, 14));
  AnswerLastMove(chaser);
  for (int i = 0; i < 300 && secondReached == 0; ++i) Step();
  EXPECT_EQ(firstReached, 0);
  EXPECT_EQ(secondReached, 1);

  chaser.MoveToTargetEntity(
      first.entity.get(), [&] { ++firstReached; }, 2);
  Step(2);
  int tapped = 0;
  chaser.MoveToTarget(
      TilePosition(2, 2), [&] { ++tapped; }, 0, false);
  EXPECT_FALSE(chaser.IsChasing());
  Step(10);
  EXPECT_EQ(SentPaths().back().back(), TilePosition(2, 2));
  AnswerLastMove(chaser);
  for (int i = 0; i < 300 && tapped == 0; ++i) Step();
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(firstReached, 0);
}

TEST_F(MoveRequests, ChaseOfAnEntityThatIsNoCharacterIsLoggedAndChangesNothing) {
  CharacterActionsController& chaser = Player(5, 5);
  Made& target = Spawn<NpcEntity>(15, 5);
  chaser.MoveToTargetEntity(
      target.entity.get(), [] {}, 2);
  TestEntity other;
  chaser.MoveToTargetEntity(
      &other, [] {}, 2);
  EXPECT_TRUE(chaser.IsChasing());
  EXPECT_TRUE(e.log().Contains("neither a player nor an NPC"));
  EXPECT_THROW(MoveTargetEntityFactory::Create(nullptr), NotSupportedMoveTarget);
}

}  // namespace
}  // namespace varnhold
