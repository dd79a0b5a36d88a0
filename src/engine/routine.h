#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace engine {

// Wait instructions a routine yields.
struct NextFrame {};
struct WaitSeconds {  // game time: scaled, stops while the time scale is 0
  float seconds = 0;
};
struct WaitRealSeconds {  // real time since start, unaffected by the time scale
  float seconds = 0;
};
struct EndOfFrame {};
struct PhysicsStep {};
struct WaitUntil {
  std::function<bool()> pred;
};
struct WaitWhile {
  std::function<bool()> pred;
};
// A wait that asks an object, when yielded and then once per frame, whether to go on waiting.
struct CustomWait {
  virtual ~CustomWait() = default;
  virtual bool KeepWaiting() = 0;
};

class Routine;
class Instruction;

// A resumable routine written as a C++20 coroutine: the body co_yields wait instructions (or a nested
// Routine, which then runs to its end first). Lazily started; move-only. The engine's scheduler steps it
// once per frame, and code may also step it by hand with MoveNext and Current.
//
// GCC 12 destroys temporaries made inside a co_yield operand twice (a lambda, a braced aggregate holding
// one, an argument object), which corrupts the heap. So an instruction with anything to destroy (a
// condition, a custom wait, a nested routine) is built in a named local and yielded by name; the
// routine takes it over. Trivial ones (NextFrame{}, WaitSeconds{s}, EndOfFrame{}) may be written inline.
//     auto ready = engine::WaitUntil{[this] { return _loaded; }};
//     co_yield ready;
//     auto child = LoadAll(names);
//     co_yield child;
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& other) noexcept : _h(std::exchange(other._h, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _h = std::exchange(other._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(_h); }
  // Runs the body to its next co_yield: true when it yielded, false when it has finished (or was never
  // valid). An exception escaping the body is rethrown here, once; the routine is then finished.
  bool MoveNext();
  // The instruction of the last co_yield. Only valid after MoveNext returned true.
  Instruction& Current();
  bool Done() const;

 private:
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

class Instruction : public std::variant<NextFrame, WaitSeconds, WaitRealSeconds, EndOfFrame, PhysicsStep,
                                        WaitUntil, WaitWhile, std::shared_ptr<CustomWait>, Routine> {
 public:
  using variant::variant;
  using variant::operator=;
};

struct Routine::promise_type {
  Instruction current;
  std::exception_ptr exception;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { exception = std::current_exception(); }

  // Only named instructions may be yielded unless trivial (see the note on GCC 12 above); the routine
  // takes over what it is given.
  template <class I, class V = std::remove_cvref_t<I>>
  std::suspend_always yield_value(I&& instruction) {
    static_assert(std::is_constructible_v<Instruction, V&&>, "not a wait instruction");
    static_assert(std::is_lvalue_reference_v<I> || std::is_trivially_destructible_v<V>,
                  "yield a named local: auto wait = ...; co_yield wait;");
    current = Instruction(std::move(instruction));
    return {};
  }
};

inline bool Routine::MoveNext() {
  if (!_h || _h.done()) return false;
  _h.resume();
  if (_h.promise().exception) {
    auto e = std::exchange(_h.promise().exception, nullptr);
    std::rethrow_exception(e);
  }
  return !_h.done();
}

inline Instruction& Routine::Current() { return _h.promise().current; }

inline bool Routine::Done() const { return !_h || _h.done(); }

// A routine that calls f once on its first step and finishes.
Routine Once(std::function<void()> f);

class RoutineScheduler;
struct RoutineEntry;

// The handle of a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineEntry> entry) : _entry(std::move(entry)) {}

  bool IsRunning() const;
  void Stop();
  explicit operator bool() const { return IsRunning(); }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return !a._entry.owner_before(b._entry) && !b._entry.owner_before(a._entry);
  }

 private:
  friend class RoutineScheduler;
  std::weak_ptr<RoutineEntry> _entry;
};

}  // namespace engine
