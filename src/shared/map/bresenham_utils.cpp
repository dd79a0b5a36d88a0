/*
 * Walks grid lines tile by tile with integer error terms, and moves an entity along a waypoint
 * path in single precision. The TileLine iterator picks a phase when it is built; operator++ then
 * advances by that phase and leaves the general slopes to Step. BresenHam applies the same rule as
 * a restartable walker: Init sets its whole state, so SmoothPath can aim one walker at a new start
 * in mid-loop. InterpolatePath alternates NextNodeIndex, which picks the next differing waypoint,
 * with UpdatePosition, which spends the travel on that leg and returns the rest.
 */
#include "shared/map/bresenham_utils.h"

#include <algorithm>
#include <cmath>

#include "shared/util/logger.h"

namespace varnhold {

namespace {

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

TileLine::Iterator::Iterator(TilePosition a, TilePosition b, bool finalPointInclusive)
    : _current(a), _dest(b), _finalPointInclusive(finalPointInclusive) {
  // Widened before the subtraction, since the distance between two far 32-bit coordinates need not
  // fit in 32 bits.
  _dx = Abs64(static_cast<std::int64_t>(b.X) - a.X);
  _dz = Abs64(static_cast<std::int64_t>(b.Z) - a.Z);
  _sx = b.X >= a.X ? 1 : -1;
  _sz = b.Z >= a.Z ? 1 : -1;
  _err = _dx - _dz;
  _xLeft = _dx;
  _zLeft = _dz;
  if (a == b) {
    _phase = Phase::Single;
  } else if (_dx == _dz) {
    _phase = Phase::Diagonal;
  } else {
    _phase = Phase::Stepping;
  }
}

// Both tests use the error from before the step, so one call may move along x, z or both. From
// (0,0) to (3,1) the error starts at 2 and the tiles are (0,0), (1,0), (2,1), (3,1).
void TileLine::Iterator::Step() {
  // The tie rule depends on the direction, so that the reversed line visits the same tiles.
  const std::int64_t e2 = 2 * _err;
  const bool stepX = _sx > 0 ? e2 >= -_dz : e2 > -_dz;
  // From (0,0) to (2,1) the first e2 is 2, equal to _dx: <= steps z at once and visits (1,1). The
  // reversed line meets the same tie, < holds z back, and it visits (1,1) too.
  const bool stepZ = _sz > 0 ? e2 <= _dx : e2 < _dx;
  if (stepX) {
    _err -= _dz;
    _current.X += _sx;
    --_xLeft;
  }
  if (stepZ) {
    _err += _dx;
    _current.Z += _sz;
    --_zLeft;
  }
}

TileLine::Iterator& TileLine::Iterator::operator++() {
  switch (_phase) {
    case Phase::Single:
    case Phase::Final:
    case Phase::Done:
      _phase = Phase::Done;
      break;
    case Phase::Diagonal:
      if (_current == _dest) {
        _phase = Phase::Done;
      } else {
        _current.X += _sx;
        _current.Z += _sz;
      }
      break;
    case Phase::Stepping:
      Step();
      // _current is already the end tile here: Final lets it be read once more, Done ends the walk
      // before it is read.
      if (_xLeft <= 0 && _zLeft <= 0) _phase = _finalPointInclusive ? Phase::Final : Phase::Done;
      break;
  }
  return *this;
}

std::vector<TilePosition> TileLine::ToVector() const {
  std::vector<TilePosition> tiles;
  for (TilePosition t : *this) tiles.push_back(t);
  return tiles;
}

void BresenHam::Init(TilePosition src, TilePosition dst) {
  _dx = Abs64(static_cast<std::int64_t>(dst.X) - src.X);
  _sx = src.X < dst.X ? 1 : -1;
  _dy = -Abs64(static_cast<std::int64_t>(dst.Z) - src.Z);
  // With equal coordinates the sign is -1, but an axis of length zero is never stepped, so the
  // sign has no effect.
  _sy = src.Z < dst.Z ? 1 : -1;
  _err = _dx + _dy;
  _cur = src;
  _dest = dst;
}

bool BresenHam::TryGetNext(TilePosition& next) {
  // The start tile is never handed out, the end tile is; next stays untouched on false.
  if (_cur == _dest) return false;
  const std::int64_t e2 = 2 * _err;
  const bool stepX = _sx > 0 ? e2 >= _dy : e2 > _dy;
  const bool stepZ = _sy > 0 ? e2 <= _dx : e2 < _dx;
  if (stepX) {
    _err += _dy;
    _cur.X += static_cast<std::int32_t>(_sx);
  }
  if (stepZ) {
    _err += _dx;
    _cur.Z += static_cast<std::int32_t>(_sy);
  }
  next = _cur;
  return true;
}

void BresenHamUtils::ReportBlockedWaypoints(TilePosition from, TilePosition to) {
  Logger::Instance().LogError("SmoothPath: no line of sight between consecutive waypoints " +
                              from.ToString() + " and " + to.ToString() + "; the path is left unsmoothed");
}

bool BresenHamUtils::NextNodeIndex(std::span<const TilePosition> path, std::int32_t currentNodeIndex,
                                   std::int32_t& nextNodeIndex) {
  nextNodeIndex = currentNodeIndex;
  const auto count = static_cast<std::int64_t>(path.size());
  if (count < 2 || currentNodeIndex < 0 || currentNodeIndex >= count) {
    // On every false return for a valid index, next lies past the last waypoint or just after the
    // lone one; InterpolatePath relies on that to find nothing left.
    nextNodeIndex = currentNodeIndex + 1;
    return false;
  }
  const TilePosition current = path[static_cast<std::size_t>(currentNodeIndex)];
  while (true) {
    ++nextNodeIndex;
    if (nextNodeIndex >= count) return false;
    if (path[static_cast<std::size_t>(nextNodeIndex)] != current) return true;
  }
}

TilePosition BresenHamUtils::UpdatePosition(TilePosition current, TilePosition target, float moveDelta,
                                            float& remainingMoveDelta) {
  const TilePosition delta = target - current;
  const float fdX = static_cast<float>(delta.X);
  const float fdZ = static_cast<float>(delta.Z);
  const float d = std::sqrt(fdX * fdX + fdZ * fdZ);

  float x = static_cast<float>(target.X);
  float z = static_cast<float>(target.Z);
  // Guards the divisions below; with no distance the target is returned and the whole moveDelta is
  // left over.
  if (d != 0.0f) {
    // Whole tile steps only: a diagonal step is longer than a straight one.
    const float steps = static_cast<float>(std::max(Abs64(delta.X), Abs64(delta.Z)));
    const float stepLength = d / steps;
    // From (0,0) to (3,4) with moveDelta 3: d is 5 over 4 steps, so a step is 1.25, two of them
    // fit and covered is 2.5.
    const float covered = stepLength * std::floor(moveDelta / stepLength);
    // The sign of the offset follows the direction, so the coordinate leans slightly above its
    // exact value either way. When the travel reaches d, the target's own coordinate stays.
    const float hX = delta.X >= 0 ? covered + 0.001f : covered - 0.001f;
    if (d > hX) x = fdX / d * hX + static_cast<float>(current.X);
    const float hZ = delta.Z >= 0 ? covered + 0.001f : covered - 0.001f;
    if (d > hZ) z = fdZ / d * hZ + static_cast<float>(current.Z);
  }
  const float rest = moveDelta - d;
  // Written as the server's max so that a NaN difference gives 0.
  remainingMoveDelta = rest > 0.0f ? rest : 0.0f;
  return TilePosition(x, z);
}

TilePosition BresenHamUtils::InterpolatePath(std::span<const TilePosition> path, float moveSpeed,
                                             float timeDelta,
                                             std::optional<std::vector<TilePosition>>& remainingPath) {
  remainingPath.reset();
  if (path.empty()) return TilePosition::NullValue;

  TilePosition pos = path[0];
  std::int32_t index = 0;
  do {
    std::int32_t next = 0;
    if (!NextNodeIndex(path, index, next)) {
      index = next;
      break;
    }
    const TilePosition from = path[static_cast<std::size_t>(index)];
    index = next;
    float rest = 0.0f;
    const TilePosition newPos =
        UpdatePosition(from, path[static_cast<std::size_t>(index)], timeDelta * moveSpeed, rest);
    // Less than one tile step was possible, so the entity stays; index already names the waypoint
    // ahead.
    if (newPos == pos) break;
    timeDelta = rest / moveSpeed;
    pos = newPos;
  } while (timeDelta > 0.0f);

  // The remainder starts at the waypoint before index, whose place pos takes. With (0,0), (3,0),
  // (6,0), speed 2 and 2 seconds, the first leg uses 3 of 4 tiles, the second ends at (4,0), and
  // (4,0), (6,0) remain.
  const std::int64_t count = static_cast<std::int64_t>(path.size()) - (index - 1);
  if (count >= 2) {
    const auto first = path.begin() + (index - 1);
    remainingPath.emplace(first, first + count);
    remainingPath->front() = pos;
  }
  return pos;
}

}  // namespace varnhold
