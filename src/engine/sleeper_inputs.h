#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/object_memory.h"
#include "engine/scene_object.h"

// What sleeping components read. A component that sleeps (Component::Sleep) must hear of every change of
// what its work reads, or it sleeps through the change: it reads each input live each frame, or the input
// changes only through a write that wakes it. Tracked is such a write for a field; Readers holds the
// sleepers that read another object's inputs; LastRead is the record of what the work read last, by which
// a component finds that working again would change nothing.

namespace engine {

// A field that sleeping components read: a write that changes its bits wakes them. With the default
// owner the field wakes the component it belongs to; an owner of another type is told through its
// InputChanged(), which wakes whoever reads it. Read as the value it holds; assigning one field to
// another assigns the value alone.
template <class T, class Owner = Component>
class Tracked {
  static_assert(std::is_trivially_copyable_v<T>, "a tracked value is compared by its bits");

 public:
  explicit Tracked(Owner* owner, T value = T{}) : _owner(owner), _value(value) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked& other) { return *this = other._value; }
  Tracked& operator=(const T& value) {
    if (SameBits(value, _value)) return *this;
    _value = value;
    if constexpr (std::is_same_v<Owner, Component>)
      _owner->Wake();
    else
      _owner->InputChanged();
    return *this;
  }

  operator const T&() const { return _value; }  // NOLINT: read as the value it holds
  const T& get() const { return _value; }
  T operator->() const requires std::is_pointer_v<T> { return _value; }
  auto& operator*() const requires std::is_pointer_v<T> { return *_value; }

 private:
  Owner* _owner;
  T _value;
};

// The components that read an object's inputs while they sleep, woken together when one changes. Held
// by handle: a reader that has gone is skipped, and dropped before the list grows.
class Readers {
 public:
  // Once per reader.
  void Add(Component& reader) {
    for (const Ref<Component>& r : _readers)
      if (r.RawPointer() == &reader && r.alive()) return;
    if (_readers.size() == _readers.capacity())
      std::erase_if(_readers, [](const Ref<Component>& r) { return !r.alive(); });
    _readers.emplace_back(&reader);
  }
  void Remove(const Component& reader) {
    std::erase_if(_readers, [&](const Ref<Component>& r) { return r.RawPointer() == &reader || !r.alive(); });
  }
  void Clear() { _readers.clear(); }
  bool Contains(const Component& reader) const {
    for (const Ref<Component>& r : _readers)
      if (r.RawPointer() == &reader && r.alive()) return true;
    return false;
  }
  void WakeAll() const {
    for (const Ref<Component>& r : _readers)
      if (Component* reader = r.get()) reader->Wake();
  }
  template <class F>
  void ForEach(F f) const {
    for (const Ref<Component>& r : _readers)
      if (Component* reader = r.get()) f(*reader);
  }

 private:
  ObjectVector<Ref<Component>> _readers;
};

namespace detail {
// The fields of a plain struct that names its count as kFields, as a tuple of references. A count that
// does not match the struct does not compile.
template <class V>
auto FieldsOf(V& v) {
  constexpr std::size_t n = std::remove_const_t<V>::kFields;
  static_assert(n >= 1 && n <= 16, "a record of 1 to 16 fields");
  // clang-format off
  if constexpr (n == 1) { auto& [a] = v; return std::tie(a); }
  else if constexpr (n == 2) { auto& [a, b] = v; return std::tie(a, b); }
  else if constexpr (n == 3) { auto& [a, b, c] = v; return std::tie(a, b, c); }
  else if constexpr (n == 4) { auto& [a, b, c, d] = v; return std::tie(a, b, c, d); }
  else if constexpr (n == 5) { auto& [a, b, c, d, e] = v; return std::tie(a, b, c, d, e); }
  else if constexpr (n == 6) { auto& [a, b, c, d, e, f] = v; return std::tie(a, b, c, d, e, f); }
  else if constexpr (n == 7) { auto& [a, b, c, d, e, f, g] = v; return std::tie(a, b, c, d, e, f, g); }
  else if constexpr (n == 8) { auto& [a, b, c, d, e, f, g, h] = v; return std::tie(a, b, c, d, e, f, g, h); }
  else if constexpr (n == 9) { auto& [a, b, c, d, e, f, g, h, i] = v; return std::tie(a, b, c, d, e, f, g, h, i); }
  else if constexpr (n == 10) {
    auto& [a, b, c, d, e, f, g, h, i, j] = v; return std::tie(a, b, c, d, e, f, g, h, i, j);
  } else if constexpr (n == 11) {
    auto& [a, b, c, d, e, f, g, h, i, j, k] = v; return std::tie(a, b, c, d, e, f, g, h, i, j, k);
  } else if constexpr (n == 12) {
    auto& [a, b, c, d, e, f, g, h, i, j, k, l] = v; return std::tie(a, b, c, d, e, f, g, h, i, j, k, l);
  } else if constexpr (n == 13) {
    auto& [a, b, c, d, e, f, g, h, i, j, k, l, m] = v;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m);
  } else if constexpr (n == 14) {
    auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o] = v;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, o);
  } else if constexpr (n == 15) {
    auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p] = v;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, o, p);
  } else {
    auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q] = v;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q);
  }
  // clang-format on
}
}  // namespace detail

// What a component's work read the last time it ran, for a component that skips (or sleeps through) work
// that would change nothing while none of it has changed. `Values` is a plain struct of the values read,
// each listed once, that names its field count as kFields; the record compares them field by field in
// their order, each bit for bit (0 and -0 differ, a NaN read again is the same), and keeps them.
template <class Values>
class LastRead {
 public:
  // Whether the values read now are those kept; never while none are.
  bool Holds(const Values& now) const {
    if (!_known) return false;
    auto kept = detail::FieldsOf(_values);
    auto read = detail::FieldsOf(now);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (SameBits(std::get<I>(read), std::get<I>(kept)) && ...);
    }
    (std::make_index_sequence<Values::kFields>{});
  }
  void Keep(const Values& now) {
    _values = now;
    _known = true;
  }
  // Keeps the values read now: whether they differ from those kept before (or none were).
  bool Update(const Values& now) {
    if (Holds(now)) return false;
    Keep(now);
    return true;
  }
  // Until the next Keep, nothing holds.
  void Forget() { _known = false; }
  bool known() const { return _known; }
  const Values& values() const { return _values; }

 private:
  Values _values{};
  bool _known = false;
};

}  // namespace engine
