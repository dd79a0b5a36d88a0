#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Where scene objects and components live (Object's operator new). A crowd of bodies is tens of
// megabytes of them, and a frame reaches into a few objects of every body that moves: spread over the
// general heap in small pages, each of those reads also misses the processor's address translations.
// Here they lie packed in blocks of their own, which the system backs with large pages where it can.
// Freed memory is kept for objects of the same size. Built with the address sanitizer, every object
// comes from the general heap instead, so that the sanitizer sees each one.
void* AllocateObjectMemory(std::size_t size);
void FreeObjectMemory(void* memory, std::size_t size) noexcept;

// For what lives and dies with the objects and is read with them: their life blocks and lists, the
// movers that walk the bodies.
template <class T>
struct ObjectMemoryAllocator {
  static_assert(alignof(T) <= 16, "object memory is aligned to 16 bytes");
  using value_type = T;
  ObjectMemoryAllocator() = default;
  template <class U>
  ObjectMemoryAllocator(const ObjectMemoryAllocator<U>&) {}  // NOLINT: rebinding, as allocators do
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateObjectMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeObjectMemory(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ObjectMemoryAllocator<U>&) const {
    return true;
  }
};

// A list kept by an object and read with it.
template <class T>
using ObjectVector = std::vector<T, ObjectMemoryAllocator<T>>;

// Objects given memory so far (for the benchmarks' allocation counts: these never reach the general heap).
long long ObjectMemoryAllocations();

}  // namespace engine
