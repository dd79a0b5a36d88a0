#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnhold {

// The elements' natural order: CompareTo where the type (or the object a pointer names) has one,
// else operator<.
struct NaturalLess {
  template <typename T>
  bool operator()(const T& a, const T& b) const {
    if constexpr (requires { a.CompareTo(b); }) {
      return a.CompareTo(b) < 0;
    } else if constexpr (requires { a->CompareTo(b); }) {
      return a->CompareTo(b) < 0;
    } else if constexpr (requires { a->CompareTo(*b); }) {
      return a->CompareTo(*b) < 0;
    } else {
      return a < b;
    }
  }
};

class LinqExtensions {
 public:
  // True for a missing list or one without elements.
  template <typename C>
  static bool IsNullOrEmpty(C* list) {
    return list == nullptr || std::empty(*list);
  }
  template <typename C>
  static bool IsNullOrEmpty(const std::optional<C>& list) {
    return !list.has_value() || std::empty(*list);
  }
  template <typename C>
  static bool IsNullOrEmpty(const std::shared_ptr<C>& list) {
    return list == nullptr || std::empty(*list);
  }
  template <typename C>
  static bool IsNullOrEmpty(const C& list) {
    return std::empty(list);
  }
  static bool IsNullOrEmpty(std::nullptr_t) { return true; }

  // Runs the action on every element in order and hands the sequence back for chaining.
  template <typename C, typename F>
  static C& ForEach(C& source, F&& action) {
    for (auto& element : source) action(element);
    return source;
  }
  template <typename C, typename F>
  static const C& ForEach(const C& source, F&& action) {
    for (const auto& element : source) action(element);
    return source;
  }

  // In place, by the natural order. Stable, so that equal elements keep their order on every platform.
  // A container without random access is copied, sorted and written back element by element.
  template <typename C, typename Less = NaturalLess>
  static void Sort(C& list, Less less = {}) {
    using It = decltype(std::begin(list));
    if constexpr (std::random_access_iterator<It>) {
      std::stable_sort(std::begin(list), std::end(list), less);
    } else {
      std::vector<std::decay_t<decltype(*std::begin(list))>> copy(std::begin(list), std::end(list));
      std::stable_sort(copy.begin(), copy.end(), less);
      std::copy(copy.begin(), copy.end(), std::begin(list));
    }
  }

  // Consecutive arrays of chunkSize elements in order, the last one shorter; element i lands in chunk
  // i / chunkSize. A chunkSize of 0 or less throws std::invalid_argument.
  template <typename C>
  static auto ChunkBy(const C& source, int chunkSize) {
    using T = std::decay_t<decltype(*std::begin(source))>;
    if (chunkSize <= 0) throw std::invalid_argument("chunkSize must be positive.");
    std::vector<std::vector<T>> chunks;
    std::size_t i = 0;
    for (const auto& element : source) {
      if (i % static_cast<std::size_t>(chunkSize) == 0) {
        chunks.emplace_back();
        chunks.back().reserve(static_cast<std::size_t>(chunkSize));
      }
      chunks.back().push_back(element);
      ++i;
    }
    return chunks;
  }

  // Stable orderings by a key, as a new list.
  template <typename C, typename Key>
  static auto OrderBy(const C& source, Key&& key) {
    std::vector<std::decay_t<decltype(*std::begin(source))>> out(std::begin(source), std::end(source));
    std::stable_sort(out.begin(), out.end(),
                     [&](const auto& a, const auto& b) { return NaturalLess{}(key(a), key(b)); });
    return out;
  }
  template <typename C, typename Key>
  static auto OrderByDescending(const C& source, Key&& key) {
    std::vector<std::decay_t<decltype(*std::begin(source))>> out(std::begin(source), std::end(source));
    std::stable_sort(out.begin(), out.end(),
                     [&](const auto& a, const auto& b) { return NaturalLess{}(key(b), key(a)); });
    return out;
  }

  LinqExtensions() = delete;
};

}  // namespace varnhold
