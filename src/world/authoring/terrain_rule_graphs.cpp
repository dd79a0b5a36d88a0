#include "world/authoring/terrain_rule_graphs.h"

#include <algorithm>

#include "engine/noise.h"
#include "engine/render/camera.h"

namespace varnhold {

void NoiseTerrainTextureRule::CalculateNoise(std::int32_t width, std::int32_t height, std::int32_t noOfTerrainsWidth,
                                             std::int32_t noOfTerrainsHeight, float seed, bool forceRecalc) {
  if (!_noise.empty() && !forceRecalc) return;
  const std::int64_t w = static_cast<std::int64_t>(std::max(0, width)) * std::max(0, noOfTerrainsWidth);
  const std::int64_t h = static_cast<std::int64_t>(std::max(0, height)) * std::max(0, noOfTerrainsHeight);
  _noise.assign(static_cast<std::size_t>(w * h), 0.f);
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      const float nx = static_cast<float>(x) / static_cast<float>(w) * NoiseScale + seed;
      const float ny = static_cast<float>(y) / static_cast<float>(h) * NoiseScale + seed;
      float v = engine::PerlinNoise(nx, ny);
      if (v < NoiseMin) v = 0;
      _noise[static_cast<std::size_t>(x + w * y)] = v;
    }
  }
}

std::int32_t TerrainTextureRules::GetIndexInSplatPrototypes(const engine::Terrain& terrain, const TextureRef& texture) {
  const auto& layers = terrain.terrainData.terrainLayers;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].diffuseTexture == texture) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace varnhold
