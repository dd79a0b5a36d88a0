/*
 * Decides for one grid square whether its ground is high enough to block movement.
 */
#include "world/authoring/collision_height_layer.h"

namespace varnhold {

bool CollisionHeightLayer::ShouldCollide(std::int32_t gridX, std::int32_t gridZ, const engine::Terrain* terrain,
                                         float waterHeight, float gridSquareSize) const {
  float ground = waterHeight;
  if (terrain) {
    const engine::TerrainData& data = terrain->terrainData;
    // Heights are looked up by fractions of the terrain's size: square 3, 2 units wide, on a
    // terrain of 100 gives 3.5 * 2 / 100 = 0.07.
    const float x = (static_cast<float>(gridX) + 0.5f) * gridSquareSize / data.size.x;
    const float z = (static_cast<float>(gridZ) + 0.5f) * gridSquareSize / data.size.z;
    ground = data.GetInterpolatedHeight(x, z);
  }
  return ground > GreaterThanHeight;
}

}  // namespace varnhold
