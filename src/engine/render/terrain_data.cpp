/*
 * Fills and reads a square grid of height fractions. GetInterpolatedHeight turns a position into
 * grid coordinates and blends four values from Sample, whose clamping lets it ask for a neighbour
 * past the last row or column.
 */
#include "engine/render/terrain_data.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TerrainData::SetFlat(std::int32_t resolution, float fraction) {
  heightmapResolution = std::max(0, resolution);
  heights.assign(static_cast<std::size_t>(heightmapResolution) * static_cast<std::size_t>(heightmapResolution),
                 fraction);
}

float TerrainData::Sample(std::int32_t x, std::int32_t z) const {
  const std::int32_t last = heightmapResolution - 1;
  x = std::clamp(x, 0, last);
  z = std::clamp(z, 0, last);
  const std::size_t index = static_cast<std::size_t>(z) * static_cast<std::size_t>(heightmapResolution) +
                            static_cast<std::size_t>(x);
  return index < heights.size() ? heights[index] : 0.f;
}

float TerrainData::GetInterpolatedHeight(float x, float y) const {
  // A NaN would pass through clamp, and converting it to an integer is undefined.
  if (heightmapResolution <= 0 || heights.empty() || !std::isfinite(x) || !std::isfinite(y)) return 0.f;
  const float last = static_cast<float>(heightmapResolution - 1);
  const float fx = std::clamp(x, 0.f, 1.f) * last;
  const float fz = std::clamp(y, 0.f, 1.f) * last;
  const auto x0 = static_cast<std::int32_t>(std::floor(fx));
  const auto z0 = static_cast<std::int32_t>(std::floor(fz));
  // With 3 samples per side, x = 0.75 gives fx = 1.5, so x0 = 1 and tx = 0.5: halfway between
  // columns 1 and 2.
  const float tx = fx - static_cast<float>(x0);
  const float tz = fz - static_cast<float>(z0);
  const float near = Sample(x0, z0) + (Sample(x0 + 1, z0) - Sample(x0, z0)) * tx;
  const float far = Sample(x0, z0 + 1) + (Sample(x0 + 1, z0 + 1) - Sample(x0, z0 + 1)) * tx;
  return (near + (far - near) * tz) * size.y;
}

}  // namespace engine
