#include "shared/map/tile_position.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "shared/map/bresenham_utils.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

namespace {

constexpr std::int32_t kSaturated = std::numeric_limits<std::int32_t>::max();

// Lengths at or above 2^31 do not fit and saturate instead of failing.
std::int32_t SaturatingRound(float value) {
  if (value >= 2147483648.0f) return kSaturated;
  return RoundToInt32Checked(value);
}

float SquaredLength(TilePosition direction) {
  const float x = static_cast<float>(direction.X);
  const float z = static_cast<float>(direction.Z);
  return x * x + z * z;
}

}  // namespace

std::int32_t RoundToInt32Checked(float value) {
  // Exact in double; the rounding is done by hand so that it does not depend on the FPU's mode.
  const double v = value;
  double r = std::floor(v);
  const double fraction = v - r;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
    throw std::overflow_error("Value was either too large or too small for an Int32.");
  }
  return static_cast<std::int32_t>(r);
}

TilePosition::TilePosition(float x, float z) : X(RoundToInt32Checked(x)), Z(RoundToInt32Checked(z)) {}

TilePosition operator*(TilePosition a, float f) {
  return TilePosition(static_cast<float>(a.X) * f, static_cast<float>(a.Z) * f);
}

std::int32_t TilePosition::Distance(TilePosition direction) {
  return SaturatingRound(std::sqrt(SquaredLength(direction)));
}

std::int32_t TilePosition::DistanceSquared(TilePosition direction) {
  return SaturatingRound(SquaredLength(direction));
}

std::int32_t TilePosition::DistanceSquaredBetween(TilePosition a, TilePosition b) {
  const auto x = static_cast<float>(static_cast<std::int64_t>(b.X) - a.X);
  const auto z = static_cast<float>(static_cast<std::int64_t>(b.Z) - a.Z);
  return SaturatingRound(x * x + z * z);
}

bool TilePosition::InProximity(TilePosition a, TilePosition b, std::int32_t proximity) {
  // Doubled and subtracted in 64 bits: a tile of 2^30 or more doubles past the 32-bit range, and the
  // difference of two far tiles is wider still. The squares are summed in single precision as the
  // server does; a sum of 2^31 or more is beyond any range.
  const auto dx = static_cast<float>(2 * static_cast<std::int64_t>(a.X) - 2 * static_cast<std::int64_t>(b.X));
  const auto dz = static_cast<float>(2 * static_cast<std::int64_t>(a.Z) - 2 * static_cast<std::int64_t>(b.Z));
  const float sum = dx * dx + dz * dz;
  if (!(sum < 2147483648.0f)) return false;
  const std::int64_t limit = static_cast<std::int64_t>(proximity) * proximity;
  return RoundToInt32Checked(sum) <= limit;
}

std::string TilePosition::ToString() const { return DotNetFormat("X:{0} Z:{1}", X, Z); }

std::string TilePositionF::ToString() const { return DotNetFormat("X:{0} Z:{1}", X, Z); }

std::vector<TilePosition> TilePositionHelpers::LatencyCompensate(TilePosition currentPosition,
                                                                 std::span<const TilePosition> path) {
  if (path.size() <= 1) return {path.begin(), path.end()};

  std::int32_t best = kSaturated;
  std::size_t index = 0;
  for (std::size_t s = 0; s + 1 < path.size(); ++s) {
    for (TilePosition tile : BresenHamUtils::PopulatePathTo(path[s], path[s + 1], false)) {
      const std::int32_t d = TilePosition::DistanceSquared(tile - currentPosition);
      if (d < best) {
        best = d;
        index = s;
      }
    }
  }

  std::vector<TilePosition> rest(path.begin() + static_cast<std::ptrdiff_t>(index), path.end());
  rest.front() = currentPosition;
  return rest;
}

}  // namespace varnhold
