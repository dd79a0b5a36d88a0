/*
 * Covers helpers for sequences, for the day, hour and minute boundaries of a DateTime, for
 * measuring elapsed time and for stepping towards a target. ForEach and Sort work on the caller's
 * container, while OrderBy, OrderByDescending and ChunkBy hand their result back. The timer test
 * installs a manual clock and moves it by hand, so no real time has to pass.
 */
#include "shared/util/linq_extensions.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "shared/time/clock.h"
#include "shared/time/date_time_extensions.h"
#include "shared/util/vector_extensions.h"

namespace varnhold {
namespace {

// Sort takes the natural order from CompareTo, as Ranked has no operator<. The name plays no part
// in it, so entries of equal rank reveal whether a sort is stable.
struct Ranked {
  int rank;
  std::string name;
  int CompareTo(const Ranked& other) const { return rank - other.rank; }
};

TEST(LinqExtensionsTest, IsNullOrEmpty) {
  const std::vector<int>* none = nullptr;
  std::vector<int> empty;
  std::vector<int> one{1};
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(none));
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(nullptr));
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(&empty));
  EXPECT_FALSE(LinqExtensions::IsNullOrEmpty(&one));
  // An empty optional and an empty shared_ptr count as null, so neither may be dereferenced on the
  // way to the answer.
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(std::optional<std::vector<int>>()));
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(std::shared_ptr<std::vector<int>>()));
  EXPECT_FALSE(LinqExtensions::IsNullOrEmpty(one));
}

TEST(LinqExtensionsTest, ForEachVisitsInOrderAndChains) {
  std::vector<int> values{1, 2, 3};
  std::vector<int> seen;
  // The lambda takes int&, so the multiplication reaches the caller's vector after the old value
  // has been recorded.
  auto& same = LinqExtensions::ForEach(values, [&](int& v) {
    seen.push_back(v);
    v *= 10;
  });
  EXPECT_EQ(&same, &values);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
}

TEST(LinqExtensionsTest, SortIsStableByNaturalOrder) {
  std::vector<Ranked> v{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {0, "e"}};
  LinqExtensions::Sort(v);
  std::string order;
  for (const auto& r : v) order += r.name;
  // Rank 0 is e; b precedes d in rank 1 and a precedes c in rank 2, as in the input. An unstable
  // sort could swap either pair.
  EXPECT_EQ(order, "ebdac");

  // Shared pointers are ordered by the objects they point to, not by address.
  std::vector<std::shared_ptr<Ranked>> pointers{std::make_shared<Ranked>(Ranked{2, "x"}),
                                                std::make_shared<Ranked>(Ranked{1, "y"})};
  LinqExtensions::Sort(pointers);
  EXPECT_EQ(pointers[0]->name, "y");

  std::list<int> linked{3, 1, 2};  // no random access: copied, sorted, written back
  LinqExtensions::Sort(linked);
  EXPECT_EQ(linked, (std::list<int>{1, 2, 3}));

  auto byName = LinqExtensions::OrderByDescending(v, [](const Ranked& r) { return r.name; });
  EXPECT_EQ(byName.front().name, "e");
  auto byRank = LinqExtensions::OrderBy(std::vector<Ranked>{{1, "p"}, {0, "q"}, {1, "r"}},
                                        [](const Ranked& r) { return r.rank; });
  // p and r share rank 1 and follow q, so they must keep their input order at positions 1 and 2.
  EXPECT_EQ(byRank[1].name + byRank[2].name, "pr");
}

TEST(LinqExtensionsTest, ChunkBy) {
  std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto chunks = LinqExtensions::ChunkBy(ten, 4);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0], (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(chunks[1], (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(chunks[2], (std::vector<int>{8, 9}));
  EXPECT_TRUE(LinqExtensions::ChunkBy(std::vector<int>{}, 4).empty());
  // A chunk as long as the input gives one full chunk, with no empty one after it.
  EXPECT_EQ(LinqExtensions::ChunkBy(ten, 10).size(), 1u);
  EXPECT_EQ(LinqExtensions::ChunkBy(ten, 1).size(), 10u);
  EXPECT_THROW(LinqExtensions::ChunkBy(ten, 0), std::invalid_argument);
  EXPECT_THROW(LinqExtensions::ChunkBy(ten, -3), std::invalid_argument);
}

TEST(DateTimeExtensionsTest, BoundariesAtAndAroundMidnight) {
  DateTime t(2026, 3, 5, 17, 42, 10, 500, DateTimeKind::Utc);
  EXPECT_EQ(DateTimeExtensions::StartOfCurrentDayTime(t), DateTime(2026, 3, 5));
  EXPECT_EQ(DateTimeExtensions::StartOfCurrentDayTime(t).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTimeExtensions::StartOfCurrentHourTime(t), DateTime(2026, 3, 5, 17, 0, 0));
  EXPECT_EQ(DateTimeExtensions::StartOfCurrentMinuteTime(t), DateTime(2026, 3, 5, 17, 42, 0));

  // A second has 10,000,000 ticks, so adding 9,999,999 to 23:59:59 leaves one tick to midnight.
  // The MaxValue row rules out building the next midnight and subtracting, since that date does
  // not exist.
  struct Case {
    DateTime now;
    TimeSpan untilNextDay;
  } cases[] = {
      {DateTime(2026, 3, 5, 23, 59, 59), TimeSpan::FromSeconds(1)},
      {DateTime(2026, 3, 5, 23, 59, 59).AddTicks(9'999'999), TimeSpan(1)},
      {DateTime(2026, 3, 6), TimeSpan::FromDays(1)},  // midnight itself is the start of a day
      {DateTime(2026, 3, 6).AddTicks(1), TimeSpan(TimeSpan::TicksPerDay - 1)},
      {DateTime(2024, 2, 28, 12, 0, 0), TimeSpan::FromHours(12)},
      {DateTime::MaxValue, TimeSpan(1)},  // no overflow on the calendar's last day
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeExtensions::TimeUntilNextDay(c.now), c.untilNextDay) << c.now.ToString("o");
  }
  EXPECT_EQ(DateTimeExtensions::StartOfCurrentDayTime(DateTime(2026, 3, 6)), DateTime(2026, 3, 6));
}

TEST(DateTimeExtensionsTest, StopwatchReadsTheInjectedClock) {
  ManualClock clock(DateTime(2026, 1, 1, DateTimeKind::Utc));
  // The manual clock must be in place before Start, which marks the moment the first elapsed time
  // is measured from.
  ScopedClock scope(clock);
  UpdateDateTimeTimer timer;
  timer.Start();
  clock.Advance(TimeSpan::FromMilliseconds(1500));
  EXPECT_FLOAT_EQ(timer.UpdateAndFetchElapsed(), 1.5f);
  clock.Advance(TimeSpan::FromMilliseconds(250));
  // Each fetch restarts the measurement: the result is 0.25 and not the 1.75 seconds since Start.
  EXPECT_FLOAT_EQ(timer.UpdateAndFetchElapsed(), 0.25f);
}

TEST(VectorExtensionsTest, MoveTowards) {
  EXPECT_EQ(VectorExtensions::MoveTowards(0.0f, 10.0f, 10.0f, 10.0f, 2.5f), 2.5f);
  EXPECT_EQ(VectorExtensions::MoveTowards(0.0f, 10.0f, 10.0f, 10.0f, 10.0f), 10.0f);
  EXPECT_EQ(VectorExtensions::MoveTowards(3.0f, 3.0f, 0.0f, 0.0f, 1.0f), 3.0f);  // no division by zero
  // The difference is (3, 4, 0) with length 5, and it is passed unnormalised beside that length. A
  // step of 2.5 therefore covers half of it and ends at (2.5, 4, 3).
  engine::Vector3 from(1, 2, 3), to(4, 6, 3);
  engine::Vector3 dir = to - from;
  float length = dir.magnitude();
  // A step that reaches or passes the target must return the target itself; scaling the direction
  // could miss it by a rounding error, and would overshoot with 99.
  EXPECT_EQ(VectorExtensions::MoveTowards(from, to, length, dir, length), to);  // exactly the target
  EXPECT_EQ(VectorExtensions::MoveTowards(from, to, length, dir, 99.0f), to);
  engine::Vector3 step = VectorExtensions::MoveTowards(from, to, length, dir, 2.5f);
  EXPECT_FLOAT_EQ(step.x, 1 + 3.0f / 5.0f * 2.5f);
  EXPECT_FLOAT_EQ(step.y, 2 + 4.0f / 5.0f * 2.5f);
  EXPECT_FLOAT_EQ(step.z, 3);
}

}  // namespace
}  // namespace varnhold
