#pragma once

#include <utility>

namespace engine {

// A call's working storage kept between calls, so that a call made every frame allocates nothing once
// warm: taken, empty, at the start and given back, emptied, at the end. A nested call finds it taken and
// works in fresh storage of its own.
template <class T>
class KeptStorage {
 public:
  explicit KeptStorage(T& kept) : _kept(kept), _value(std::move(kept)) { _value.clear(); }
  ~KeptStorage() {
    _value.clear();
    _kept = std::move(_value);
  }
  KeptStorage(const KeptStorage&) = delete;
  KeptStorage& operator=(const KeptStorage&) = delete;

  T& operator*() { return _value; }
  T* operator->() { return &_value; }

 private:
  T& _kept;
  T _value;
};

}  // namespace engine
