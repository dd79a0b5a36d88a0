#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "shared/map/tile_position.h"

namespace varnhold {

// The tiles of the grid line from A toward B, produced lazily. Every begin() starts again from A with
// its own state, so one line may be walked several times, also on several threads at once.
class TileLine {
 public:
  class Iterator {
   public:
    using value_type = TilePosition;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::input_iterator_tag;

    Iterator() = default;
    TilePosition operator*() const { return _current; }
    Iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it._phase == Phase::Done; }

   private:
    friend class TileLine;
    enum class Phase { Single, Diagonal, Stepping, Final, Done };

    Iterator(TilePosition a, TilePosition b, bool finalPointInclusive);
    void Step();

    TilePosition _current;
    TilePosition _dest;
    // 64 bits so that lines between the far ends of the coordinate range neither overflow nor wrap.
    std::int64_t _dx = 0, _dz = 0, _err = 0, _xLeft = 0, _zLeft = 0;
    std::int32_t _sx = 1, _sz = 1;
    bool _finalPointInclusive = true;
    Phase _phase = Phase::Done;
  };

  TileLine(TilePosition a, TilePosition b, bool finalPointInclusive)
      : _a(a), _b(b), _finalPointInclusive(finalPointInclusive) {}

  Iterator begin() const { return Iterator(_a, _b, _finalPointInclusive); }
  std::default_sentinel_t end() const { return {}; }

  std::vector<TilePosition> ToVector() const;

 private:
  TilePosition _a;
  TilePosition _b;
  bool _finalPointInclusive;
};

// Step-by-step line walker used by the smoothing pass; the same stepping rule as TileLine.
class BresenHam {
 public:
  void Init(TilePosition src, TilePosition dst);
  // False once the end tile has been reached; otherwise one step, with the new tile in next.
  bool TryGetNext(TilePosition& next);

 private:
  std::int64_t _dx = 0;
  std::int64_t _sx = 1;
  std::int64_t _dy = 0;  // stored negative
  std::int64_t _sy = 1;
  std::int64_t _err = 0;
  TilePosition _cur;
  TilePosition _dest;
};

// Grid-line routines shared with the game server; the results must agree with it to the bit.
class BresenHamUtils {
 public:
  // An exact diagonal always ends with b, and a == b yields a once, whatever finalPointInclusive says.
  static TileLine PopulatePathTo(TilePosition a, TilePosition b, bool finalPointInclusive = true) {
    return TileLine(a, b, finalPointInclusive);
  }

  // Line-of-sight smoothing of a grid path. fnIsWalkable(tile, mapData) -> bool. Consecutive waypoints
  // must see each other; when two do not, smoothing cannot make progress and the path comes back as it
  // was (a copy), with a logged error.
  template <typename MapData, typename IsWalkable>
  static std::vector<TilePosition> SmoothPath(std::span<const TilePosition> path, const MapData& mapData,
                                              IsWalkable&& fnIsWalkable) {
    std::vector<TilePosition> result;
    if (path.size() < 2) return result;
    result.push_back(path[0]);
    std::size_t kept = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      BresenHam walker;
      walker.Init(path[kept], path[i]);
      TilePosition tile;
      while (walker.TryGetNext(tile)) {
        if (fnIsWalkable(tile, mapData)) continue;
        if (kept == i - 1) {
          ReportBlockedWaypoints(path[kept], path[i]);
          return {path.begin(), path.end()};
        }
        kept = i - 1;
        result.push_back(path[kept]);
        walker.Init(path[kept], path[i]);
      }
    }
    result.push_back(path.back());
    return result;
  }

  // Skips repeated tiles: the index of the next waypoint that differs from path[currentNodeIndex].
  static bool NextNodeIndex(std::span<const TilePosition> path, std::int32_t currentNodeIndex,
                            std::int32_t& nextNodeIndex);

  // Advances from current toward target by whole tile steps of moveDelta; single precision throughout.
  static TilePosition UpdatePosition(TilePosition current, TilePosition target, float moveDelta,
                                     float& remainingMoveDelta);

  // Where an entity walking path at moveSpeed tiles per second is after timeDelta seconds, and what is
  // left of the path from there (none when less than two points remain). An empty path gives
  // TilePosition::NullValue.
  static TilePosition InterpolatePath(std::span<const TilePosition> path, float moveSpeed, float timeDelta,
                                      std::optional<std::vector<TilePosition>>& remainingPath);

 private:
  static void ReportBlockedWaypoints(TilePosition from, TilePosition to);
};

}  // namespace varnhold
