#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math_types.h"
#include "engine/object_memory.h"
#include "engine/scene_object.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Follows a path of world points (height 0) at a constant speed, one grid step at a time: it reports the
// tile it stands on, the tile of the point it walks to, and the ground height of the grid, sampled once
// per grid step and interpolated in between. It never moves anything itself: each step hands back the
// new position for the caller to apply. Single precision throughout, as the server walks its paths.
class PathMover {
 public:
  // Called with the tile being left.
  using TileCallback = std::function<void(TilePosition)>;
  using EndCallback = std::function<void()>;

  // None when the speed is not positive or not finite, or the path is empty. The walk starts where
  // objectToMove stands; with two or more points the first one stands for that place.
  static std::shared_ptr<PathMover> Create(float moveSpeed, std::vector<engine::Vector3> movePath,
                                           const engine::Transform& objectToMove, std::int32_t mapId,
                                           TileCallback onTilePositionUpdated, EndCallback onMoveEnded);

  PathMover(float moveSpeed, std::vector<engine::Vector3> movePath, const engine::Transform& objectToMove,
            std::int32_t mapId, TileCallback onTilePositionUpdated, EndCallback onMoveEnded);

  // Advances by timeDelta seconds and writes the new world position. True when a point other than the
  // last was reached; remainingTimeDelta then holds the time left over (already kept for the next call,
  // which may pass 0). The end callback runs once, when the last point is reached.
  bool UpdatePosition(float timeDelta, float& remainingTimeDelta, engine::Vector3& newPosition);
  bool IsFinished() const;

  TilePosition CurrentTilePosition;
  TilePosition CurrentTargetPosition;

  // The point whose ground height was sampled last, and that height.
  engine::Vector3 TargetPositionForHeight() const { return _targetPositionForHeight; }
  float TargetHeight() const { return _targetHeight; }

 private:
  void Restart(const engine::Transform& objectToMove);
  bool HasQueued() const { return _queueOpen && _head < _movePath.size(); }
  void SkipPointsAtStart();
  void EndPath();
  float SampleHeight(engine::Vector3 at);

  engine::ObjectVector<engine::Vector3> _movePath;
  std::size_t _head = 0;   // the queue is _movePath from _head on
  bool _queueOpen = true;  // false once the path has ended
  std::int32_t _mapId;
  TileCallback _onTilePositionUpdated;
  EndCallback _onMoveEnded;
  float _accumulatedTimeDelta = 0;
  float _moveSpeed;
  engine::Vector3 _startPosition{};
  TilePosition _startTilePosition;
  engine::Vector3 _targetPositionForHeight{};
  float _targetHeight = 0;
  float _previousHeight = 0;
};

struct PathMoverExtensions {
  // The mover exists and has points left to walk.
  static bool IsValid(const PathMover* mover) { return mover && !mover->IsFinished(); }
  static bool IsValid(const std::shared_ptr<PathMover>& mover) { return IsValid(mover.get()); }
};

}  // namespace varnhold
