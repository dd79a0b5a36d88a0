#pragma once

#include <cstdint>

#include "engine/layer_mask.h"

namespace varnhold {

struct LayerMaskExtensions {
  // Whether bit layer (taken modulo 32) is set.
  static constexpr bool Contains(engine::LayerMask mask, int layer) {
    return ((static_cast<std::uint32_t>(mask.value) >> (static_cast<std::uint32_t>(layer) & 31u)) & 1u) != 0;
  }
};

}  // namespace varnhold
