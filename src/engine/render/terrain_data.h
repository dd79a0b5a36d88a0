#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math_types.h"

namespace engine {

class Object;

// One painted layer of a terrain (a splat prototype): the texture it paints with.
struct TerrainLayer {
  std::shared_ptr<Object> diffuseTexture;
};

// The height field of a terrain: a square grid of samples spread evenly over the terrain's width (x) and
// length (z), each a fraction of the terrain's height (y) from 0 to 1.
struct TerrainData {
  Vector3 size{1000, 600, 1000};
  std::int32_t heightmapResolution = 0;  // samples per side; 0 without a height field
  std::vector<float> heights;            // row after row of constant z, heightmapResolution * heightmapResolution
  std::vector<TerrainLayer> terrainLayers;

  // Sets a flat field of the given resolution at the given fraction of the height.
  void SetFlat(std::int32_t resolution, float fraction);
  float Sample(std::int32_t x, std::int32_t z) const;
  // The height in world units at a point given as fractions (0..1) of the width and the length, blended
  // between the four nearest samples; points outside are clamped to the edge. 0 without a height field.
  float GetInterpolatedHeight(float x, float y) const;
};

}  // namespace engine
