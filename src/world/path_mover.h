#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Walks an object along world points at a speed, reporting each new tile and the end of the walk. The
// characters' own mover can take its place through SetFactory; the built-in one moves in straight
// lines between the points and takes the ground height from the grid runtime when there is one.
class PathMover {
 public:
  using TileCallback = std::function<void(TilePosition)>;
  using EndCallback = std::function<void()>;
  using Factory = std::function<std::unique_ptr<PathMover>(float, std::vector<engine::Vector3>, engine::SceneObject&,
                                                           std::int32_t, TileCallback, EndCallback)>;

  virtual ~PathMover() = default;
  // None when the speed is not positive or the path is empty.
  static std::unique_ptr<PathMover> Create(float moveSpeed, std::vector<engine::Vector3> movePath,
                                           engine::SceneObject& objectToMove, std::int32_t mapId,
                                           TileCallback onTilePositionUpdated, EndCallback onMoveEnded);
  static void SetFactory(Factory factory);

  // Advances by timeDelta: moves the object, writes the reached position, calls the tile callback on
  // each new tile and the end callback when no point is left.
  virtual void UpdatePosition(float timeDelta, engine::SceneObject& objectToMove, float& remainingTimeDelta,
                              engine::Vector3& newPosition) = 0;
};

}  // namespace varnhold
