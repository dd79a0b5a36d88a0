#pragma once

// Heap allocations are counted by replacing the global operator new with a counting malloc; GCC cannot
// see that the replaced pair matches once it inlines them. Include it once per benchmark program.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/object_memory.h"

namespace {
// The general heap's allocations, counted here, and the engine's objects, which have memory of their own.
struct AllocationCount {
  std::atomic<long long> heap{0};
  long long load(std::memory_order order = std::memory_order_seq_cst) const {
    return heap.load(order) + engine::ObjectMemoryAllocations();
  }
};
AllocationCount g_allocations;
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.heap.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
