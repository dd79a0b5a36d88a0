/*
 * Runs the grid runtime's loading routines and tile, height and roof queries in a real engine,
 * with assets and host replaced by in-memory fakes. Load fills a table of map configurations,
 * which LoadBundle needs to find a map's grid; tile queries then read the one grid held, while
 * height and roof queries cast against colliders. The fixture's Run drives a routine by ticking
 * the fake assets and then the engine, so load timing is counted in frames. Progress values,
 * loading texts and the log show how a load went.
 */
#include "world/grid_system_runtime.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "protocol/client/map_file_codec.h"

namespace varnhold {
namespace {

// Assets in memory; each load takes `frames` frames and reports half progress on the way.
class FakeAssets : public IGridAssetSource {
 public:
  std::shared_ptr<MapDataConfig> config;
  std::map<std::string, std::shared_ptr<JpsMapDataLink>> links;
  // Tests clear this list and expect it to stay empty when a repeated load should read nothing.
  std::vector<std::string> requested;
  // With 0 a grid load is finished before the call returns; with 2 it finishes on the second Tick.
  int frames = 0;
  std::vector<std::pair<std::function<void()>, int>> pending;
  // When set, grid loads stay open at 0 for the test to move and finish.
  bool hold = false;
  std::shared_ptr<ManualGridAssetLoad<JpsMapDataLink>> held;

  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string& address) override {
    requested.push_back(address);
    auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
    // The configuration is finished at once; frames and hold affect grid loads only.
    load->Finish(config);
    return load;
  }
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string& address) override {
    requested.push_back(address);
    auto load = std::make_shared<ManualGridAssetLoad<JpsMapDataLink>>();
    auto it = links.find(address);
    // An unknown address still finishes, but with a null asset, which is how a missing file is
    // played.
    auto asset = it == links.end() ? nullptr : it->second;
    // Takes precedence over frames: the load is neither finished nor queued, and held keeps the
    // latest one.
    if (hold) {
      held = load;
    } else if (frames == 0) {
      load->Finish(asset);
    } else {
      load->ReportProgress(0.5f);
      // The callback shares ownership of the load, so it can still finish if the caller has let go
      // of it.
      pending.emplace_back([load, asset] { load->Finish(asset); }, frames);
    }
    return load;
  }
  void Tick() {
    for (auto& [finish, left] : pending) {
      // Entries are not removed after firing. Their count goes on below zero, so the test for
      // exactly 0 finishes each load once.
      if (--left == 0) finish();
    }
  }
};

class FakeHost : public IGridSystemHost {
 public:
  std::vector<std::string> texts;
  int forceCompletes = 0;
  // Empty stands for no local player, which takes the distance rule out of IsMapReady.
  std::optional<TilePosition> player;
  bool update = false;
  void SetLoadingText(const std::string& text) override { texts.push_back(text); }
  bool HasAssetUpdate() const override { return update; }
  void ForceCompleteJobForDispose() override { ++forceCompletes; }
  std::optional<TilePosition> LocalPlayerTile() const override { return player; }
};

MapConfigAsset ConfigFile(std::int32_t mapId, const std::string& name, float water = 0, std::int32_t minX = 0) {
  MapConfigData c;
  c.MapId = mapId;
  c.MapName = name;
  c.WaterHeight = water;
  c.MinX = minX;
  c.MinZ = -3;
  c.Width = 4;
  // Encoded by the same codec family the grids use, so Load has real file bytes to decode rather
  // than a ready-made struct.
  return MapConfigAsset{MapFileCodec::WriteMapConfig(c), ""};
}

std::shared_ptr<JpsMapDataLink> GridLink(std::int32_t w, std::int32_t h, std::int32_t minX, std::int32_t minZ,
                                         std::vector<std::uint8_t> data) {
  // Sizes are written as given, without comparing them with data, so that tests can build files
  // that contradict themselves.
  JpsMapData g;
  g.Width = w;
  g.Height = h;
  g.MinX = minX;
  g.MinZ = minZ;
  g.Data = std::move(data);
  auto link = std::make_shared<JpsMapDataLink>();
  link->JpsFile = MapFileCodec::WriteGrid(g);
  return link;
}

std::string LinkAddress(const std::string& name) { return "Assets/Data/Maps/JpsData/" + name + "_Link.asset"; }

class GridSystemRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets->config = std::make_shared<MapDataConfig>();
    // Town comes first in the list but has id 1, and World comes second with id 0. A table filled
    // by list position instead of MapId would swap them.
    assets->config->MapConfigAssets = {ConfigFile(1, "Town", 6.5f), ConfigFile(0, "World", 2.0f, -200)};
    // Bytes run row by row from tile (10, 20), three to a row: tile (12, 21) is index 1 * 3 + 2 =
    // 5, the last byte.
    assets->links[LinkAddress("World")] = GridLink(3, 2, 10, 20, {128, 8 | 64 | 128, 16 | 4, 1, 0, 128 | 32});
    assets->links[LinkAddress("Town")] = GridLink(2, 2, 0, 0, {128, 128, 128, 128});
    runtime = &e.CreateObject("grid").AddComponent<GridSystemRuntime>();
    runtime->SetAssetSource(assets);
    runtime->SetHost(host);
    // Masks, not layer numbers: ground objects in the tests use layer 8 and roofs use layer 9 to
    // match.
    runtime->WalkableLayers = 1 << 8;
    runtime->RoofLayer = 1 << 9;
  }

  // Runs a loading routine to its end, a frame at a time.
  int Run(engine::Routine routine) {
    auto handle = runtime->StartRoutine(std::move(routine));
    int frames = 0;
    // The bound lets a routine that never ends fail the test's checks instead of hanging the run.
    while (handle.IsRunning() && frames < 100) {
      // Ticking first lets a load that finishes in this round be seen by the routine in the same
      // frame.
      assets->Tick();
      e.Frame();
      ++frames;
    }
    return frames;
  }

  engine::Engine e;
  std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  // Owned by the engine through the "grid" object, so it must not be used once a test has
  // destroyed that object.
  GridSystemRuntime* runtime = nullptr;
};

TEST_F(GridSystemRuntimeTest, TheCollisionTextReadsEveryPercentageInOneForm) {
  Run(runtime->Load());
  assets->hold = true;
  auto handle = runtime->StartRoutine(runtime->LoadBundle(0, true));
  e.Frame();
  ASSERT_NE(assets->held, nullptr);
  for (float p : {0.5f, 1.0f}) {
    assets->held->ReportProgress(p);
    // One frame per report, so that the routine reads 0.5 before it is replaced by 1.
    e.Frame();
  }
  assets->held->Finish(assets->links[LinkAddress("World")]);
  for (int i = 0; i < 10 && handle.IsRunning(); ++i) e.Frame();
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(host->texts, (std::vector<std::string>{"Map.. 0%", "Collision.. 0%", "Collision.. 50%", "Collision.. 100%"}));
}

TEST_F(GridSystemRuntimeTest, LoadStoresEveryConfigurationAtItsMapId) {
  EXPECT_EQ(runtime->LoadedMapId(), -1);
  Run(runtime->Load());
  EXPECT_TRUE(runtime->IsLoaded());
  EXPECT_EQ(runtime->ProgressInit, 1);
  ASSERT_EQ(runtime->MapTableLength(), 2u);
  EXPECT_EQ(*runtime->GetMapConfig(0)->MapName, "World");
  EXPECT_EQ(runtime->GetMapConfig(0)->MinX, -200);
  EXPECT_EQ(*runtime->GetMapConfig(1)->MapName, "Town");
  EXPECT_EQ(host->texts, std::vector<std::string>{"Map.. 0%"});
  std::int32_t x, z;
  runtime->GetNegativeOffset(0, x, z);
  EXPECT_EQ(x, -200);
  EXPECT_EQ(z, -3);
  // No configuration has id 5; the offset is then zero instead of being left unset.
  runtime->GetNegativeOffset(5, x, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(runtime->GetMapWidth(1), 4);
  const std::vector<TilePosition> path{{0, 0}, {5, 5}};
  // The map's minimum is added to each point: (5, 5) with (-200, -3) gives (-195, 2). The opposite
  // conversion must bring back the same path.
  EXPECT_EQ(runtime->ConvertMovePointsToNegative(path, 0), (std::vector<TilePosition>{{-200, -3}, {-195, 2}}));
  EXPECT_EQ(runtime->ConvertMovePointsToPositive(runtime->ConvertMovePointsToNegative(path, 0), 0), path);

  // Loaded already and no update pending: nothing is read again.
  assets->requested.clear();
  // Zeroed so that the check below proves the shortcut sets it to 1 again; otherwise a loading bar
  // would wait for a load that never starts.
  runtime->ProgressInit = 0;
  Run(runtime->Load());
  EXPECT_TRUE(assets->requested.empty());
  EXPECT_EQ(runtime->ProgressInit, 1);
}

TEST_F(GridSystemRuntimeTest, LoadSkipsIdsOutsideTheTableAndStopsAtAMalformedFile) {
  // A third entry, but with id 7: it is logged and dropped, and slot 2 stays empty because no
  // entry claims it.
  assets->config->MapConfigAssets.push_back(ConfigFile(7, "Far"));
  Run(runtime->Load());
  EXPECT_TRUE(runtime->IsLoaded());
  EXPECT_TRUE(e.log().Contains("MapId 7"));
  EXPECT_EQ(runtime->GetMapConfig(2), nullptr);

  // A new engine and component, so neither the earlier load nor its log lines can affect the
  // failing case.
  engine::Engine fresh;
  GridSystemRuntime& other = fresh.CreateObject("grid").AddComponent<GridSystemRuntime>();
  other.SetAssetSource(assets);
  // Placed after entries that are fine on their own, yet GetMapConfig(0) is null afterwards: one
  // malformed file leaves no configurations behind.
  assets->config->MapConfigAssets.push_back(MapConfigAsset{{0x12, 0x05, 0x41}, ""});  // length beyond the end
  auto h = other.StartRoutine(other.Load());
  fresh.RunFrames(3);
  EXPECT_FALSE(other.IsLoaded());
  EXPECT_EQ(other.GetMapConfig(0), nullptr);
  EXPECT_EQ(fresh.log().Count(engine::LogType::Error), 1);
}

TEST_F(GridSystemRuntimeTest, LoadBundleKeepsOneGridAndReportsProgress) {
  Run(runtime->Load());
  assets->frames = 2;
  Run(runtime->LoadBundle(0, true));
  EXPECT_EQ(runtime->Progress, 1);
  EXPECT_TRUE(runtime->IsGridLoaded(0));
  ASSERT_NE(runtime->GetGrid(0), nullptr);
  EXPECT_EQ(runtime->GetGrid(0)->Width, 3);
  EXPECT_NE(runtime->GetWalkabilityGrid(0), nullptr);
  // The fake reports 0.5 and then finishes, so the last text stays at 50% although Progress ends
  // at 1.
  EXPECT_EQ(host->texts.back(), "Collision.. 50%");

  Run(runtime->LoadBundle(1, false));
  EXPECT_TRUE(runtime->IsGridLoaded(1));
  // Loading map 1 drops both forms of map 0's grid, the raw one and the packed one.
  EXPECT_EQ(runtime->GetGrid(0), nullptr);
  EXPECT_EQ(runtime->GetWalkabilityGrid(0), nullptr);
  EXPECT_NE(runtime->GetGrid(1), nullptr);
  // Replacing a grid involves having running jobs completed through the host.
  EXPECT_GE(host->forceCompletes, 1);

  // The same map again: nothing is loaded, the grid stays, the progress still ends at 1.
  assets->requested.clear();
  runtime->Progress = 0;
  Run(runtime->LoadBundle(1, false));
  EXPECT_TRUE(assets->requested.empty());
  EXPECT_NE(runtime->GetGrid(1), nullptr);
  EXPECT_EQ(runtime->Progress, 1);
}

// The map-change bar reads the grid through the loading registry: it follows a grid load, the scene
// manager's resets reach the grid, and a grid that goes leaves the bar.
TEST_F(GridSystemRuntimeTest, TheMapChangeBarFollowsTheGridAndItsResetsReachIt) {
  auto& scenes = e.CreateObject("scenes").AddComponent<SceneManager>();
  Run(runtime->Load());
  EXPECT_FLOAT_EQ(scenes.FullLoadedFraction(), 0.05f / 2.1f);
  assets->frames = 3;
  auto handle = runtime->StartRoutine(runtime->LoadBundle(0, true));
  bool midway = false;
  for (int frames = 0; handle.IsRunning() && frames < 100; ++frames) {
    const float bar = scenes.LoadedFraction();
    // Needs one reading strictly between empty and the final value, which shows that the bar moves
    // during the load and does not just jump at its end.
    midway = midway || (bar > 0 && bar < 0.2f / 1.1f);
    assets->Tick();
    e.Frame();
  }
  EXPECT_TRUE(midway);
  EXPECT_FLOAT_EQ(scenes.LoadedFraction(), 0.2f / 1.1f);

  scenes.ResetProgress();
  EXPECT_EQ(runtime->Progress, 0);
  EXPECT_EQ(runtime->ProgressInit, 1);
  // Set back to 1 so the full reset has something to clear. The first reset leaves ProgressInit
  // alone; this one clears both.
  runtime->Progress = 1;
  scenes.ResetFullProgress();
  EXPECT_EQ(runtime->Progress, 0);
  EXPECT_EQ(runtime->ProgressInit, 0);

  // A value left at 1 would still show in the bar if the destroyed grid stayed registered.
  runtime->Progress = 1;
  e.Destroy(&runtime->object());
  e.Frame();
  EXPECT_FALSE(LoadingProgress::IsRegistered(LoadingProgress::GridSystemRuntime));
  EXPECT_FALSE(LoadingProgress::IsRegistered(LoadingProgress::GridSystemRuntimeInit));
  EXPECT_EQ(scenes.LoadedFraction(), 0.f);
}

TEST_F(GridSystemRuntimeTest, BadGridFilesAndUnknownMapsLeaveNoGrid) {
  Run(runtime->Load());
  // Each row breaks one thing. The negative size is the subtle one: -2 * -3 is 6 and there are 6
  // bytes, so comparing the product with the data length would let it through. The oversized grid
  // has all its bytes, so only a limit on size can reject it.
  struct Case {
    const char* name;
    std::shared_ptr<JpsMapDataLink> link;
  } cases[] = {
      {"empty file", std::make_shared<JpsMapDataLink>()},
      {"no asset", nullptr},
      {"zero width", GridLink(0, 2, 0, 0, {})},
      {"negative size", GridLink(-2, -3, 0, 0, {1, 2, 3, 4, 5, 6})},
      {"short data", GridLink(3, 3, 0, 0, {128, 128})},
      {"oversized", GridLink(100000, 1, 0, 0, std::vector<std::uint8_t>(100000, 128))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the message from an earlier row would satisfy the check for the current one.
    e.log().Clear();
    assets->links[LinkAddress("World")] = c.link;
    Run(runtime->LoadBundle(1, false));  // another map in between, so that map 0 loads anew
    Run(runtime->LoadBundle(0, false));
    EXPECT_TRUE(e.log().Contains("Failed to Load Assets/Data/Maps/JpsData/World_Link.asset"));
    EXPECT_EQ(runtime->GetGrid(0), nullptr);
    // A failed load still counts as loaded with Progress at 1, so whoever waits on it can go on;
    // the null grid is what tells the failure.
    EXPECT_TRUE(runtime->IsGridLoaded(0));
    EXPECT_EQ(runtime->Progress, 1);
  }
  e.log().Clear();
  Run(runtime->LoadBundle(42, false));
  EXPECT_TRUE(e.log().Contains("map id 42"));
  EXPECT_EQ(runtime->GetGrid(42), nullptr);
  EXPECT_EQ(runtime->Progress, 1);
  EXPECT_TRUE(runtime->IsGridLoaded(42));
}

TEST_F(GridSystemRuntimeTest, TileTypesFollowTheirPriorityAndReadBothCoordinates) {
  Run(runtime->Load());
  Run(runtime->LoadBundle(0, false));
  // Grid of map 0: 3 x 2 tiles from (10, 20).
  struct Case {
    // World coordinates, rounded to a tile before the lookup: 10.5 goes to 10 and 11.5 to 12,
    // because halves go to the even number.
    float x, z;
    TileType expected;
  } cases[] = {
      {10, 20, TileType::Walkable},          // byte 0 (128)
      {11, 20, TileType::SafeZone},          // 8 | 64 beats red wilderness
      {12, 20, TileType::BlackWilderness},   // 16 | 4 beats arena
      {10, 21, TileType::Walkable},          // collision only
      {12, 21, TileType::OrangeWilderness},  // the last byte
      {13, 20, TileType::Walkable},          // beyond the east edge, not row 21's first byte
      {9, 21, TileType::Walkable},           // beyond the west edge, not row 20's last byte
      {10.5f, 20, TileType::Walkable},       // rounds to 10
      {11.5f, 20, TileType::BlackWilderness},  // rounds to 12
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime->GetTileType({c.x, 0, c.z}, 0), c.expected) << c.x << "," << c.z;
  }
  EXPECT_EQ(runtime->GetTileType({11, 0, 20}, 1), TileType::Walkable);  // map 1 has no grid loaded now
  // NaN has no tile, so the answer is the same as outside the grid.
  EXPECT_EQ(runtime->GetTileType({NAN, 0, 20}, 0), TileType::Walkable);

  const NativeJpsMapData& grid = *runtime->GetGrid(0);
  EXPECT_TRUE(GridSystemRuntime::IsWalkable(grid, 10, 20));
  EXPECT_FALSE(GridSystemRuntime::IsWalkable(grid, 10, 21));
  // Outside the grid the two queries differ: GetTileType answers Walkable for (13, 20), while
  // IsWalkable says no.
  EXPECT_FALSE(GridSystemRuntime::IsWalkable(grid, 13, 20));
  EXPECT_FALSE(GridSystemRuntime::IsWalkable(grid, 9, 21));
}

TEST(GridSpace, WorldToTileRoundsHalvesToEven) {
  struct Case {
    float x;
    std::int32_t tile;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {0.49f, 0}, {7.51f, 8}};
  for (const Case& c : cases) {
    // The height of 9 plays no part; x and z are rounded alike, so -1.5 becomes -2 in both.
    EXPECT_EQ(GridSystemRuntime::WorldSpaceToGridSpace({c.x, 9, c.x}), TilePosition(c.tile, c.tile)) << c.x;
  }
  // Too large for a 32-bit tile coordinate, so the null tile comes back instead of a wrapped
  // number.
  EXPECT_EQ(GridSystemRuntime::WorldSpaceToGridSpace({1e12f, 0, 0}), TilePosition::NullValue);
}

TEST_F(GridSystemRuntimeTest, HeightsComeFromTheGroundCastAndTheWaterLine) {
  Run(runtime->Load());
  // Map 1 has water at 6.5, map 0 at 2.
  EXPECT_EQ(runtime->GetHeight(0, 0, 1), 6.5f);
  EXPECT_EQ(runtime->GetHeight(0, 0, 9), GridSystemRuntime::DEFAULT_WATERHEIGHT);
  // There is no ground yet, so y comes from the water line at 6.5, raised by 0.1. Map 9 has no
  // configuration and gets 0 on the next line.
  EXPECT_EQ(runtime->GridSpaceToWorldSpace({3, 4}, 1), engine::Vector3(3, 6.6f, 4));
  EXPECT_EQ(runtime->GridSpaceToWorldSpace({3, 4}, 9), engine::Vector3(3, 0, 4));

  // Ground whose top lies at 4.95: the cast box, 0.05 deep, stops with its centre at 5.
  engine::SceneObject& ground = e.CreateObject("ground");
  ground.layer = 8;
  ground.transform().SetPosition({0, 4.45f, 0});
  ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
  // The higher of the two wins: on map 1 the ground at 5 lies under water, giving 6.5 + 0.1 = 6.6,
  // while on map 0 the water is at 2 and the ground counts.
  EXPECT_NEAR(runtime->GetHeight(0, 0, 1), 6.6f, 1e-5f);
  EXPECT_NEAR(runtime->GetHeight(0, 0, 0), 5.0f, 1e-4f);
  EXPECT_NEAR(runtime->GridSpaceToWorldSpace({3, 4}, 0, 0.5f, 0.5f).y, 5.0f, 1e-4f);
  // The two offsets shift x and z within the tile, (3, 4) to (3.5, 4.5); the final flag leaves the
  // height at 0 although there is ground.
  EXPECT_EQ(runtime->GridSpaceToWorldSpace({3, 4}, 0, 0.5f, 0.5f, true), engine::Vector3(3.5f, 0, 4.5f));
  ground.layer = 2;  // not walkable ground
  EXPECT_EQ(runtime->GetHeight(0, 0, 0), 2.0f);
}

TEST_F(GridSystemRuntimeTest, MapReadinessNearThePlayerAndElsewhereByTheCast) {
  host->player = TilePosition(0, 0);
  // Ready by distance alone, with no ground present: 127 * 127 = 16129 is below 128 * 128 = 16384.
  EXPECT_TRUE(runtime->IsMapReady({127, 0}));
  EXPECT_TRUE(runtime->IsMapReady({-90, 90}));  // 16200 < 16384
  // Exactly 128 tiles away is no longer near, so the cast decides, and it finds nothing until the
  // box below is added.
  EXPECT_FALSE(runtime->IsMapReady({128, 0}));
  engine::SceneObject& ground = e.CreateObject("ground");
  ground.layer = 8;
  ground.transform().SetPosition({128.5f, 0, 0.5f});
  ground.AddComponent<engine::BoxCollider>();
  EXPECT_TRUE(runtime->IsMapReady({128, 0}));
  // Without a player even (0, 0) has to be confirmed by the cast, and no ground lies there.
  host->player.reset();
  EXPECT_FALSE(runtime->IsMapReady({0, 0}));
}

TEST_F(GridSystemRuntimeTest, InBuildingOnlyOnMapZeroUnderARoof) {
  engine::SceneObject& roof = e.CreateObject("roof");
  roof.layer = 9;
  // The underside is at 11.5, within 20 units of a point at height 0 but 31.5 above one at -20.
  // The roof reaches 3 units to each side, so x = 10 is clear of it.
  roof.transform().SetPosition({0, 12, 0});
  roof.AddComponent<engine::BoxCollider>().SetSize({6, 1, 6});
  EXPECT_TRUE(runtime->IsInBuilding({0, 0, 0}, 0));
  EXPECT_FALSE(runtime->IsInBuilding({0, 0, 0}, 1));
  EXPECT_FALSE(runtime->IsInBuilding({10, 0, 0}, 0));
  EXPECT_FALSE(runtime->IsInBuilding({0, -20, 0}, 0));  // the roof lies beyond the 20 units
}

TEST_F(GridSystemRuntimeTest, DestructionCompletesJobsAndReleasesTheGrid) {
  Run(runtime->Load());
  Run(runtime->LoadBundle(0, false));
  // Shares ownership of the packed grid, as a running job would. It is addressed from (0, 0), not
  // from the map's (10, 20).
  auto walk = runtime->GetWalkabilityGrid(0);
  // The loads above may already have completed jobs, so only the increase is checked.
  const int before = host->forceCompletes;
  e.DestroyImmediate(&runtime->object());
  EXPECT_EQ(host->forceCompletes, before + 1);
  // A job that held the packed grid still reads it.
  EXPECT_TRUE(walk->IsWalkable(0, 0));
}

}  // namespace
}  // namespace varnhold
