/*
 * Packs one byte per tile into two bit sets, one by rows and one by columns, and for grids up to a
 * size limit derives jump distances and neighbour masks from them. Pack checks the input and fills
 * the bits; BuildJumpTable reads them back through Bit, so it can only run afterwards. Callers
 * receive a pointer to const once all tables are complete.
 */
#include "world/walkability_grid.h"

#include <string>

#include "shared/util/logger.h"
#include "shared/map/tile_type.h"
#include "world/jps_types.h"

namespace varnhold {

std::shared_ptr<const WalkabilityGrid> WalkabilityGrid::Build(const NativeJpsMapData& grid) {
  return Build(grid.Width, grid.Height, grid.MinX, grid.MinZ, grid.Data.AsSpan());
}

std::shared_ptr<const WalkabilityGrid> WalkabilityGrid::Build(std::int32_t width, std::int32_t height,
                                                              std::int32_t minX, std::int32_t minZ,
                                                              std::span<const std::uint8_t> bytes) {
  auto g = Pack(width, height, minX, minZ, bytes);
  // The product is widened to 64 bits before the comparison. A 2048 x 2048 grid is exactly at the
  // limit and gets the table, 2049 x 2048 does not. The table costs nine bytes a tile: four 16-bit
  // distances and one neighbour mask, 36 MiB at the limit.
  if (g && static_cast<std::int64_t>(width) * height <= JumpTableMaxTiles) g->BuildJumpTable();
  return g;
}

std::shared_ptr<const WalkabilityGrid> WalkabilityGrid::BuildWithoutJumpTable(std::int32_t width,
                                                                              std::int32_t height,
                                                                              std::int32_t minX, std::int32_t minZ,
                                                                              std::span<const std::uint8_t> bytes) {
  // HasJumpTable is false for this grid, and Jump and Neighbours must not be called on it because
  // their vectors stay empty.
  return Pack(width, height, minX, minZ, bytes);
}

void WalkabilityGrid::BuildJumpTable() {
  const std::int32_t w = _width, h = _height;
  _jumps.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  auto at = [&](std::int32_t x, std::int32_t y, int d) -> std::int16_t& {
    return _jumps[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
                  static_cast<std::size_t>(d)];
  };
  // The value of a tile from the one its scan enters next (n): stop there, or one step more than n's.
  auto from = [](bool blocked, bool jump, std::int16_t next) -> std::int16_t {
    // Blocked is tested before jump. Otherwise the distance grows away from zero and keeps its
    // sign: 3 becomes 4, -2 becomes -3. No entry is ever 0, so the sign always tells the two kinds
    // of stop apart. A distance never exceeds the side length, which therefore has to fit the
    // 16-bit entry.
    if (blocked) return -1;
    if (jump) return 1;
    return static_cast<std::int16_t>(next > 0 ? next + 1 : next - 1);
  };
  _neighbours.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      // Neighbours beyond an edge read as 0 from the padding. In a fully walkable 2 x 2 grid, tile
      // (0, 0) has south, east and south-east: 2 + 4 + 64 = 70.
      _neighbours[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(Bit(x, y - 1) << 0 | Bit(x, y + 1) << 1 | Bit(x + 1, y) << 2 |
                                    Bit(x - 1, y) << 3 | Bit(x + 1, y - 1) << 4 | Bit(x - 1, y - 1) << 5 |
                                    Bit(x + 1, y + 1) << 6 | Bit(x - 1, y + 1) << 7);
    }
  }
  for (std::int32_t y = 0; y < h; ++y) {
    // East: n = x + 1 stops when blocked, or when a side tile is blocked while the tiles beyond n
    // (diagonally and straight on) are free.
    for (std::int32_t x = w - 1; x >= 0; --x) {
      const std::int32_t n = x + 1;
      const bool blocked = !Bit(n, y);
      // The test of blocked must come first: at the east edge n is w, which is padding and
      // blocked, so n + 1 = w + 1, outside the range Bit accepts, is never read.
      const bool jump = !blocked && Bit(n + 1, y) &&
                        ((!Bit(n, y - 1) && Bit(n + 1, y - 1)) || (!Bit(n, y + 1) && Bit(n + 1, y + 1)));
      // The sweep runs against the scan direction so that n's entry is already final. In an open
      // row of five tiles x = 4 gets -1, x = 3 gets -2 and x = 0 gets -5.
      at(x, y, 0) = from(blocked, jump, n < w ? at(n, y, 0) : std::int16_t{-1});
    }
    // West mirrors east, so the sweep goes from left to right.
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int32_t n = x - 1;
      const bool blocked = !Bit(n, y);
      const bool jump = !blocked && Bit(n - 1, y) &&
                        ((!Bit(n, y - 1) && Bit(n - 1, y - 1)) || (!Bit(n, y + 1) && Bit(n - 1, y + 1)));
      at(x, y, 1) = from(blocked, jump, n >= 0 ? at(n, y, 1) : std::int16_t{-1});
    }
  }
  // South and north repeat the scheme along columns, with x + 1 and x - 1 as the side tiles.
  for (std::int32_t x = 0; x < w; ++x) {
    for (std::int32_t y = h - 1; y >= 0; --y) {
      const std::int32_t n = y + 1;
      const bool blocked = !Bit(x, n);
      const bool jump = !blocked && Bit(x, n + 1) &&
                        ((!Bit(x + 1, n) && Bit(x + 1, n + 1)) || (!Bit(x - 1, n) && Bit(x - 1, n + 1)));
      at(x, y, 2) = from(blocked, jump, n < h ? at(x, n, 2) : std::int16_t{-1});
    }
    for (std::int32_t y = 0; y < h; ++y) {
      const std::int32_t n = y - 1;
      const bool blocked = !Bit(x, n);
      const bool jump = !blocked && Bit(x, n - 1) &&
                        ((!Bit(x + 1, n) && Bit(x + 1, n - 1)) || (!Bit(x - 1, n) && Bit(x - 1, n - 1)));
      at(x, y, 3) = from(blocked, jump, n >= 0 ? at(x, n, 3) : std::int16_t{-1});
    }
  }
}

std::shared_ptr<WalkabilityGrid> WalkabilityGrid::Pack(std::int32_t width, std::int32_t height, std::int32_t minX,
                                                       std::int32_t minZ, std::span<const std::uint8_t> bytes) {
  const std::int64_t tiles = static_cast<std::int64_t>(width) * height;
  // The sign tests precede the cast to unsigned, and they also catch two negative sides, whose
  // product is positive: -2 x -3 would otherwise match six bytes. Nothing is allocated before
  // these checks pass.
  if (width <= 0 || height <= 0 || width > JpsConstants::MaxGridSide || height > JpsConstants::MaxGridSide ||
      tiles > JpsConstants::MaxGridTiles || static_cast<std::uint64_t>(tiles) != bytes.size()) {
    Logger::Instance().LogError("Walkability grid rejected: " + std::to_string(width) + " x " +
                                std::to_string(height) + " tiles, " + std::to_string(bytes.size()) +
                                " bytes");
    return nullptr;
  }
  // The constructor is private, which rules out make_shared here.
  std::shared_ptr<WalkabilityGrid> g(new WalkabilityGrid());
  g->_width = width;
  g->_height = height;
  g->_minX = minX;
  g->_minZ = minZ;
  // Padding bit on each side, plus a spare zero word so that a scan may always read one word ahead.
  g->_rowWords = static_cast<std::size_t>(width + 2) / 64 + 2;
  g->_columnWords = static_cast<std::size_t>(height + 2) / 64 + 2;
  g->_rows.assign(g->_rowWords * static_cast<std::size_t>(height + 2), 0);
  g->_columns.assign(g->_columnWords * static_cast<std::size_t>(width + 2), 0);
  constexpr auto walkable = static_cast<std::uint8_t>(TileType::Walkable);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::uint64_t* rowWords = g->_rows.data() + static_cast<std::size_t>(y + 1) * g->_rowWords;
    const std::size_t yb = static_cast<std::size_t>(y + 1);
    for (std::int32_t x = 0; x < width; ++x) {
      // Only the walkable bit counts; other bits of the byte are ignored. Skipped tiles keep the
      // zero from assign and so read as blocked.
      if (!(row[x] & walkable)) continue;
      const std::size_t xb = static_cast<std::size_t>(x + 1);
      // Tile x sits at bit x + 1, so tile 63 lands in word 1, bit 0. The column set below must
      // receive the same tile, or row and column scans would disagree.
      rowWords[xb >> 6] |= std::uint64_t{1} << (xb & 63);
      g->_columns[xb * g->_columnWords + (yb >> 6)] |= std::uint64_t{1} << (yb & 63);
    }
  }
  return g;
}

}  // namespace varnhold
