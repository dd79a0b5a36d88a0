#pragma once

#include <cstdint>

#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

// Draws on a per-thread generator, unseeded unless a test seeds it (nothing relies on its values), and
// the two seed makers shared with the server.
class Random {
 public:
  // Restarts the calling thread's draws from the seed, so that a run of draws can be replayed.
  static void Seed(std::int32_t seed);
  // [0, 2147483646].
  static std::int32_t Next();
  // [min, maxInclusive]; maxInclusive below min - 1 throws std::invalid_argument, min - 1 gives min.
  static std::int32_t Range(std::int32_t min, std::int32_t maxInclusive);
  // [min, maxExcluded), computed in double precision and narrowed to single.
  static float Range(float min, float maxExcluded);

  // The sum of the first five bytes of the identifier's 16-byte form, each 0..255.
  static std::int32_t ConvertToSeed(const Guid& guid);
  // Hour + Minute + Second + DayOfYear x Month x Year.
  static std::int32_t ConvertToSeed(const DateTime& dateTime);

  Random() = delete;
};

}  // namespace varnhold
