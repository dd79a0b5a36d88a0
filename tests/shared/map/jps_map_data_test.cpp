/*
 * Pins the walkability grid of a map and the native copy that path jobs read. ToNative checks the
 * data length against the size before it copies the bytes. Lookups are relative to the grid's
 * corner and treat tiles outside as not walkable. Disposing one holder leaves the others readable,
 * so a job can finish after the map has changed.
 */
#include "shared/map/jps_map_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace varnhold {
namespace {

// A 3 x 2 grid from (-1, 5): walkable tiles carry the top flag.
JpsMapData SmallGrid() {
  JpsMapData grid;
  // Rows follow z and x runs fastest, so tile (0, 6) is at (6 - 5) x 3 + (0 + 1) = 4, which holds
  // 0x81.
  grid.Data = std::vector<std::uint8_t>{0x80, 0x01, 0x88, 0x00, 0x81, 0x80};
  grid.Width = 3;
  grid.Height = 2;
  grid.MinX = -1;
  grid.MinZ = 5;
  return grid;
}

TEST(JpsMapDataTest, ToNativeCopiesAndIndexesRowAfterRow) {
  JpsMapData grid = SmallGrid();
  NativeJpsMapData native = grid.ToNative();
  (*grid.Data)[0] = 0;  // a copy: later changes to the record do not reach the job's grid
  ASSERT_TRUE(native.IsCreated());
  EXPECT_EQ(native.Width, 3);
  EXPECT_EQ(native.Height, 2);
  EXPECT_EQ(native.MinX, -1);
  EXPECT_EQ(native.MinZ, 5);

  struct Case {
    TilePosition tile;
    std::optional<std::uint8_t> flags;
    bool walkable;
  };
  // Each axis has its own bounds: (2, 5) would otherwise compute to offset 3 and read tile (-1,
  // 6). Flags of 0 are an answer, nullopt means outside the grid.
  const Case cases[] = {
      {{-1, 5}, 0x80, true},
      {{0, 5}, 0x01, false},
      {{1, 5}, 0x88, true},
      {{-1, 6}, 0x00, false},
      {{0, 6}, 0x81, true},
      {{1, 6}, 0x80, true},
      {{2, 5}, std::nullopt, false},
      {{-2, 5}, std::nullopt, false},
      {{0, 4}, std::nullopt, false},
      {{0, 7}, std::nullopt, false},
      {TilePosition::NullValue, std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(native.TryGetTileFlags(c.tile), c.flags) << c.tile.ToString();
    EXPECT_EQ(native.IsWalkable(c.tile), c.walkable) << c.tile.ToString();
  }
}

TEST(JpsMapDataTest, SizeMustMatchData) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> data;
    std::int32_t width, height;
    bool consistent;
  };
  // Missing data counts as length 0. Since -3 x -2 is 6, comparing the product alone would accept
  // negative sizes.
  const Case cases[] = {
      {"exact", std::vector<std::uint8_t>(6), 3, 2, true},
      {"short", std::vector<std::uint8_t>(5), 3, 2, false},
      {"long", std::vector<std::uint8_t>(7), 3, 2, false},
      {"no data, no tiles", std::nullopt, 0, 0, true},
      {"no data", std::nullopt, 3, 2, false},
      {"negative width", std::vector<std::uint8_t>(6), -3, -2, false},
      // The product does not wrap: 65536 x 65536 is 2^32, not 0.
      {"wrapping product", std::vector<std::uint8_t>(), 65536, 65536, false},
  };
  for (const Case& c : cases) {
    engine::CurrentLog().Clear();
    JpsMapData grid;
    grid.Data = c.data;
    grid.Width = c.width;
    grid.Height = c.height;
    EXPECT_EQ(grid.HasConsistentSize(), c.consistent) << c.name;
    // A mismatch logs one error and gives an uncreated grid that can still be asked.
    NativeJpsMapData native = grid.ToNative();
    EXPECT_EQ(native.IsCreated(), c.consistent) << c.name;
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), c.consistent ? 0 : 1) << c.name;
    EXPECT_FALSE(native.IsWalkable({0, 0}));
  }
}

TEST(JpsMapDataTest, DisposeReleasesOnlyTheOwnersShare) {
  NativeJpsMapData owner = SmallGrid().ToNative();
  NativeJpsMapData job = owner;  // what a background path job holds

  owner.Dispose();
  owner.Dispose();  // a second dispose is harmless
  EXPECT_FALSE(owner.IsCreated());
  EXPECT_FALSE(owner.IsWalkable({-1, 5}));
  EXPECT_EQ(owner.Data.Length(), 0u);
  EXPECT_THROW(owner.Data.At(0), std::out_of_range);

  ASSERT_TRUE(job.IsCreated());
  EXPECT_TRUE(job.IsWalkable({-1, 5}));
  EXPECT_EQ(job.Data.At(2), 0x88);
  EXPECT_THROW(job.Data.At(6), std::out_of_range);
}

// A job reading on a worker thread while the main thread disposes its grid (run under the sanitizers).
TEST(JpsMapDataTest, JobSurvivesMapChange) {
  NativeJpsMapData slot = SmallGrid().ToNative();
  // Holds the main thread back until the job is running, so that Dispose can fall into its reads.
  std::atomic<bool> started{false};
  int walkable = 0;
  // The grid is captured by value before the thread starts, which gives the job its own share. The
  // counter can be a plain int because it is read after the join.
  std::thread job([grid = slot, &started, &walkable] {
    started = true;
    for (int i = 0; i < 2000; ++i) walkable += grid.IsWalkable({1, 6}) ? 1 : 0;
  });
  while (!started) std::this_thread::yield();
  slot.Dispose();
  job.join();
  EXPECT_EQ(walkable, 2000);
}

}  // namespace
}  // namespace varnhold
