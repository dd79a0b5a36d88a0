/*
 * Holds shared definitions in a vector in the order they were added, with a hash index from id to
 * vector position, so lookup by id is fast and iteration follows insertion. Entries are only
 * appended or cleared together, which keeps the stored positions valid.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnhold {

// Server id -> definition, enumerated in insertion order.
template <class T>
class OrderedIdMap {
 public:
  void Reserve(std::size_t n) {
    _entries.reserve(n);
    _index.reserve(n);
  }
  // False (and nothing changes) when the id is already present.
  bool Add(std::int32_t id, std::shared_ptr<T> value) {
    // The index goes first, holding the position the entry is about to take, so a duplicate id
    // returns before the vector is touched.
    if (!_index.emplace(id, _entries.size()).second) return false;
    _entries.emplace_back(id, std::move(value));
    return true;
  }
  // The result points into the vector, so it must not be kept across an Add that may grow it or a
  // Clear.
  const std::shared_ptr<T>* Find(std::int32_t id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
  }
  bool Contains(std::int32_t id) const { return _index.count(id) != 0; }
  std::size_t Size() const { return _entries.size(); }
  void Clear() {
    _entries.clear();
    _index.clear();
  }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<std::pair<std::int32_t, std::shared_ptr<T>>> _entries;
  std::unordered_map<std::int32_t, std::size_t> _index;
};

}  // namespace varnhold
