#pragma once

#include <type_traits>

namespace varnhold {

// The exact types a codec accepts on their own; a class derived from a listed one is not listed.
template <typename... T>
struct CodecTypeList {
  template <typename X>
  static constexpr bool Contains = (std::is_same_v<X, T> || ...);
};

}  // namespace varnhold
