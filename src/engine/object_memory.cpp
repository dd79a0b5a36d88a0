#include "engine/object_memory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VH_OBJECTS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VH_OBJECTS_FROM_HEAP 1
#endif
#endif

namespace engine {

namespace {

std::atomic<long long> g_objectAllocations{0};

#if !defined(VH_OBJECTS_FROM_HEAP)

// Blocks the size and alignment of one large page, cut in creation order, so that the objects of a body
// made at once lie side by side. Freed memory goes on a list per size, for the next object of that size.
class ObjectBlocks {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kLargest = 2048;  // bigger objects are rare: they come from the heap
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

  static bool Serves(std::size_t size) { return size <= kLargest; }

  void* Take(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    std::lock_guard lock(_mutex);
    if (Free* free = _free[sizeClass]) {
      _free[sizeClass] = free->next;
      return free;
    }
    const std::size_t bytes = sizeClass * kGranule;
    if (static_cast<std::size_t>(_end - _next) < bytes) NewBlock();
    void* memory = _next;
    _next += bytes;
    return memory;
  }

  void Give(void* memory, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    std::lock_guard lock(_mutex);
    _free[sizeClass] = new (memory) Free{_free[sizeClass]};
  }

 private:
  struct Free {
    Free* next;
  };

  static std::size_t ClassOf(std::size_t size) { return size == 0 ? 1 : (size + kGranule - 1) / kGranule; }

  void NewBlock() {
    char* block = nullptr;
#if defined(__linux__)
    // Twice the size, trimmed to the aligned block inside: a large page must start on its own boundary.
    void* mapped = mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    block = start + ((kBlockBytes - address % kBlockBytes) % kBlockBytes);
    if (block > start) munmap(start, static_cast<std::size_t>(block - start));
    char* tail = block + kBlockBytes;
    if (tail < start + 2 * kBlockBytes)
      munmap(tail, static_cast<std::size_t>(start + 2 * kBlockBytes - tail));
#if defined(MADV_HUGEPAGE)
    // Only a hint: where large pages are not to be had, the block stays in small ones.
    madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
#else
    block = static_cast<char*>(::operator new (kBlockBytes, std::align_val_t{kBlockBytes}));
#endif
    _next = block;
    _end = block + kBlockBytes;
  }

  std::mutex _mutex;
  Free* _free[kLargest / kGranule + 1] = {};
  char* _next = nullptr;
  char* _end = nullptr;
};

// Never destroyed: objects of static lifetime may be freed after every destructor of this file has run.
ObjectBlocks& Blocks() {
  static ObjectBlocks* blocks = new ObjectBlocks();
  return *blocks;
}

#endif

}  // namespace

void* AllocateObjectMemory(std::size_t size) {
#if !defined(VH_OBJECTS_FROM_HEAP)
  if (ObjectBlocks::Serves(size)) {
    void* memory = Blocks().Take(size);
    g_objectAllocations.fetch_add(1, std::memory_order_relaxed);
    return memory;
  }
#endif
  return ::operator new(size);
}

void FreeObjectMemory(void* memory, [[maybe_unused]] std::size_t size) noexcept {
  if (!memory) return;
#if !defined(VH_OBJECTS_FROM_HEAP)
  if (ObjectBlocks::Serves(size)) return Blocks().Give(memory, size);
#endif
  ::operator delete(memory);
}

long long ObjectMemoryAllocations() { return g_objectAllocations.load(std::memory_order_relaxed); }

}  // namespace engine
