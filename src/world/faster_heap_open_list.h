#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "world/jps_types.h"

namespace varnhold {

// Binary min-heap on int keys in slots 1..size, with the infimum key in slot 0 (it ends every climb) and
// the supremum in slot capacity + 1. The order in which it returns equal keys decides which of several
// equal paths the search finds, so the sift rules below are part of the result.
class FasterHeapOpenList {
 public:
  struct Element {
    std::int32_t key = 0;
    std::int32_t value = 0;
  };

  FasterHeapOpenList(std::int32_t capacity, std::int32_t infimum, std::int32_t supremum)
      : _data(static_cast<std::size_t>(capacity) + 2), _capacity(capacity), _supremum(supremum) {
    _data[0].key = infimum;
    for (std::int32_t i = 1; i <= capacity + 1; ++i) _data[static_cast<std::size_t>(i)].key = supremum;
    _highWater = 0;
  }

  std::int32_t Length() const { return _size; }
  std::int32_t Capacity() const { return _capacity; }

  // Every used slot back to (supremum, 0). Slots above the high-water mark were never written since.
  void Clear() {
    for (std::int32_t i = 1; i <= _highWater; ++i) _data[static_cast<std::size_t>(i)] = {_supremum, 0};
    _size = 0;
    _highWater = 0;
  }

  // A new supremum (a job over a grid of another size) for a list that is reused.
  void Reset(std::int32_t infimum, std::int32_t supremum) {
    _supremum = supremum;
    for (std::int32_t i = 1; i <= _highWater; ++i) _data[static_cast<std::size_t>(i)] = {supremum, 0};
    _data[0].key = infimum;
    _data[static_cast<std::size_t>(_capacity) + 1].key = supremum;
    _size = 0;
    _highWater = 0;
  }

  void SetKey(std::int32_t slot, std::int32_t key) { _data[static_cast<std::size_t>(slot)].key = key; }
  void SetKeyValue(std::int32_t slot, std::int32_t key, std::int32_t value) {
    _data[static_cast<std::size_t>(slot)] = {key, value};
  }
  const Element& Slot(std::int32_t slot) const { return _data[static_cast<std::size_t>(slot)]; }

  // Sift up; an element stops below a parent with an equal key.
  void Enqueue_Impl(std::int32_t value, std::int32_t key) {
    if (_size >= _capacity) throw std::length_error("Open list is full");
    std::int32_t i = ++_size;
    if (_size > _highWater) _highWater = _size;
    Element* d = _data.data();
    while (d[i >> 1].key > key) {
      d[i] = d[i >> 1];
      i >>= 1;
    }
    d[i] = {key, value};
  }

  // Bottom-up removal: the hole left at the root sinks along the smaller child (the left one on equal
  // keys), then the last element climbs from where the hole ended.
  std::int32_t Dequeue_Impl() {
    if (_size <= 0) throw std::out_of_range("Open list is empty");
    Element* d = _data.data();
    const std::int32_t result = d[1].value;
    std::int32_t hole = 1;
    std::int32_t c = 2;
    while (c < _size) {
      if (d[c + 1].key < d[c].key) ++c;
      d[hole] = d[c];
      hole = c;
      c = hole << 1;
    }
    const Element last = d[_size];
    std::int32_t i = hole;
    while (d[i >> 1].key > last.key) {
      d[i] = d[i >> 1];
      i >>= 1;
    }
    d[i] = last;
    d[_size].key = _supremum;
    --_size;
    return result;
  }

  template <class Nodes>
  void Enqueue(Nodes& nodes, std::int32_t index, EDirFlags dirFlags) {
    JpsPathNode& node = nodes.At(index);
    Enqueue_Impl(index, node.fCost);
    node.SetInOpenList(dirFlags);
  }

  // Skips nodes that were closed meanwhile; every removed node loses its open mark.
  template <class Nodes>
  JpsPathNode& DequeueMin(Nodes& nodes) {
    for (;;) {
      JpsPathNode& node = nodes.At(Dequeue_Impl());
      node.RemoveFromOpenList();
      if (!node.IsInClosedList()) return node;
    }
  }

  void Dispose() {
    _data.clear();
    _data.shrink_to_fit();
    _size = 0;
    _highWater = 0;
  }

 private:
  std::vector<Element> _data;
  std::int32_t _capacity;
  std::int32_t _supremum;
  std::int32_t _size = 0;
  std::int32_t _highWater = 0;
};

}  // namespace varnhold
