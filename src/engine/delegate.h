#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace engine {

namespace detail {
inline std::uint64_t NextDelegateId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

template <class Sig>
class Delegate;

// A callable with identity: two delegates are equal when they call the same method on the same object
// (or the same free function); a delegate made from any other callable is equal only to its own copies.
// This is what lets a handler be detached by handing over "the same" delegate again.
template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;

  // The method may belong to a base class of the object's type.
  template <class T, class U>
    requires std::is_base_of_v<U, T>
  Delegate(T* object, R (U::*method)(A...))
      : _call([target = static_cast<U*>(object), method](A... a) -> R {
          return (target->*method)(std::forward<A>(a)...);
        }),
        _target(static_cast<U*>(object)),
        _kind(&typeid(method)) {
    StoreMethod(method);
  }

  template <class T, class U>
    requires std::is_base_of_v<U, T>
  Delegate(const T* object, R (U::*method)(A...) const)
      : _call([target = static_cast<const U*>(object), method](A... a) -> R {
          return (target->*method)(std::forward<A>(a)...);
        }),
        _target(static_cast<const U*>(object)),
        _kind(&typeid(method)) {
    StoreMethod(method);
  }

  Delegate(R (*function)(A...)) : _call(function), _kind(&typeid(function)) {  // NOLINT: implicit on purpose
    if (function) StoreMethod(function);
  }

  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
           std::is_invocable_r_v<R, F&, A...>)
      Delegate(F&& callable)  // NOLINT: lambdas convert implicitly, as handlers do in event subscriptions
      : _call(std::forward<F>(callable)), _unique(detail::NextDelegateId()) {}

  template <class T, class U>
  static Delegate Bind(T* object, R (U::*method)(A...)) {
    return Delegate(object, method);
  }
  static Delegate Lambda(std::function<R(A...)> f) { return Delegate(std::move(f)); }

  R operator()(A... a) const { return _call(std::forward<A>(a)...); }
  explicit operator bool() const { return static_cast<bool>(_call); }

  friend bool operator==(const Delegate& x, const Delegate& y) {
    if (!x._call || !y._call) return !x._call && !y._call;
    if (x._unique != 0 || y._unique != 0) return x._unique == y._unique;
    return x._target == y._target && x._kind == y._kind && x._method == y._method;
  }

 private:
  template <class M>
  void StoreMethod(const M& m) {
    static_assert(sizeof(M) <= sizeof(_method), "method pointer larger than expected");
    std::memcpy(_method.data(), &m, sizeof(M));
  }

  std::function<R(A...)> _call;
  const void* _target = nullptr;
  const std::type_info* _kind = nullptr;
  std::array<unsigned char, 32> _method{};
  std::uint64_t _unique = 0;
};

}  // namespace engine
