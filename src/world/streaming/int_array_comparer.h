#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace varnhold {

// A cell key of the streamer: posX, posY, posZ.
using CellKey = std::array<std::int32_t, 3>;

// Equality and hash of cell keys; the hash is 17, then hash * 23 + element for each element, wrapping.
struct IntArrayComparer {
  bool Equals(const CellKey& a, const CellKey& b) const { return a == b; }
  std::int32_t GetHashCode(const CellKey& key) const {
    std::uint32_t hash = 17;
    for (std::int32_t element : key) hash = hash * 23u + static_cast<std::uint32_t>(element);
    return static_cast<std::int32_t>(hash);
  }
  std::size_t operator()(const CellKey& key) const {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(GetHashCode(key)));
  }
  bool operator()(const CellKey& a, const CellKey& b) const { return Equals(a, b); }
};

}  // namespace varnhold
