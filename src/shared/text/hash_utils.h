#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "shared/time/date_time.h"
#include "shared/util/guid.h"
#include "shared/time/time_span.h"

namespace varnhold {

// Value-equality records hash their compared members as h = h * 397 XOR next, wrapping in 32 bits,
// starting from the first member's hash.
constexpr std::int32_t HashCombine(std::int32_t h, std::int32_t next) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(h) * 397u ^ static_cast<std::uint32_t>(next));
}

// The hash of one member, as the shared records compute it: integers of 32 bits and less by value,
// 64-bit values folded by XOR of their halves, bool as 1/0, enums by their number, floats by bit pattern
// (with -0 and NaN hashed as 0 and the canonical NaN so equal values hash alike).
template <typename T>
constexpr std::int32_t HashOf(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? 1 : 0;
  } else if constexpr (std::is_enum_v<T>) {
    return HashOf(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
    return static_cast<std::int32_t>(value);
  } else if constexpr (std::is_integral_v<T>) {
    auto v = static_cast<std::uint64_t>(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(v >> 32));
  } else if constexpr (std::is_same_v<T, float>) {
    float v = value != value ? std::bit_cast<float>(0x7FC00000u) : value == 0.0f ? 0.0f : value;
    return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    double v = value != value ? std::bit_cast<double>(0x7FF8000000000000ull) : value == 0.0 ? 0.0 : value;
    return HashOf(std::bit_cast<std::uint64_t>(v));
  } else if constexpr (std::is_same_v<T, Guid>) {
    return value.GetHashCode();
  } else if constexpr (std::is_same_v<T, TimeSpan> || std::is_same_v<T, DateTime>) {
    return HashOf(value.Ticks());
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    // Text hashes are never shared with the server (its own are randomised per process).
    return HashOf(static_cast<std::uint64_t>(std::hash<std::string_view>()(std::string_view(value))));
  } else {
    return value.GetHashCode();
  }
}

// HashCombine over the members' hashes in order.
template <typename First, typename... Rest>
constexpr std::int32_t HashMembers(const First& first, const Rest&... rest) {
  std::int32_t h = HashOf(first);
  ((h = HashCombine(h, HashOf(rest))), ...);
  return h;
}

}  // namespace varnhold
