#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "shared/jps_map_data.h"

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
  // Column x (-1 <= x <= Width); bit y + 1 is tile y.
  const std::uint64_t* ColumnWords(std::int32_t x) const {
    return _columns.data() + static_cast<std::size_t>(x + 1) * _columnWords;
  }

 private:
  WalkabilityGrid() = default;

  std::int32_t _width = 0, _height = 0, _minX = 0, _minZ = 0;
  std::size_t _rowWords = 0, _columnWords = 0;
  std::vector<std::uint64_t> _rows;
  std::vector<std::uint64_t> _columns;
};

}  // namespace varnhold
