/*
 * Gives each thread its own generator, created on that thread's first use, so draws need no lock.
 * Seeding and drawing go through that generator, while the ConvertToSeed overloads are plain
 * arithmetic and leave it untouched.
 */
#include "shared/util/random.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "shared/util/tarnwick_random.h"

namespace varnhold {

namespace {

XorShiftRandom& ThreadGenerator() {
  thread_local XorShiftRandom generator([] {
    std::uint64_t h = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    h ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) * 31;
    // Threads that start on the same clock tick still get different input from their ids.
    h ^= std::hash<std::thread::id>()(std::this_thread::get_id()) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(::getpid()) << 17;
    // Folds the high half into the low one, which the narrowing to 32 bits would otherwise drop.
    return static_cast<std::int32_t>(h ^ (h >> 32));
  }());
  return generator;
}

}  // namespace

void Random::Seed(std::int32_t seed) { ThreadGenerator() = XorShiftRandom(seed); }

std::int32_t Random::Next() { return ThreadGenerator().Next(); }

std::int32_t Random::Range(std::int32_t min, std::int32_t maxInclusive) {
  // The exclusive bound is taken in 64 bits: maxInclusive may be 2^31 - 1.
  return ThreadGenerator().Next(min, static_cast<std::int64_t>(maxInclusive) + 1);
}

float Random::Range(float min, float maxExcluded) {
  return static_cast<float>(ThreadGenerator().NextDouble(min, maxExcluded));
}

std::int32_t Random::ConvertToSeed(const Guid& guid) {
  const auto& b = guid.ToByteArray();
  return b[0] + b[1] + b[2] + b[3] + b[4];
}

std::int32_t Random::ConvertToSeed(const DateTime& dateTime) {
  // Day 32 of the year, month 2, year 2000 at 10:20:30 gives 60 + 128000 = 128060.
  return dateTime.Hour() + dateTime.Minute() + dateTime.Second() +
         dateTime.DayOfYear() * dateTime.Month() * dateTime.Year();
}

}  // namespace varnhold
