#pragma once

// Seeded grids of the families the path finder meets: open ground, random obstacles, rooms joined by
// corridors, mazes and town-like blocks of buildings. Plain mt19937 draws, so a seed gives the same grid
// everywhere.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varnhold {

enum class GridFamily { Open, Random, Rooms, Maze, Town };

inline const char* GridFamilyName(GridFamily f) {
  switch (f) {
    case GridFamily::Open: return "open";
    case GridFamily::Random: return "random";
    case GridFamily::Rooms: return "rooms";
    case GridFamily::Maze: return "maze";
    case GridFamily::Town: return "town";
  }
  return "?";
}

struct TestGrid {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> bytes;  // TileType flags per tile, row after row

  bool Walkable(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           (bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] & 128);
  }
  void Set(std::int32_t x, std::int32_t y, bool walkable) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
        walkable ? std::uint8_t{128} : std::uint8_t{1};
  }
};

class TestGridGenerator {
 public:
  explicit TestGridGenerator(std::uint32_t seed) : _rng(seed) {}

  std::uint32_t Next(std::uint32_t bound) { return bound == 0 ? 0 : static_cast<std::uint32_t>(_rng() % bound); }

  // density: blocked share in percent for the random family.
  TestGrid Make(GridFamily family, std::int32_t width, std::int32_t height, int density = 20) {
    TestGrid g;
    g.width = width;
    g.height = height;
    g.bytes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 128);
    switch (family) {
      case GridFamily::Open:
        // A few scattered rocks so that open ground is not perfectly empty.
        for (std::int32_t i = 0; i < width * height / 200; ++i) g.Set(RandX(g), RandY(g), false);
        break;
      case GridFamily::Random:
        for (auto& b : g.bytes) b = Next(100) < static_cast<std::uint32_t>(density) ? 1 : 128;
        break;
      case GridFamily::Rooms:
        MakeRooms(g);
        break;
      case GridFamily::Maze:
        MakeMaze(g);
        break;
      case GridFamily::Town:
        MakeTown(g);
        break;
    }
    // Wilderness and zone bits on some tiles: the search must read bit 128 alone.
    for (auto& b : g.bytes) b = static_cast<std::uint8_t>(b | (Next(4) == 0 ? (1u << Next(7)) & 0x7E : 0));
    return g;
  }

  // A walkable tile, or (0, 0) when none is found quickly.
  std::pair<std::int32_t, std::int32_t> WalkableTile(const TestGrid& g) {
    for (int i = 0; i < 1000; ++i) {
      const std::int32_t x = RandX(g), y = RandY(g);
      if (g.Walkable(x, y)) return {x, y};
    }
    return {0, 0};
  }

  std::int32_t RandX(const TestGrid& g) { return static_cast<std::int32_t>(Next(static_cast<std::uint32_t>(g.width))); }
  std::int32_t RandY(const TestGrid& g) { return static_cast<std::int32_t>(Next(static_cast<std::uint32_t>(g.height))); }

 private:
  void Fill(TestGrid& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool walkable) {
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) g.Set(x, y, walkable);
  }

  void MakeRooms(TestGrid& g) {
    std::fill(g.bytes.begin(), g.bytes.end(), std::uint8_t{1});
    const int rooms = std::max(2, g.width * g.height / 400);
    std::int32_t px = -1, py = -1;
    for (int i = 0; i < rooms; ++i) {
      const std::int32_t w = 3 + static_cast<std::int32_t>(Next(static_cast<std::uint32_t>(std::max(2, g.width / 6))));
      const std::int32_t h = 3 + static_cast<std::int32_t>(Next(static_cast<std::uint32_t>(std::max(2, g.height / 6))));
      const std::int32_t x = RandX(g), y = RandY(g);
      Fill(g, x, y, x + w, y + h, true);
      const std::int32_t cx = x + w / 2, cy = y + h / 2;
      if (px >= 0) {
        // An L-shaped corridor, one or two tiles wide.
        const std::int32_t wide = static_cast<std::int32_t>(Next(2));
        Fill(g, std::min(px, cx), py, std::max(px, cx), py + wide, true);
        Fill(g, cx, std::min(py, cy), cx + wide, std::max(py, cy), true);
      }
      px = cx;
      py = cy;
    }
  }

  void MakeMaze(TestGrid& g) {
    std::fill(g.bytes.begin(), g.bytes.end(), std::uint8_t{1});
    const std::int32_t cw = (g.width - 1) / 2, ch = (g.height - 1) / 2;
    if (cw <= 0 || ch <= 0) return;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> stack{{0, 0}};
    seen[0] = 1;
    g.Set(1, 1, true);
    while (!stack.empty()) {
      auto [x, y] = stack.back();
      std::pair<std::int32_t, std::int32_t> options[4];
      int n = 0;
      const std::int32_t dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int d = 0; d < 4; ++d) {
        const std::int32_t nx = x + dx[d], ny = y + dy[d];
        if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
        if (seen[static_cast<std::size_t>(ny) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(nx)]) continue;
        options[n++] = {nx, ny};
      }
      if (n == 0) {
        stack.pop_back();
        continue;
      }
      auto [nx, ny] = options[Next(static_cast<std::uint32_t>(n))];
      seen[static_cast<std::size_t>(ny) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(nx)] = 1;
      g.Set(2 * nx + 1, 2 * ny + 1, true);
      g.Set(x + nx + 1, y + ny + 1, true);
      stack.emplace_back(nx, ny);
    }
    // A few broken walls make loops, so that several routes compete.
    for (std::int32_t i = 0; i < g.width * g.height / 100; ++i) g.Set(RandX(g), RandY(g), true);
  }

  void MakeTown(TestGrid& g) {
    // Blocks of buildings between streets; some buildings have a gap (a door or an alley).
    const std::int32_t block = 12;
    for (std::int32_t by = 2; by < g.height; by += block) {
      for (std::int32_t bx = 2; bx < g.width; bx += block) {
        const std::int32_t w = 3 + static_cast<std::int32_t>(Next(6));
        const std::int32_t h = 3 + static_cast<std::int32_t>(Next(6));
        const std::int32_t ox = static_cast<std::int32_t>(Next(3)), oy = static_cast<std::int32_t>(Next(3));
        Fill(g, bx + ox, by + oy, bx + ox + w, by + oy + h, false);
        if (Next(3) == 0) g.Set(bx + ox + static_cast<std::int32_t>(Next(static_cast<std::uint32_t>(w))), by + oy, true);
      }
    }
    // Walls around some districts.
    for (int i = 0; i < g.width / 32; ++i) {
      const std::int32_t x = RandX(g), y = RandY(g), len = 10 + static_cast<std::int32_t>(Next(40));
      if (Next(2)) Fill(g, x, y, x + len, y, false); else Fill(g, x, y, x, y + len, false);
    }
  }

  std::mt19937 _rng;
};

}  // namespace varnhold
