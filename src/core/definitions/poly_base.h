#pragma once

#include <type_traits>

namespace varnhold {

// Declares the polymorphic base of a stored family (json_codec.h); specialise with `using Base = ...`.
template <class T>
struct PolyBaseOf {
  using Base = void;
};

template <class T>
concept PolyStored = !std::is_void_v<typename PolyBaseOf<T>::Base>;

}  // namespace varnhold
