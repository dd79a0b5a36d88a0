/*
 * Checks that object memory comes out aligned and without overlaps, from one thread and from
 * several at once. Take fills each block with a mark byte and keeps it as a Held; Intact later
 * rereads every byte, so a write through an overlapping block shows up as a wrong mark. The size
 * is kept too, because it has to be passed again when the block is freed.
 */
#include "engine/object_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Held {
  unsigned char* memory;
  std::size_t size;
  unsigned char mark;
};

Held Take(std::size_t size, unsigned char mark) {
  auto* memory = static_cast<unsigned char*>(AllocateObjectMemory(size));
  std::memset(memory, mark, size);
  return {memory, size, mark};
}

// Goes from 255 back to 1, so zeroed memory never passes for a filled block. Marks repeat after
// 255 blocks, so two blocks can share one; the address check does not depend on them.
unsigned char NextMark(unsigned char& mark) {
  mark = mark == 255 ? 1 : static_cast<unsigned char>(mark + 1);
  return mark;
}

bool Intact(const Held& h) {
  return std::all_of(h.memory, h.memory + h.size, [&](unsigned char b) { return b == h.mark; });
}

// Sizes on both sides of each rounding step and of the largest size kept in the object blocks.
constexpr std::size_t kSizes[] = {1, 8, 15, 16, 17, 31, 100, 224, 408, 1136, 2047, 2048, 2049, 5000};

TEST(ObjectMemory, LiveMemoryNeverOverlapsWhateverTheSizesAndTheOrderOfFrees) {
  std::vector<Held> live;
  unsigned char mark = 0;
  // Enough for several blocks of object memory, so that taking crosses from one block to the next.
  for (int round = 0; round < 400; ++round) {
    for (std::size_t size : kSizes) live.push_back(Take(size, NextMark(mark)));
  }
  // Every other one goes back, and memory of every size is taken again into the gaps.
  std::vector<Held> kept;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i % 2) {
      FreeObjectMemory(live[i].memory, live[i].size);
    } else {
      kept.push_back(live[i]);
    }
  }
  // round % 3 adds 0, 1 or 2 bytes, so 2047 also becomes 2048 and 2049.
  for (int round = 0; round < 200; ++round) {
    for (std::size_t size : kSizes)
      kept.push_back(Take(size + static_cast<std::size_t>(round % 3), NextMark(mark)));
  }

  for (const Held& h : kept) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h.memory) % 16, 0u) << h.size;
    EXPECT_TRUE(Intact(h)) << h.size;
  }
  std::sort(kept.begin(), kept.end(), [](const Held& a, const Held& b) { return a.memory < b.memory; });
  // In address order it is enough to compare neighbours: if each block ends by the start of the
  // next, no two overlap.
  for (std::size_t i = 1; i < kept.size(); ++i)
    ASSERT_LE(kept[i - 1].memory + kept[i - 1].size, kept[i].memory)
        << kept[i - 1].size << " " << kept[i].size;
  for (const Held& h : kept) FreeObjectMemory(h.memory, h.size);
}

TEST(ObjectMemory, ThreadsTakingAndGivingAtOnceEachKeepTheirOwn) {
  constexpr int kThreads = 4;
  std::vector<int> broken(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &broken] {
      std::deque<Held> mine;
      const auto mark = static_cast<unsigned char>(t + 1);
      for (int i = 0; i < 20000; ++i) {
        mine.push_back(Take(kSizes[static_cast<std::size_t>(i) % std::size(kSizes)], mark));
        // The oldest block goes back after every third take: 20000 takes and 6666 frees leave
        // 13334 to check.
        if (i % 3 == 2) {
          FreeObjectMemory(mine.front().memory, mine.front().size);
          mine.pop_front();
        }
      }
      for (const Held& h : mine) {
        // Each thread writes only its own element, so no lock is needed; the counts are read after
        // the joins.
        if (!Intact(h)) ++broken[static_cast<std::size_t>(t)];
        FreeObjectMemory(h.memory, h.size);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(broken[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
}  // namespace engine
