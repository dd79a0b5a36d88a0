#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/math_types.h"

namespace varnhold {

// Single-precision value to the nearest 32-bit integer, a tie going to the even neighbour. NaN or a
// value outside the 32-bit range throws std::overflow_error, as the server's checked conversion does.
std::int32_t RoundToInt32Checked(float value);

// An integer tile coordinate of the world grid. All arithmetic matches the server's to the bit.
struct TilePosition {
  std::int32_t X = 0;
  std::int32_t Z = 0;

  // The position that stands for no position at all.
  static const TilePosition NullValue;

  constexpr TilePosition() = default;
  constexpr TilePosition(std::int32_t x, std::int32_t z) : X(x), Z(z) {}
  // Each coordinate rounded half to even; throws std::overflow_error outside the 32-bit range or on NaN.
  TilePosition(float x, float z);

  friend constexpr TilePosition operator+(TilePosition a, TilePosition b) {
    return {Wrap(static_cast<std::int64_t>(a.X) + b.X), Wrap(static_cast<std::int64_t>(a.Z) + b.Z)};
  }
  friend constexpr TilePosition operator-(TilePosition a, TilePosition b) {
    return {Wrap(static_cast<std::int64_t>(a.X) - b.X), Wrap(static_cast<std::int64_t>(a.Z) - b.Z)};
  }
  // Through the float constructor, with its rounding and range check.
  friend TilePosition operator*(TilePosition a, float f);

  friend constexpr bool operator==(TilePosition a, TilePosition b) = default;
  bool Equals(TilePosition other) const { return *this == other; }

  // (X * 397) XOR Z in wrapping 32-bit arithmetic.
  constexpr std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(X) * 397u ^ static_cast<std::uint32_t>(Z));
  }

  // Length of a difference vector, in single precision; saturates at 2,147,483,647.
  static std::int32_t Distance(TilePosition direction);
  static std::int32_t DistanceSquared(TilePosition direction);
  // DistanceSquared of b - a with the difference taken in 64 bits, so that tiles at opposite ends of
  // the range come out far instead of wrapping round to near.
  static std::int32_t DistanceSquaredBetween(TilePosition a, TilePosition b);
  // Both positions are doubled before the difference, so proximity counts half tiles. Any two tiles
  // may be compared: a squared distance of 2^31 half tiles or more is beyond every range.
  static bool InProximity(TilePosition a, TilePosition b, std::int32_t proximity);

  engine::Vector2 ToVector() const { return {static_cast<float>(X), static_cast<float>(Z)}; }
  engine::Vector3 ToVector3() const { return {static_cast<float>(X), 0.0f, static_cast<float>(Z)}; }
  std::string ToString() const;

 private:
  static constexpr std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
  }
};

inline constexpr TilePosition TilePosition::NullValue{-99999, -99999};

// A grid coordinate with sub-tile precision (placed static objects, tap positions).
struct TilePositionF {
  float X = 0.0f;
  float Z = 0.0f;

  constexpr TilePositionF() = default;
  constexpr TilePositionF(float x, float z) : X(x), Z(z) {}

  friend constexpr bool operator==(TilePositionF a, TilePositionF b) = default;
  std::string ToString() const;
};

class TilePositionHelpers {
 public:
  // The part of a received move path that the mover still has to walk: from the segment nearest to
  // where it stands, starting at its current position. Paths of fewer than two points come back as they are.
  static std::vector<TilePosition> LatencyCompensate(TilePosition currentPosition,
                                                     std::span<const TilePosition> path);
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::TilePosition> {
  std::size_t operator()(varnhold::TilePosition p) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
  }
};
