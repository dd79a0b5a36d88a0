/*
 * Answers whether an unordered set holds no elements, whatever its hasher or allocator.
 */
#pragma once

#include <unordered_set>

namespace varnhold {

struct HashsetExtensions {
  template <class T, class H, class E, class A>
  static bool IsEmpty(const std::unordered_set<T, H, E, A>& set) {
    return set.empty();
  }
};

}  // namespace varnhold
