#include "world/walkability_grid.h"

#include <string>

#include "shared/logger.h"
#include "shared/tile_type.h"
#include "world/jps_types.h"

namespace varnhold {

std::shared_ptr<const WalkabilityGrid> WalkabilityGrid::Build(const NativeJpsMapData& grid) {
  return Build(grid.Width, grid.Height, grid.MinX, grid.MinZ, grid.Data.AsSpan());
}

std::shared_ptr<const WalkabilityGrid> WalkabilityGrid::Build(std::int32_t width, std::int32_t height,
                                                              std::int32_t minX, std::int32_t minZ,
                                                              std::span<const std::uint8_t> bytes) {
  const std::int64_t tiles = static_cast<std::int64_t>(width) * height;
  if (width <= 0 || height <= 0 || width > JpsConstants::MaxGridSide || height > JpsConstants::MaxGridSide ||
      tiles > JpsConstants::MaxGridTiles || static_cast<std::uint64_t>(tiles) != bytes.size()) {
    Logger::Instance().LogError("Walkability grid rejected: " + std::to_string(width) + " x " +
                                std::to_string(height) + " tiles, " + std::to_string(bytes.size()) +
                                " bytes");
    return nullptr;
  }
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
      if (!(row[x] & walkable)) continue;
      const std::size_t xb = static_cast<std::size_t>(x + 1);
      rowWords[xb >> 6] |= std::uint64_t{1} << (xb & 63);
      g->_columns[xb * g->_columnWords + (yb >> 6)] |= std::uint64_t{1} << (yb & 63);
    }
  }
  return g;
}

}  // namespace varnhold
