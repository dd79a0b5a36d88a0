#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it, so a handle can outlive the object and still tell.
struct ObjectLife {
  std::atomic<bool> alive{true};
};

// Base of everything the engine can destroy. A destroyed object tests as "none" through every Ref.
class Object {
 public:
  Object();
  explicit Object(std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Scene objects and components are made in the engine's object memory (object_memory.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  // Over-aligned objects come from the general heap.
  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
  }
  static void operator delete(void* memory, std::align_val_t alignment) noexcept {
    ::operator delete(memory, alignment);
  }

  std::string name;

  int InstanceId() const { return _instanceId; }
  bool IsDestroyed() const { return _destroyed.load(std::memory_order_acquire); }
  // Destroy was asked for and the end of the frame has not come yet.
  bool IsDestroyPending() const { return _destroyPending; }

  const std::shared_ptr<ObjectLife>& Life() const { return _life; }

 protected:
  // For objects that the engine does not own (held by shared_ptr): called at the end of the frame
  // in which Destroy was asked for; the object stays allocated but tests as destroyed.
  void MarkDestroyed() {
    _destroyed.store(true, std::memory_order_release);
    _life->alive.store(false, std::memory_order_release);
  }

 private:
  friend class Engine;
  std::shared_ptr<ObjectLife> _life;
  int _instanceId;
  // The object's own copy of its life's end, beside its other state: the frame's checks read it
  // without reaching for the shared life.
  std::atomic<bool> _destroyed{false};
  bool _destroyPending = false;
};

// Weak handle with the engine's liveness test: empty, or naming a destroyed object, it tests false and
// compares equal to nullptr.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* object) {        // NOLINT: handles are made from plain pointers everywhere
    if (object) {
      _life = object->Life();
      _ptr = object;
    }
  }
  Ref(T& object) : Ref(&object) {}  // NOLINT
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : _life(other.LifeBlock()), _ptr(other.RawPointer()) {}  // NOLINT

  bool alive() const { return _life && _life->alive.load(std::memory_order_acquire); }
  explicit operator bool() const { return alive(); }
  T* get() const { return alive() ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // The pointer as it was, even when the object has gone; only for identity comparisons.
  T* RawPointer() const { return _ptr; }
  const std::shared_ptr<ObjectLife>& LifeBlock() const { return _life; }

  void Reset() {
    _life.reset();
    _ptr = nullptr;
  }

  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    if (!a.alive() || !b.alive()) return !a.alive() && !b.alive();
    return a._ptr == b.RawPointer();
  }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<ObjectLife> _life;
  T* _ptr = nullptr;
};

// Destruction is deferred to the end of the current frame; without an engine it happens at once for
// objects that the engine owns. Destroying a destroyed or null object does nothing.
void Destroy(Object* object);
void DestroyImmediate(Object* object);

}  // namespace engine
