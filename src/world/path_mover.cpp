/*
 * Computes the positions of an object that walks along a list of world points at constant speed,
 * and reports tile changes and the end of the walk. Restart takes the start from the object's
 * transform; UpdatePosition adds time and works the position out afresh from the start of the
 * current segment, so rounding does not build up from step to step. Height is blended between
 * ground samples taken one grid step ahead. A reached point becomes the start of the next segment,
 * and after the last one EndPath fires the end callback.
 */
#include "world/path_mover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/object_memory.h"
#include "shared/map/bresenham_utils.h"
#include "world/grid_system_runtime.h"

namespace varnhold {

namespace {

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

// The point maxDistance from `from` toward `to`, or `to` itself when that is closer.
engine::Vector3 MoveTowards(engine::Vector3 from, engine::Vector3 to, float maxDistance) {
  const engine::Vector3 d = to - from;
  const float sq = d.sqrMagnitude();
  // The zero test also keeps the division below from dividing by zero.
  if (sq == 0 || (maxDistance >= 0 && sq <= maxDistance * maxDistance)) return to;
  const float dist = std::sqrt(sq);
  return from + d / dist * maxDistance;
}

// Length of one whole grid step along the segment: 1 along an axis, up to the square root of 2 on a
// diagonal.
float StepLength(engine::Vector3 from, engine::Vector3 to) {
  const engine::Vector3 d = to - from;
  // A segment of (3, 0, 4) takes 4 steps over a length of 5, so one step is 1.25 long.
  const float steps = std::max(std::abs(d.x), std::abs(d.z));
  return steps > 0 ? d.magnitude() / steps : 0;
}

// The sample point of the next whole grid step ahead of distance d.
engine::Vector3 HeightSamplePoint(engine::Vector3 from, engine::Vector3 to, float d) {
  const float s = StepLength(from, to);
  if (!(s > 0)) return to;
  // Stays the same for a whole step: with s at 1, a d of 2 or 2.5 gives 3.001, so the ground is
  // sampled once per step. The small addition carries the point just past the step's end.
  return MoveTowards(from, to, s * std::floor((d + s) / s) + 0.001f);
}

TilePosition TileOf(engine::Vector3 p) { return GridSystemRuntime::WorldSpaceToGridSpace(p); }

}  // namespace

std::shared_ptr<PathMover> PathMover::Create(float moveSpeed, std::vector<engine::Vector3> movePath,
                                             const engine::Transform& objectToMove, std::int32_t mapId,
                                             TileCallback onTilePositionUpdated, EndCallback onMoveEnded) {
  // The negated comparison also refuses NaN. Callers must be ready for null.
  if (!(moveSpeed > 0) || !std::isfinite(moveSpeed) || movePath.empty()) return nullptr;
  // Beside the bodies it moves: a walking crowd reads every mover each frame.
  return std::allocate_shared<PathMover>(engine::ObjectMemoryAllocator<PathMover>(), moveSpeed,
                                         std::move(movePath), objectToMove, mapId,
                                         std::move(onTilePositionUpdated), std::move(onMoveEnded));
}

PathMover::PathMover(float moveSpeed, std::vector<engine::Vector3> movePath,
                     const engine::Transform& objectToMove, std::int32_t mapId,
                     TileCallback onTilePositionUpdated, EndCallback onMoveEnded)
    : _movePath(movePath.begin(), movePath.end()),
      _mapId(mapId),
      _onTilePositionUpdated(std::move(onTilePositionUpdated)),
      _onMoveEnded(std::move(onMoveEnded)),
      _moveSpeed(moveSpeed) {
  Restart(objectToMove);
}

void PathMover::Restart(const engine::Transform& objectToMove) {
  _previousHeight = 0;
  _accumulatedTimeDelta = 0;
  _targetPositionForHeight = {};
  _head = 0;
  _queueOpen = true;
  const engine::Vector3 at = objectToMove.position();
  _startPosition = Flat(at);
  // With two or more points the first only names the start tile and is used up; the walk itself
  // begins where the object stands. A single point is kept as the destination.
  if (_movePath.size() >= 2) {
    _startTilePosition = TileOf(_movePath[_head++]);
  } else {
    _startTilePosition = TileOf(_startPosition);
  }
  CurrentTilePosition = _startTilePosition;

  engine::Vector3 next{};
  if (_head > 0) next = _movePath[_head - 1];
  SkipPointsAtStart();
  if (HasQueued()) {
    next = _movePath[_head];
  } else if (_head > 0) {
    next = _movePath[_head - 1];
  }
  // From the start on, so that readers of the target tile see the point being walked to, never (0, 0).
  CurrentTargetPosition = TileOf(next);

  // Set before sampling, because SampleHeight falls back on _targetHeight.
  _targetHeight = at.y;
  const engine::Vector3 h = HeightSamplePoint(_startPosition, Flat(next), 0);
  if ((h - _targetPositionForHeight).sqrMagnitude() >= 1e-10f) {
    _previousHeight = at.y;
    _targetPositionForHeight = h;
    _targetHeight = SampleHeight(h);
  }
}

// Keeps segments of zero length out of the walk.
void PathMover::SkipPointsAtStart() {
  while (HasQueued() && _movePath[_head] == _startPosition) ++_head;
}

void PathMover::EndPath() {
  const bool wasOpen = _queueOpen;
  // Lowered before the callback, so a walk reports its end once, until Restart opens the queue
  // again.
  _queueOpen = false;
  if (wasOpen && _onMoveEnded) _onMoveEnded();
}

float PathMover::SampleHeight(engine::Vector3 at) {
  GridSystemRuntime* grid = GridSystemRuntime::Instance();
  // Without a grid the walk keeps the height it has.
  return grid ? grid->GetHeight(at, _mapId) : _targetHeight;
}

bool PathMover::IsFinished() const { return !HasQueued(); }

bool PathMover::UpdatePosition(float timeDelta, float& remainingTimeDelta, engine::Vector3& newPosition) {
  remainingTimeDelta = 0;
  // The cap keeps the distance d, time multiplied by speed, finite.
  _accumulatedTimeDelta =
      std::min(_accumulatedTimeDelta + timeDelta, std::numeric_limits<float>::max() / _moveSpeed);
  newPosition = _startPosition;

  SkipPointsAtStart();
  if (!HasQueued()) {
    EndPath();
    return false;
  }
  const engine::Vector3 next = _movePath[_head];
  const float d = _accumulatedTimeDelta * _moveSpeed;

  const engine::Vector3 horizontal = MoveTowards(_startPosition, next, d);
  newPosition.x = horizontal.x;
  newPosition.z = horizontal.z;

  const float s = StepLength(_startPosition, next);
  const engine::Vector3 h = HeightSamplePoint(_startPosition, next, d);
  if ((h - _targetPositionForHeight).sqrMagnitude() >= 1e-10f) {
    // The old target becomes the start of the blend, so it has to be saved before the new sample
    // overwrites it.
    _previousHeight = _targetHeight;
    _targetPositionForHeight = h;
    _targetHeight = SampleHeight(h);
  }
  // The part of the current step already covered: d 2.5 with s 1 gives 0.5, so heights 10 and 12
  // blend to 11.
  const float f = s > 0 ? std::clamp((d - s * std::floor(d / s)) / s, 0.f, 1.f) : 0.f;
  newPosition.y = _previousHeight + f * (_targetHeight - _previousHeight);

  CurrentTargetPosition = TileOf(next);
  float unused = 0;
  const TilePosition reached =
      BresenHamUtils::UpdatePosition(_startTilePosition, CurrentTargetPosition, d, unused);
  if (reached != CurrentTilePosition) {
    // Called before the assignment, so the listener receives the tile being left. newPosition is
    // complete by now, and a listener may read it.
    if (_onTilePositionUpdated) _onTilePositionUpdated(CurrentTilePosition);
    CurrentTilePosition = reached;
  }

  const float dx = newPosition.x - next.x, dz = newPosition.z - next.z;
  // Within 0.01 units horizontally counts as arrived; height plays no part.
  if (dx * dx + dz * dz > 1e-4f) return false;

  ++_head;
  const engine::Vector3 oldStart = _startPosition;
  _startPosition = next;
  _startTilePosition = CurrentTargetPosition;
  if (!HasQueued()) {
    EndPath();
    return false;
  }
  const float ex = next.x - oldStart.x, ez = next.z - oldStart.z;
  // Time beyond the point carries over: d 2.5 on a segment of length 2 at speed 25 leaves 0.02
  // seconds. The max covers an arrival judged just short of the point.
  const float leftover = std::max(d - std::sqrt(ex * ex + ez * ez), 0.f) / _moveSpeed;
  _accumulatedTimeDelta = leftover;
  // Already kept in _accumulatedTimeDelta, so a caller that steps again in the same frame must not
  // add it a second time.
  remainingTimeDelta = leftover;
  return true;
}

}  // namespace varnhold
