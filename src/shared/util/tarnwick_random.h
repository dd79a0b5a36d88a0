#pragma once

#include <cstdint>

namespace varnhold {

// xorshift128+ with the seeding and output conventions shared with the server: every draw must come
// out bit for bit as the server's does. Not locked; one thread at a time.
class XorShiftRandom {
 public:
  explicit XorShiftRandom(std::int32_t seed);

  // [0, 2147483646]: 31-bit draws until one is not 2^31 - 1.
  std::int32_t Next();
  // [0, maxValue): the unit draw times maxValue, truncated. A negative maxValue throws
  // std::invalid_argument; 0 returns 0 and still consumes a draw.
  std::int32_t Next(std::int32_t maxValue);
  // [minValue, maxValue); the bound is 64-bit so that callers can pass an inclusive 2^31 - 1 plus one.
  // maxValue below minValue throws std::invalid_argument.
  std::int32_t Next(std::int32_t minValue, std::int64_t maxValue);
  // (maxValue - minValue) x unit draw + minValue; minValue above maxValue or an infinite difference
  // throws std::invalid_argument.
  double NextDouble(double minValue, double maxValue);
  // [0, 1) in steps of 2^-31.
  double NextUnit();

  std::uint32_t Seed() const { return _seed; }

 private:
  std::uint64_t Step();
  std::uint32_t Next32();
  std::uint32_t Next31();

  std::uint64_t _x = 0;
  std::uint64_t _y = 0;
  bool _spare = false;  // the low half of the last step's output is still unused
  std::uint32_t _seed = 0;
};

// The seeded generator through which the client predicts the server's choices.
class TarnwickRandom {
 public:
  explicit TarnwickRandom(std::int32_t seed) : _tRandom(seed) {}
  virtual ~TarnwickRandom() = default;

  // [0, maxExclusive).
  virtual std::int32_t Next(std::int32_t maxExclusive) { return _tRandom.Next(maxExclusive); }

 private:
  XorShiftRandom _tRandom;
};

}  // namespace varnhold
