#pragma once

#include <cstdint>

namespace engine {

// A set of layers, one bit per layer number (0 to 31).
struct LayerMask {
  std::int32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(std::int32_t v) : value(v) {}  // NOLINT: masks are written as plain numbers
  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

}  // namespace engine
