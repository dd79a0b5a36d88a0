/*
 * Checks how split scene names map to grid cells, how cells around a followed player are queued,
 * loaded and released, and how a manager drives several streamers for one map load. Tests advance
 * time by hand: CheckPositionTiles fills scenesToLoad, an engine frame starts loads from it, and
 * ReleasePass drops what is out of range, so the order of these calls matters in each scenario.
 * The player's positionSet flag gates both queueing and starting. Several tests switch collections
 * while it is false, so that the switch queues nothing and the later forced check starts from an
 * empty queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/asset_manager.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {
namespace {

// The local player as the streamer sees it: a plain object that the manager places.
class FakePlayer : public engine::Component, public IStreamingPlayer {
 public:
  // Tests flip this directly to hold streaming back or let it go; it starts true, so a test that
  // needs an empty queue after Switch must clear it first.
  bool positionSet = true;
  bool LocalPositionSet() const override { return positionSet; }
  void SetLocalPositionSet(bool value) override { positionSet = value; }
  engine::Transform* LocalPlayerActiveTransform() const override { return &transform(); }
  // Ignores the map id, stores the position unchecked and reports success. A bad position that got
  // this far would therefore show up in the transform, which the manager tests compare afterwards.
  bool SetLocalPlayerMapPosition(engine::Vector3 position, std::int32_t) override {
    transform().SetPosition(position);
    return true;
  }
  void SpawnLocalPlayer() override {}
  void FixLocalPlayerHeight() override {}
};

// Wraps a routine so that its end can be seen from outside: the flag is set after the nested
// routine has finished. The pointer is written through later, so the flag must outlive the
// routine.
engine::Routine Flagging(engine::Routine routine, bool* done) {
  co_yield routine;
  *done = true;
}

std::string SplitName(int x, int z) { return "Meadow_x" + std::to_string(x) + "_z" + std::to_string(z); }

class StreamerTest : public ::testing::Test {
 protected:
  // The player is registered under the IStreamingPlayer type, not under FakePlayer, so code that
  // asks for the interface finds it. The streamer gets its player reference before the closing
  // frame, so test bodies begin with a wired scene that has already been through one frame.
  StreamerTest() {
    auto& root = engine.CreateObject("Managers");
    root.AddComponent<MainThreadDispatcher>();
    settings = &root.AddComponent<SettingsManager>();
    auto& playerObject = engine.CreateObject("Player");
    player = &playerObject.AddComponent<FakePlayer>();
    engine.singletons().Set(typeid(IStreamingPlayer), engine::Ref<engine::Component>(player));
    auto& streamerObject = engine.CreateObject("Streamer");
    streamer = &streamerObject.AddComponent<Streamer>();
    streamer->player = engine::Ref<engine::SceneObject>(&playerObject);
    engine.Frame();
  }

  // A collection over the cells, each with a registered split scene of one root object.
  std::shared_ptr<SceneCollection> Collection(const std::vector<std::pair<int, int>>& cells,
                                              const std::string& path = "Assets/Scenes/Splits/",
                                              int loadFrames = 1) {
    auto collection = std::make_shared<SceneCollection>();
    collection->path = path;
    for (auto [x, z] : cells) {
      const std::string name = SplitName(x, z);
      collection->names.push_back(name);
      // A scene path is registered once per engine. A second collection with the same path and
      // cell reuses the first registration, including its loadFrames, so tests that need different
      // load times use different paths.
      if (!engine.assets().Knows(path + name)) {
        engine.assets().RegisterScene(
            path + name, path + name,
            [name](engine::Scene& scene) {
              // Deliberately away from the origin, so that a test can tell whether loading moved
              // the root to (0, 0, 0) or left it where the scene put it.
              scene.CreateObject(name + "_root").transform().SetPosition({5, 5, 5});
            },
            loadFrames);
      }
    }
    // Turns names into sceneSplits. Splits that a test pushes onto the collection afterwards
    // bypass both name parsing and scene registration.
    collection->BakeSplits();
    return collection;
  }

  // Runs a routine on the scheduler, so that its nested routines run too; the number of frames it took.
  int Run(engine::Routine routine, const std::function<void()>& eachFrame = {}) {
    // The flag lives in this frame and the wrapped routine writes to it. The limit of 1000 frames
    // turns a routine that hangs into a failed expectation instead of an endless loop.
    bool done = false;
    streamer->StartRoutine(Flagging(std::move(routine), &done));
    int frames = 0;
    while (!done && frames < 1000) {
      engine.Frame();
      // Called after the frame, including the one in which the routine ends, so a sampler also
      // sees the final state.
      if (eachFrame) eachFrame();
      ++frames;
    }
    EXPECT_TRUE(done);
    return frames;
  }

  // Accepts null, which takes the current collection away.
  void Switch(std::shared_ptr<SceneCollection> collection) {
    Run(streamer->LoadSceneCollection(std::move(collection)));
  }

  // Keeps the list's order, because tests check which cell is queued first as well as which cells
  // are present.
  std::vector<CellKey> Queued(const std::vector<SceneSplitPtr>& list) const {
    std::vector<CellKey> keys;
    for (const auto& s : list) keys.push_back(s->posInt);
    return keys;
  }

  engine::Engine engine;
  SettingsManager* settings = nullptr;
  FakePlayer* player = nullptr;
  Streamer* streamer = nullptr;
};

TEST(SceneCollectionNames, SceneNameToPos) {
  struct Case {
    std::string name;
    SceneCell cell;
  };
  // Further rules the cases pin down: a repeated axis takes its last value (x1 then x7 gives 7),
  // empty parts and unknown letters are skipped, doubled axis letters count as one, text that is
  // no number leaves 0, and everything from the first dot on is dropped, so "x4.z9_z1" yields x 4
  // and z 0.
  const std::vector<Case> cases = {
      {"Meadow_x-2_y0_z15.unity", {-2, 0, 15}},
      {"x3_z4", {0, 0, 4}},  // the part before the first "_" is the prefix
      {"Meadow_x1_x7_z2", {7, 0, 2}},
      {"Meadow__x1__z-3", {1, 0, -3}},
      {"Meadow_q9_x2", {2, 0, 0}},
      {"Meadow", {0, 0, 0}},
      {"Meadow_xx5_zab", {5, 0, 0}},
      {"Meadow_x4.z9_z1", {4, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SceneCollection::SceneNameToPos(c.name), c.cell) << c.name;
  }
  // Without any "_" there is no prefix to skip, so the whole name is read as a part and x becomes
  // 3.
  EXPECT_EQ(SceneCollection::SceneNameToPos("x3"), (SceneCell{3, 0, 0}));
}

TEST(SceneCollectionNames, BakeSplitsKeepsOrder) {
  SceneCollection c;
  c.names = {"M_x1_z2", "M_x-1_z0"};
  c.BakeSplits();
  ASSERT_EQ(c.sceneSplits.size(), 2u);
  EXPECT_EQ(c.sceneSplits[1].ToString(), "M_x-1_z0");
  EXPECT_EQ(c.sceneSplits[1].PosX, -1);
  EXPECT_EQ(c.sceneSplits[0].PosZ, 2);
}

TEST(IntArrayComparerTest, EqualityAndWrappingHash) {
  IntArrayComparer comparer;
  EXPECT_TRUE(comparer.Equals({1, 2, 3}, {1, 2, 3}));
  EXPECT_FALSE(comparer.Equals({1, 2, 3}, {3, 2, 1}));
  // The hash starts at 17 and, for each element, multiplies by 23 and adds it. For {1, 2, 3} that
  // runs 17, 392, 9018, 207417.
  EXPECT_EQ(comparer.GetHashCode({0, 0, 0}), 17 * 23 * 23 * 23);
  EXPECT_EQ(comparer.GetHashCode({1, 2, 3}), ((17 * 23 + 1) * 23 + 2) * 23 + 3);
  // Wraps as signed 32-bit arithmetic does.
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  // Worked out in unsigned arithmetic, because signed overflow is undefined in C++; the cast back
  // at the end gives the wrapped signed value.
  std::uint32_t expected = 17;
  for (std::int32_t e : {big, big, big}) expected = expected * 23u + static_cast<std::uint32_t>(e);
  EXPECT_EQ(comparer.GetHashCode({big, big, big}), static_cast<std::int32_t>(expected));
}

TEST_F(StreamerTest, CellTable) {
  auto collection = std::make_shared<SceneCollection>();
  // Size 0 means the axis is not split, so the height of 50 below still lands in cell 0.
  collection->ySize = 0;
  streamer->sceneCollection = collection;
  // Cells are floored, not truncated: with a size of 10, -0.1 belongs to cell -1 and -10.5 to cell
  // -2, while exactly -10 is still in cell -1. Truncation would merge the cells on both sides of
  // zero.
  EXPECT_EQ(streamer->CellOf({-0.1f, 50, 0}), (CellKey{-1, 0, 0}));
  EXPECT_EQ(streamer->CellOf({10, 0, 19.9f}), (CellKey{1, 0, 1}));
  EXPECT_EQ(streamer->CellOf({-10, 0, -10.5f}), (CellKey{-1, 0, -2}));
}

TEST_F(StreamerTest, PositionsNoCellHoldsHaveNoCell) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto collection = std::make_shared<SceneCollection>();
  collection->xSize = 1;
  collection->ySize = 0;
  // A negative size reverses the axis. That makes the limits uneven: z = -2^31 becomes +2^31,
  // which no longer fits in a signed 32-bit cell number, although x = -2^31 does fit.
  collection->zSize = -1;
  streamer->sceneCollection = collection;
  for (engine::Vector3 p : std::vector<engine::Vector3>{{kNan, 0, 0},
                                                        {0, 0, kNan},
                                                        {kInf, 0, 0},
                                                        {-kInf, 0, 0},
                                                        {0, 0, kInf},
                                                        {2147483648.0f, 0, 0},  // the float of the largest tile
                                                        {-2147483904.0f, 0, 0},
                                                        {0, 0, -2147483648.0f},  // 2^31 once the axis turns
                                                        {1e30f, 0, 0}}) {
    EXPECT_FALSE(streamer->CellOf(p).has_value()) << p.x << ", " << p.z;
  }
  // The edges that fit, and an axis that is not split, which has cell 0 whatever it is given.
  EXPECT_EQ(streamer->CellOf({-2147483648.0f, kNan, 2147483520.0f}), (CellKey{INT32_MIN, 0, -2147483520}));
  // 2147483520 is the largest float below 2^31; neighbouring floats there are 128 apart.
  EXPECT_EQ(streamer->CellOf({2147483520.0f, kInf, 0}), (CellKey{2147483520, 0, 0}));
  collection->xSize = 10;
  // The quotient is 214748364.8, but floats of that magnitude are 16 apart, so it rounds to
  // 214748368. The expected cell is the float result, not the exact one.
  EXPECT_EQ(streamer->CellOf({2147483648.0f, 0, 0}), (CellKey{214748368, 0, 0}));
}

TEST_F(StreamerTest, AFollowedPositionWithoutACellKeepsTheCellsAndIsLoggedOnce) {
  Switch(Collection({{0, 0}, {1, 0}}));
  player->transform().SetPosition({1, 0, 1});
  ASSERT_TRUE(streamer->CheckPositionTiles(true));
  const CellKey before{streamer->xPos, streamer->yPos, streamer->zPos};
  const std::size_t loaded = streamer->loadedScenes.size();
  // Errors are counted relative to this point, so anything logged during setup does not matter.
  const int errors = engine.log().Count(engine::LogType::Error);
  for (engine::Vector3 p : std::vector<engine::Vector3>{{std::numeric_limits<float>::quiet_NaN(), 0, 0},
                                                        {0, 0, std::numeric_limits<float>::infinity()},
                                                        {3e38f, 0, 0}}) {
    player->transform().SetPosition(p);
    // Even a forced check returns false when the position has no cell. Three stray positions with
    // two checks each make six calls, yet the count below rises by one.
    EXPECT_FALSE(streamer->CheckPositionTiles(true));
    EXPECT_FALSE(streamer->CheckPositionTiles(false));
  }
  EXPECT_EQ((CellKey{streamer->xPos, streamer->yPos, streamer->zPos}), before);
  EXPECT_EQ(streamer->loadedScenes.size(), loaded);
  EXPECT_EQ(engine.log().Count(engine::LogType::Error), errors + 1);
  EXPECT_TRUE(engine.log().Contains("outside its cell grid"));
  // Back on the grid, it streams again, and a later stray position is logged again.
  player->transform().SetPosition({11, 0, 1});
  // Unforced, yet it returns true because the cell changed from 0 to 1. This good check also
  // rearms the error message, which the second stray position then shows.
  EXPECT_TRUE(streamer->CheckPositionTiles(false));
  EXPECT_EQ(streamer->xPos, 1);
  player->transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  EXPECT_FALSE(streamer->CheckPositionTiles(false));
  EXPECT_EQ(engine.log().Count(engine::LogType::Error), errors + 2);
}

TEST_F(StreamerTest, LoadingPassTriesCurrentCellFirstInRange) {
  std::vector<std::pair<int, int>> cells;
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z) cells.emplace_back(x, z);
  auto collection = Collection(cells);
  // Splits on three heights: loadingRange.y 3 spans y -3..3 with ySize 10.
  collection->sceneSplits.push_back({"Meadow_x0_y3_z0", 0, 3, 0});
  collection->sceneSplits.push_back({"Meadow_x0_y4_z0", 0, 4, 0});
  player->positionSet = false;
  Switch(collection);
  player->positionSet = true;
  player->transform().SetPosition({1, 1, 1});
  ASSERT_TRUE(streamer->CheckPositionTiles(true));
  // 3 x 7 x 3 keys tried; the ones with a split in the x-z range 1 plus the y = 3 one.
  const auto queued = Queued(streamer->scenesToLoad);
  // Nine cells from the 3 x 3 block at height 0, plus the split at y = 3. The player's own cell
  // comes first; the others follow from the low corner, with z advancing before x.
  ASSERT_EQ(queued.size(), 10u);
  EXPECT_EQ(queued[0], (CellKey{0, 0, 0}));
  EXPECT_EQ(queued[1], (CellKey{-1, 0, -1}));
  EXPECT_EQ(queued[2], (CellKey{-1, 0, 0}));
  EXPECT_EQ(streamer->SceneCountToLoad, 10);
  EXPECT_EQ(std::count(queued.begin(), queued.end(), CellKey{0, 3, 0}), 1);
  EXPECT_EQ(std::count(queued.begin(), queued.end(), CellKey{0, 4, 0}), 0);
  // An unchanged cell is not checked again unless forced, and a forced check queues only new cells.
  EXPECT_FALSE(streamer->CheckPositionTiles(false));
  settings->CellDistance = 2;
  ASSERT_TRUE(streamer->CheckPositionTiles(true));
  // Distance 2 covers 5 x 5 = 25 cells, of which 9 are already queued, leaving 16 new ones. The y
  // = 3 split is not queued a second time.
  EXPECT_EQ(streamer->scenesToLoad.size(), 10u + 16u);
}

TEST_F(StreamerTest, RingModeSkipsTheInnerBox) {
  std::vector<std::pair<int, int>> cells;
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 2; ++z) cells.emplace_back(x, z);
  player->positionSet = false;
  Switch(Collection(cells));
  player->positionSet = true;
  // With the inner box on, the player's own cell lies inside it, so the rule that puts that cell
  // first no longer applies and the queue opens with the corner (-2, 0, -2).
  streamer->useLoadingRangeMin = true;
  streamer->loadingRangeMin = {1, 3, 1};
  settings->CellDistance = 2;
  streamer->CheckPositionTiles(true);
  const auto queued = Queued(streamer->scenesToLoad);
  EXPECT_EQ(queued.size(), 16u);  // the 5 x 5 block without its 3 x 3 centre
  EXPECT_EQ(std::count(queued.begin(), queued.end(), CellKey{0, 0, 0}), 0);
  EXPECT_EQ(queued.front(), (CellKey{-2, 0, -2}));
}

TEST_F(StreamerTest, NothingQueuedOrStartedWithoutPosition) {
  player->positionSet = false;
  Switch(Collection({{0, 0}}));
  streamer->CheckPositionTiles(true);
  EXPECT_TRUE(streamer->scenesToLoad.empty());
  player->positionSet = true;
  streamer->CheckPositionTiles(true);
  // Cleared between queueing and the frame: the waiting split stays in scenesToLoad and no load
  // starts, so the flag is looked at again when loads start.
  player->positionSet = false;
  engine.Frame();
  EXPECT_EQ(streamer->scenesToLoad.size(), 1u);
  EXPECT_TRUE(streamer->scenesLoading.empty());
}

TEST_F(StreamerTest, LoadsPlaceRootAtOriginAndRunningLoadsAreNeverReleased) {
  player->positionSet = false;
  // 300 frames keep the load running while the player moves away; the later wait allows 400 so
  // that it can finish.
  Switch(Collection({{0, 0}}, "Assets/Scenes/Splits/", 300));
  player->positionSet = true;
  streamer->CheckPositionTiles(true);
  engine.Frame();
  ASSERT_EQ(streamer->scenesLoading.size(), 1u);
  // Far away while the load runs: the release pass leaves it alone.
  player->transform().SetPosition({500, 0, 500});
  streamer->CheckPositionTiles(false);
  streamer->ReleasePass();
  // A split counts in loadedScenes while its load is still running, so membership here does not
  // mean that its scene object exists.
  EXPECT_EQ(streamer->loadedScenes.size(), 1u);
  ASSERT_TRUE(engine.RunUntil([&] { return streamer->scenesLoading.empty(); }, 400));
  const auto split = streamer->scenesArray.at({0, 0, 0});
  ASSERT_TRUE(split->sceneGo);
  EXPECT_EQ(split->sceneGo->transform().position(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(streamer->SceneCountToLoad, 0);
  // The same pass that spared the running load now releases it, since the load has ended and cell
  // 50 is far from cell 0. Both the loaded mark and the scene handle are cleared.
  streamer->ReleasePass();
  EXPECT_TRUE(streamer->loadedScenes.empty());
  EXPECT_FALSE(split->loaded);
  EXPECT_FALSE(split->SceneHandle);
}

TEST_F(StreamerTest, FailedLoadLeavesTheCountsAndMayRetry) {
  auto collection = Collection({{0, 0}});
  player->positionSet = false;
  Switch(collection);
  engine.scenes().SetFailing("Assets/Scenes/Splits/" + SplitName(0, 0), true);
  player->positionSet = true;
  streamer->CheckPositionTiles(true);
  ASSERT_TRUE(engine.RunUntil([&] { return streamer->IsFinished(); }, 60));
  EXPECT_EQ(streamer->SceneCountToLoad, 0);
  // The failed split must leave loadedScenes, or the next check would take the cell as handled and
  // skip it.
  EXPECT_TRUE(streamer->loadedScenes.empty());
  EXPECT_FALSE(streamer->scenesArray.at({0, 0, 0})->loaded);
  EXPECT_TRUE(engine.log().Contains("failed to load"));
  engine.scenes().SetFailing("Assets/Scenes/Splits/" + SplitName(0, 0), false);
  // Forced, because the player has not changed cell and an unforced check would do nothing.
  streamer->CheckPositionTiles(true);
  ASSERT_TRUE(engine.RunUntil([&] { return streamer->IsFinished(); }, 60));
  EXPECT_TRUE(streamer->scenesArray.at({0, 0, 0})->sceneGo);
}

TEST_F(StreamerTest, NamesReachingOutsideTheFolderAreRefused) {
  auto collection = Collection({});
  // Added after baking so that the name reaches the loader untouched. Joined to the collection's
  // path, the leading "../" would climb out of the splits folder.
  collection->sceneSplits.push_back({"../Secret_x0_z0", 0, 0, 0});
  player->positionSet = false;
  Switch(collection);
  player->positionSet = true;
  streamer->CheckPositionTiles(true);
  engine.Frame();
  // A refused name must not stay pending, or a map load waiting for the streamer to finish would
  // hang.
  EXPECT_TRUE(streamer->IsFinished());
  EXPECT_TRUE(engine.log().Contains("Refused split scene name '../Secret_x0_z0'"));
}

TEST_F(StreamerTest, SameCollectionKeepsScenesAndMissingOneIsLogged) {
  auto collection = Collection({{0, 0}});
  player->positionSet = false;
  Switch(collection);
  player->positionSet = true;
  streamer->CheckPositionTiles(true);
  ASSERT_TRUE(engine.RunUntil([&] { return streamer->IsFinished(); }, 60));
  auto split = streamer->scenesArray.at({0, 0, 0});
  // Switching to the collection already in use must not unload anything: the split fetched before
  // the switch keeps its scene object.
  Switch(collection);
  EXPECT_TRUE(split->sceneGo);
  EXPECT_EQ(streamer->loadedScenes.size(), 1u);
  EXPECT_FALSE(engine.log().Contains("No scene collection in streamer"));
  Switch(nullptr);
  EXPECT_TRUE(engine.log().Contains("No scene collection in streamer"));
  EXPECT_TRUE(streamer->scenesArray.empty());
}

// Adds a manager over three streamers: the major one is the base fixture's, while the minor and
// zone ones sit on the manager's own object. The follow transforms are updated after a frame, so
// that all three track the player before a test starts.
class StreamerManagerTest : public StreamerTest {
 protected:
  StreamerManagerTest() {
    auto& object = engine.CreateObject("Streaming");
    manager = &object.AddComponent<StreamerManager>();
    manager->MajorStreamer = engine::Ref<Streamer>(streamer);
    manager->MinorStreamer = engine::Ref<Streamer>(&object.AddComponent<Streamer>());
    manager->ZoneStreamer = engine::Ref<Streamer>(&object.AddComponent<Streamer>());
    engine.Frame();
    manager->UpdateStreamersFollowTransform();
  }
  StreamerManager* manager = nullptr;
};

TEST_F(StreamerManagerTest, NoSplitNearMeansFullProgressAtOnce) {
  player->positionSet = false;
  // The target lies in cell (0, 0) and the lone split in (9, 9), out of range. With nothing to
  // load, progress must still reach 1 instead of waiting for a first load.
  const int frames = Run(manager->LoadSceneCollections(Collection({{9, 9}}), nullptr, nullptr, {1, 0, 1}, 0));
  EXPECT_LE(frames, 8);
  EXPECT_TRUE(player->positionSet);
  EXPECT_EQ(manager->Progress, 1.f);
  EXPECT_EQ(manager->State, StreamerState::Idle);
}

TEST_F(StreamerManagerTest, AServerPositionNoCellHoldsLeavesTheBodyWhereItWasAndTheMapStillStreams) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto major = Collection({{0, 0}, {1, 0}});
  major->xSize = 1;  // the largest tile, 2^31 - 1, lies beyond the cells of a one-unit grid
  major->zSize = 1;
  // With one-unit cells this is cell (1, 0, 0), which the streamer must still report after each
  // refused position.
  player->transform().SetPosition({1, 0, 0});
  int errors = engine.log().Count(engine::LogType::Error);
  for (engine::Vector3 p : std::vector<engine::Vector3>{{kNan, 0, 0},
                                                        {0, kNan, 0},
                                                        {0, 0, kInf},
                                                        {-kInf, 0, 0},
                                                        {2147483648.0f, 0, 5},
                                                        {0, 0, -1e30f}}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
    player->positionSet = false;
    Run(manager->LoadSceneCollections(major, nullptr, nullptr, p, 3));
    EXPECT_EQ(player->transform().position(), (engine::Vector3{1, 0, 0}));
    // Set even though the position was refused; otherwise streaming would stay blocked by the flag
    // and the map would not load around the old place.
    EXPECT_TRUE(player->positionSet);
    EXPECT_EQ(manager->State, StreamerState::Idle);
    EXPECT_FLOAT_EQ(manager->Progress, 1.f);
    EXPECT_EQ((CellKey{streamer->xPos, streamer->yPos, streamer->zPos}), (CellKey{1, 0, 0}));
    EXPECT_TRUE(engine.log().Contains("Map 3 position"));
    // Contains also matches entries from earlier passes, so this count is what proves that each
    // refused position logs exactly one error.
    EXPECT_EQ(engine.log().Count(engine::LogType::Error), ++errors);
  }
  // A position inside the grid still moves the body.
  Run(manager->LoadSceneCollections(major, nullptr, nullptr, {0, 0, 0}, 3));
  EXPECT_EQ(player->transform().position(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(engine.log().Count(engine::LogType::Error), errors);
}

TEST_F(StreamerManagerTest, TheMapTextReadsOneFormAsItCounts) {
  auto& scenes = engine.CreateObject("Scenes").AddComponent<SceneManager>();
  auto major = Collection({{0, 0}}, "Splits/", 2);
  auto minor = Collection({{1, 0}}, "Objects/", 8);
  std::vector<std::string> texts;
  // Stores a text only when it differs from the last one, so the list shows the sequence of
  // changes however many frames each text lasts.
  auto note = [&] {
    if (texts.empty() || texts.back() != scenes.LoadingText) texts.push_back(scenes.LoadingText);
  };
  bool done = false;
  streamer->StartRoutine(Flagging(manager->LoadSceneCollections(major, minor, nullptr, {1, 0, 1}, 0), &done));
  // Sampled before the first frame, which Run's callback cannot do; the text must already read 0%
  // at this point.
  note();
  for (int frames = 0; !done && frames < 100; ++frames) {
    engine.Frame();
    note();
  }
  EXPECT_TRUE(done);
  // One split in each of two collections makes two loads. They take 2 and 8 frames, so one
  // finishes well before the other and the 50% step becomes visible.
  EXPECT_EQ(texts, (std::vector<std::string>{"Loading Map 0%", "Loading Map 50%", "Loading Map 100%"}));
}

TEST_F(StreamerManagerTest, ProgressCountsLoadsAndPlacesThePlayer) {
  player->positionSet = false;
  std::vector<float> seen;
  // Position (12, 0, 3) is in cell (1, 0, 0), and a range of 1 reaches all three major splits and
  // the minor one at (1, 1), four loads in total.
  Run(manager->LoadSceneCollections(Collection({{0, 0}, {1, 0}, {0, 1}}, "Splits/", 5),
                                    Collection({{1, 1}}, "Objects/", 5), nullptr, {12, 0, 3}, 4),
      [&] { seen.push_back(manager->Progress); });
  EXPECT_EQ(player->transform().position(), (engine::Vector3{12, 0, 3}));
  EXPECT_FLOAT_EQ(manager->Progress, 1.f);
  // Progress may pause but must not fall back, even though two streamers contribute to it.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.front(), 1.f);
  ASSERT_EQ(manager->MajorStreamer->scenesArray.size(), 3u);
  ASSERT_EQ(manager->MinorStreamer->scenesArray.size(), 1u);
  EXPECT_TRUE(manager->MajorStreamer->scenesArray.at({1, 0, 0})->sceneGo);
  EXPECT_TRUE(manager->MinorStreamer->scenesArray.at({1, 0, 1})->sceneGo);
  // Everything is loaded by now, so waiting for readiness must end within one frame.
  EXPECT_LE(Run(manager->WaitUntilIsReady()), 1);
}

}  // namespace
}  // namespace varnhold
