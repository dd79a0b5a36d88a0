#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "shared/map/jps_map_data.h"

namespace varnhold {

// The walkable bit of every tile of one grid, packed 64 tiles to a word, once along rows and once along
// columns, so that the path finder scans straight runs a word at a time. Tiles outside the grid read as
// blocked: each row and column carries blocked padding on both ends, and a blocked row (column) lies
// beyond each edge. Immutable once built; jobs hold it through a shared pointer, so it outlives every
// search that reads it however the grid's owner releases its own handle.
class WalkabilityGrid {
 public:
  // None (logged) for a grid without data, non-positive or oversized dimensions, or a data length
  // other than Width x Height.
  static std::shared_ptr<const WalkabilityGrid> Build(const NativeJpsMapData& grid);
  static std::shared_ptr<const WalkabilityGrid> Build(std::int32_t width, std::int32_t height,
                                                      std::int32_t minX, std::int32_t minZ,
                                                      std::span<const std::uint8_t> bytes);

  std::int32_t Width() const { return _width; }
  std::int32_t Height() const { return _height; }
  std::int32_t MinX() const { return _minX; }
  std::int32_t MinZ() const { return _minZ; }

  bool IsInBoundary(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < _width && y < _height;
  }
  // Any coordinates; outside the grid is blocked.
  bool IsWalkable(std::int32_t x, std::int32_t y) const {
    return IsInBoundary(x, y) && Bit(x, y);
  }
  // For -1 <= x <= Width and -1 <= y <= Height only (the padding answers for the edges).
  bool Bit(std::int32_t x, std::int32_t y) const {
    const std::uint32_t b = static_cast<std::uint32_t>(x + 1);
    return (RowWords(y)[b >> 6] >> (b & 63)) & 1u;
  }

  // Row y (-1 <= y <= Height); bit x + 1 is tile x. Words beyond the last tile are zero.
  const std::uint64_t* RowWords(std::int32_t y) const {
    return _rows.data() + static_cast<std::size_t>(y + 1) * _rowWords;
  }
  // Straight scans precomputed for grids of at most JumpTableMaxTiles tiles: for a tile and a straight
  // direction (0 east, 1 west, 2 south, 3 north) the distance d to the first tile that stops a scan
  // from it, +d when that tile is a jump point and -d when it is blocked. The target is not part of it.
  static constexpr std::int64_t JumpTableMaxTiles = std::int64_t{1} << 22;
  bool HasJumpTable() const { return !_jumps.empty(); }
  std::int32_t Jump(int direction, std::int32_t x, std::int32_t y) const {
    return _jumps[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4 +
                  static_cast<std::size_t>(direction)];
  }
  // With the table: which of the eight neighbours of an in-grid tile are walkable, one bit per direction
  // value (bit 0 north ... bit 7 south-west), before any corner rule.
  std::uint8_t Neighbours(std::int32_t x, std::int32_t y) const {
    return _neighbours[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
  }
  // Builds without the table, so that tests can run the word scans on small grids too.
  static std::shared_ptr<const WalkabilityGrid> BuildWithoutJumpTable(std::int32_t width, std::int32_t height,
                                                                      std::int32_t minX, std::int32_t minZ,
                                                                      std::span<const std::uint8_t> bytes);

  // Column x (-1 <= x <= Width); bit y + 1 is tile y.
  const std::uint64_t* ColumnWords(std::int32_t x) const {
    return _columns.data() + static_cast<std::size_t>(x + 1) * _columnWords;
  }

 private:
  WalkabilityGrid() = default;
  static std::shared_ptr<WalkabilityGrid> Pack(std::int32_t width, std::int32_t height, std::int32_t minX,
                                               std::int32_t minZ, std::span<const std::uint8_t> bytes);
  void BuildJumpTable();

  std::int32_t _width = 0, _height = 0, _minX = 0, _minZ = 0;
  std::size_t _rowWords = 0, _columnWords = 0;
  std::vector<std::uint64_t> _rows;
  std::vector<std::uint64_t> _columns;
  std::vector<std::int16_t> _jumps;
  std::vector<std::uint8_t> _neighbours;
};

}  // namespace varnhold
