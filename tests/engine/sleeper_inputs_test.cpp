// Fields that wake their readers when written, the lists of readers, and the record of what was read last.
#include "engine/sleeper_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/engine.h"

namespace {

// Sleeps at its first update and counts the updates it gets.
class Napper : public engine::Component {
 public:
  // Bound to its owner through `this`: a write that changes the bits wakes the Napper at once, and
  // its next Update sends it back to sleep.
  engine::Tracked<float> scale{this, 1};
  engine::Tracked<engine::Transform*> follow{this};
  int updates = 0;
  void Update() override {
    ++updates;
    Sleep();
  }
};

// Tells who reads it, instead of waking itself.
class Source : public engine::Component {
 public:
  // The second template argument turns a changed write into a call of Source::InputChanged, which
  // passes the wake on to the readers.
  engine::Tracked<engine::Vector3, Source> offset{this};
  engine::Readers readers;
  int told = 0;
  void InputChanged() {
    ++told;
    readers.WakeAll();
  }
};

TEST(SleeperInputs, ATrackedFieldWakesItsOwnerOnlyWhenItsBitsChange) {
  engine::Engine e;
  auto& napper = e.CreateObject("napper").AddComponent<Napper>();
  engine::Transform& other = e.CreateObject("other").transform();
  struct Case {
    const char* name;
    std::function<void()> write;
    bool wakes;
  };
  // The comparison is by bits, not by ==. Minus zero equals zero yet wakes, while a NaN, which is
  // unequal even to itself, leaves the owner asleep when written again. The cases share one
  // napper, so the order counts: each starts from the value the one before left behind.
  const Case cases[] = {
      {"the same value", [&] { napper.scale = 1; }, false},
      {"another value", [&] { napper.scale = 3; }, true},
      {"zero", [&] { napper.scale = 0; }, true},
      {"minus zero after zero", [&] { napper.scale = -0.f; }, true},
      {"a NaN", [&] { napper.scale = std::numeric_limits<float>::quiet_NaN(); }, true},
      {"the same NaN again", [&] { napper.scale = std::numeric_limits<float>::quiet_NaN(); }, false},
      {"a pointer", [&] { napper.follow = &other; }, true},
      {"the same pointer", [&] { napper.follow = &other; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs the update still owed, from creation or from the last case, so that the napper sleeps
    // before its updates are counted.
    e.Frame();
    ASSERT_TRUE(napper.asleep());
    const int before = napper.updates;
    c.write();
    // The wake shows right after the write; the update it causes comes with the next frame.
    EXPECT_EQ(!napper.asleep(), c.wakes);
    e.Frame();
    EXPECT_EQ(napper.updates - before, c.wakes ? 1 : 0);
  }
  EXPECT_EQ(napper.follow.get(), &other);
  EXPECT_EQ(&napper.follow->object(), &other.object());
}

TEST(SleeperInputs, AnOwnerThatOthersReadTellsItsReadersWhoAreStillThere) {
  engine::Engine e;
  auto& source = e.CreateObject("source").AddComponent<Source>();
  auto& a = e.CreateObject("a").AddComponent<Napper>();
  auto& b = e.CreateObject("b").AddComponent<Napper>();
  auto& gone = e.CreateObject("gone").AddComponent<Napper>();
  source.readers.Add(a);
  // Added twice on purpose: the update count below must still rise by one only.
  source.readers.Add(a);
  source.readers.Add(b);
  source.readers.Add(gone);
  e.Frame();
  ASSERT_TRUE(a.asleep() && b.asleep());
  // Destroyed while still on the list, so WakeAll has to cope with a reader that has gone.
  e.DestroyImmediate(&gone.object());

  source.offset = {0, 1, 0};
  EXPECT_EQ(source.told, 1);
  EXPECT_FALSE(a.asleep());
  EXPECT_FALSE(b.asleep());
  e.Frame();
  EXPECT_EQ(a.updates, 2);  // woken once, however often it was added

  source.readers.Remove(b);
  EXPECT_FALSE(source.readers.Contains(b));
  EXPECT_TRUE(source.readers.Contains(a));
  // Same bits as before, so InputChanged is not called and told stays at 1.
  source.offset = {0, 1, 0};
  EXPECT_EQ(source.told, 1);
  source.offset = {0, 2, 0};
  EXPECT_EQ(source.told, 2);
  EXPECT_FALSE(a.asleep());
  EXPECT_TRUE(b.asleep());
}

// kFields counts the members, with the array `at` as one: who, stamp, scale, at. A member added
// here needs the count raised too.
struct Read {
  static constexpr std::size_t kFields = 4;
  const void* who;
  std::uint64_t stamp;
  float scale;
  engine::Vector3 at[2];
};

TEST(SleeperInputs, ALastReadHoldsWhileEveryFieldHoldsItsBits) {
  const Read first{.who = nullptr, .stamp = 7, .scale = 0, .at = {{1, 2, 3}, {4, 5, 6}}};
  engine::LastRead<Read> last;
  // With nothing kept yet, no value holds.
  EXPECT_FALSE(last.Holds(first));
  // Update keeps the new values and returns whether they differ from the last ones, so the same
  // call two lines on gives false.
  EXPECT_TRUE(last.Update(first));
  EXPECT_TRUE(last.Holds(first));
  EXPECT_FALSE(last.Update(first));
  struct Case {
    const char* name;
    std::function<void(Read&)> change;
  };
  int something = 0;
  const Case cases[] = {
      {"who", [&](Read& r) { r.who = &something; }},
      {"the stamp", [](Read& r) { ++r.stamp; }},
      {"minus zero", [](Read& r) { r.scale = -0.f; }},
      {"the second of an array", [](Read& r) { r.at[1].z = 6.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, and Holds keeps nothing, so one change cannot hide another.
    Read now = first;
    c.change(now);
    EXPECT_FALSE(last.Holds(now));
  }
  Read nan = first;
  nan.scale = std::numeric_limits<float>::quiet_NaN();
  last.Keep(nan);
  EXPECT_TRUE(last.Holds(nan));
  EXPECT_TRUE(std::isnan(last.values().scale));
  last.Forget();
  EXPECT_FALSE(last.known());
  EXPECT_FALSE(last.Holds(nan));
}

}  // namespace
