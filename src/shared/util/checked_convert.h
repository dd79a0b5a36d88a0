#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace varnhold {

// The server's checked arithmetic raises this text; the client raises the same so both agree on what fails.
inline constexpr const char* kArithmeticOverflowText = "Arithmetic operation resulted in an overflow.";

[[noreturn]] inline void ThrowArithmeticOverflow() { throw std::overflow_error(kArithmeticOverflowText); }

// A checked conversion of a floating-point value to an integer: truncation toward zero, and an overflow
// (never a wrapped or undefined result) when the value, or NaN, lies outside the integer's range.
template <std::signed_integral I, std::floating_point F>
I CheckedConvert(F value) {
  // -2^(n-1) and 2^(n-1) are exact in every floating type; the comparisons are false for NaN. A value
  // in (low - 1, low) still truncates to low where the type can hold one.
  constexpr F kLow = static_cast<F>(std::numeric_limits<I>::min());
  constexpr F kHigh = -kLow;
  if (!((value >= kLow || value > kLow - F(1)) && value < kHigh)) ThrowArithmeticOverflow();
  return static_cast<I>(value);
}

template <std::floating_point F>
std::int32_t CheckedToInt32(F value) {
  return CheckedConvert<std::int32_t>(value);
}

template <std::floating_point F>
std::int64_t CheckedToInt64(F value) {
  return CheckedConvert<std::int64_t>(value);
}

}  // namespace varnhold
