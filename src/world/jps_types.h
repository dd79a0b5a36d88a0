#pragma once

#include <cstdint>

namespace varnhold {

// One bit per step direction; a set of directions is their sum. North is towards smaller Z.
enum class EDirFlags : std::uint8_t {
  NONE = 0,
  NORTH = 1,
  SOUTH = 2,
  EAST = 4,
  WEST = 8,
  NORTHEAST = 16,
  NORTHWEST = 32,
  SOUTHEAST = 64,
  SOUTHWEST = 128,
  ALL = 255,
};

constexpr EDirFlags operator|(EDirFlags a, EDirFlags b) {
  return static_cast<EDirFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr EDirFlags operator&(EDirFlags a, EDirFlags b) {
  return static_cast<EDirFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool Any(EDirFlags d) { return d != EDirFlags::NONE; }

// A grid-local tile: column x, row y.
struct JpsPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend constexpr JpsPoint operator+(JpsPoint a, JpsPoint b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr bool operator==(JpsPoint a, JpsPoint b) = default;
};

class DirFlags {
 public:
  static constexpr JpsPoint NORTH{0, -1};
  static constexpr JpsPoint SOUTH{0, 1};
  static constexpr JpsPoint WEST{-1, 0};
  static constexpr JpsPoint EAST{1, 0};
  static constexpr JpsPoint NORTHWEST{-1, -1};
  static constexpr JpsPoint NORTHEAST{1, -1};
  static constexpr JpsPoint SOUTHWEST{-1, 1};
  static constexpr JpsPoint SOUTHEAST{1, 1};

  static constexpr bool IsDiagonal(EDirFlags dir) {
    return dir == EDirFlags::NORTHEAST || dir == EDirFlags::NORTHWEST || dir == EDirFlags::SOUTHEAST ||
           dir == EDirFlags::SOUTHWEST;
  }
  static constexpr EDirFlags DiagonalToEastWest(EDirFlags dir) {
    if (dir == EDirFlags::NORTHEAST || dir == EDirFlags::SOUTHEAST) return EDirFlags::EAST;
    if (dir == EDirFlags::NORTHWEST || dir == EDirFlags::SOUTHWEST) return EDirFlags::WEST;
    return EDirFlags::NONE;
  }
  static constexpr EDirFlags DiagonalToNorthSouth(EDirFlags dir) {
    if (dir == EDirFlags::NORTHEAST || dir == EDirFlags::NORTHWEST) return EDirFlags::NORTH;
    if (dir == EDirFlags::SOUTHEAST || dir == EDirFlags::SOUTHWEST) return EDirFlags::SOUTH;
    return EDirFlags::NONE;
  }
  // The step of one direction; anything that is not one of the other seven gives the north-west step.
  static constexpr JpsPoint ToPos(EDirFlags dir) {
    switch (dir) {
      case EDirFlags::NORTH: return NORTH;
      case EDirFlags::SOUTH: return SOUTH;
      case EDirFlags::EAST: return EAST;
      case EDirFlags::WEST: return WEST;
      case EDirFlags::NORTHEAST: return NORTHEAST;
      case EDirFlags::SOUTHEAST: return SOUTHEAST;
      case EDirFlags::SOUTHWEST: return SOUTHWEST;
      default: return NORTHWEST;
    }
  }
  static constexpr EDirFlags NaturalNeighbours(EDirFlags dir) {
    switch (dir) {
      case EDirFlags::NORTHEAST: return EDirFlags::NORTHEAST | EDirFlags::EAST | EDirFlags::NORTH;
      case EDirFlags::NORTHWEST: return EDirFlags::NORTHWEST | EDirFlags::WEST | EDirFlags::NORTH;
      case EDirFlags::SOUTHEAST: return EDirFlags::SOUTHEAST | EDirFlags::EAST | EDirFlags::SOUTH;
      case EDirFlags::SOUTHWEST: return EDirFlags::SOUTHWEST | EDirFlags::WEST | EDirFlags::SOUTH;
      default: return dir;
    }
  }
};

enum class PathNodeFlags : std::uint8_t { Empty = 0, IsWall = 1, IsInClosedList = 2, IsInOpenList = 4 };

// A search node, kept by value in the node map and written back after every change.
struct JpsPathNode {
  JpsPoint position;
  EDirFlags dirFlags = EDirFlags::NONE;
  std::int32_t index = 0;
  std::int32_t gCost = 0;
  std::int32_t hCost = 0;
  std::int32_t fCost = 0;
  std::int32_t parentIndex = -1;
  std::uint8_t flags = 0;

  void CalculateFCost() { fCost = gCost + hCost; }
  bool IsInClosedList() const { return (flags & static_cast<std::uint8_t>(PathNodeFlags::IsInClosedList)) != 0; }
  bool IsInOpenList() const { return (flags & static_cast<std::uint8_t>(PathNodeFlags::IsInOpenList)) != 0; }
  void SetInClosedList() { flags |= static_cast<std::uint8_t>(PathNodeFlags::IsInClosedList); }
  void SetInOpenList(EDirFlags dir) {
    flags |= static_cast<std::uint8_t>(PathNodeFlags::IsInOpenList);
    dirFlags = dir;
  }
  void RemoveFromOpenList() { flags &= static_cast<std::uint8_t>(~static_cast<unsigned>(PathNodeFlags::IsInOpenList)); }
};

// Search constants shared by the job and every copy of its rules.
struct JpsConstants {
  static constexpr std::int32_t OpenListCapacity = 65536;
  static constexpr std::int32_t NoParent = -1;
  // The key of a goal outside the grid: no tile's key (y * Width + x >= 0) can alias it.
  static constexpr std::int32_t OffGridKey = -2;
  static constexpr std::int32_t MaxH = 2147483647;
  // Grid-local goals farther out than this are refused, so heuristics and costs stay inside 32 bits.
  static constexpr std::int32_t MaxGoalCoordinate = 1 << 25;
  static constexpr std::int32_t MaxGridSide = 16384;
  static constexpr std::int64_t MaxGridTiles = std::int64_t{1} << 26;
};

}  // namespace varnhold
