#pragma once

#include <cstdint>

#include "engine/render/camera.h"
#include "engine/scene_object.h"

namespace varnhold {

// Marks ground higher than a threshold as blocked when the grid files are built (by the authoring
// tools, not at run time).
class CollisionHeightLayer : public engine::Component {
 public:
  float GreaterThanHeight = 9.0f;

  // Whether the ground under the centre of grid square (gridX, gridZ) lies above GreaterThanHeight: the
  // terrain's height there, or waterHeight without a terrain.
  bool ShouldCollide(std::int32_t gridX, std::int32_t gridZ, const engine::Terrain* terrain, float waterHeight,
                     float gridSquareSize) const;
};

}  // namespace varnhold
