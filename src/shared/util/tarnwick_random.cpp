/*
 * Advances a 128-bit state and serves each 64-bit output as two draws, high half first. Next32 and
 * Next31 share the _spare flag, so they walk one sequence however they are mixed. An extra or
 * missing draw shifts all later results.
 */
#include "shared/util/tarnwick_random.h"

#include <cmath>
#include <stdexcept>

namespace varnhold {

namespace {
constexpr double kUnit = 1.0 / 2147483648.0;  // 2^-31
}

XorShiftRandom::XorShiftRandom(std::int32_t seed) {
  // Negation in 32 bits: the most negative seed stays itself.
  std::uint32_t s = static_cast<std::uint32_t>(seed);
  if (seed < 0) s = 0u - s;
  _seed = s;
  // The fixed upper word keeps the state from being all zero, which xorshift could never leave.
  _x = (std::uint64_t{0x1F123BB5} << 32) | s;
  _y = static_cast<std::uint64_t>(s * 0x159A55E5u) << 32;
  _spare = false;
  // Uses up at least one draw, so callers normally start with the low half of the first step.
  while (Next32() == 0xFFFFFFFFu) {
  }
}

std::uint64_t XorShiftRandom::Step() {
  std::uint64_t t = _x ^ (_x << 23);
  std::uint64_t y = t ^ (t >> 17) ^ _y ^ (_y >> 26);
  _x = _y;
  _y = y;
  return _x + _y;
}

std::uint32_t XorShiftRandom::Next32() {
  if (_spare) {
    _spare = false;
    // The state has not moved since Step, so the sum is still that step's output.
    return static_cast<std::uint32_t>(_x + _y);
  }
  std::uint64_t r = Step();
  _spare = true;
  return static_cast<std::uint32_t>(r >> 32);
}

std::uint32_t XorShiftRandom::Next31() {
  if (_spare) {
    _spare = false;
    return static_cast<std::uint32_t>(_x + _y) & 0x7FFFFFFFu;
  }
  std::uint64_t r = Step();
  _spare = true;
  return static_cast<std::uint32_t>(r >> 33);
}

double XorShiftRandom::NextUnit() { return Next31() * kUnit; }

std::int32_t XorShiftRandom::Next() {
  std::uint32_t v;
  do {
    v = Next31();
  } while (v == 0x7FFFFFFFu);
  return static_cast<std::int32_t>(v);
}

std::int32_t XorShiftRandom::Next(std::int32_t maxValue) {
  if (maxValue < 0) throw std::invalid_argument("'maxValue' must be greater than zero.");
  return static_cast<std::int32_t>(NextUnit() * maxValue);
}

std::int32_t XorShiftRandom::Next(std::int32_t minValue, std::int64_t maxValue) {
  if (maxValue < minValue) throw std::invalid_argument("'minValue' cannot be greater than maxValue.");
  double range = static_cast<double>(maxValue - minValue);
  // The sum is formed in 64 bits, so a span wider than 2^31 does not overflow. Bounds -5 and 6
  // with a unit draw of 0.5 give -5 + 5 = 0.
  return static_cast<std::int32_t>(minValue + static_cast<std::int64_t>(range * NextUnit()));
}

double XorShiftRandom::NextDouble(double minValue, double maxValue) {
  if (minValue > maxValue) throw std::invalid_argument("'minValue' cannot be greater than maxValue.");
  double range = maxValue - minValue;
  if (std::isinf(range))
    throw std::invalid_argument("The difference between maxValue and minValue is infinite.");
  return range * NextUnit() + minValue;
}

}  // namespace varnhold
