/*
 * Checks when two delegates count as equal, and how Event uses that equality to detach listeners.
 * An Event calls its listeners from a snapshot, so the list may change during a call, from a
 * listener or from another thread. Lambdas are compared by the stored delegate and not by their
 * code, so a caller who wants to detach one has to keep the delegate it attached.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/delegate.h"
#include "engine/event.h"

namespace {

struct Counter {
  int hits = 0;
  void Hit(int n) { hits += n; }
  void Other(int n) { hits -= n; }
};
struct Tally {
  int tally = 0;
};
// Tally comes first so that the Counter part normally sits at an offset inside Derived. The two
// pointers then hold different addresses, and the delegates are equal only if the pointer is
// converted to the method's class before it is compared.
struct Derived : Tally, Counter {};

int g_free = 0;
void FreeHit(int n) { g_free += n; }

using IntDelegate = engine::Delegate<void(int)>;

TEST(Delegate, IdentityIsSameMethodOnSameObject) {
  Counter a, b;
  Derived derived;
  auto lambda = [](int) {};
  IntDelegate fromLambda(lambda);
  struct Case {
    const char* what;
    IntDelegate x, y;
    bool equal;
  } cases[] = {
      {"same method, same object", {&a, &Counter::Hit}, {&a, &Counter::Hit}, true},
      {"same method, other object", {&a, &Counter::Hit}, {&b, &Counter::Hit}, false},
      {"other method, same object", {&a, &Counter::Hit}, {&a, &Counter::Other}, false},
      {"same free function", {&FreeHit}, {&FreeHit}, true},
      {"lambda and its copy", fromLambda, fromLambda, true},
      {"two delegates from one lambda", IntDelegate(lambda), IntDelegate(lambda), false},
      {"two empty delegates", {}, {}, true},
      {"empty and bound", {}, {&a, &Counter::Hit}, false},
      {"base method through derived and base pointers", {&derived, &Counter::Hit},
       {static_cast<Counter*>(&derived), &Counter::Hit}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;
}

TEST(Delegate, CallsTheBoundMethod) {
  Counter a;
  IntDelegate d(&a, &Counter::Hit);
  d(3);
  // Other subtracts, so the total is 3 - 1 = 2.
  IntDelegate::Bind(&a, &Counter::Other)(1);
  EXPECT_EQ(a.hits, 2);
  EXPECT_FALSE(static_cast<bool>(IntDelegate()));
}

TEST(Event, DuplicatesAllowedAndRemoveDetachesTheLastMatch) {
  Counter a, b;
  std::vector<std::string> order;
  engine::Event<int> e;
  // Kept in a variable because RemoveListener needs this delegate, or a copy of it, to find the
  // attachment.
  IntDelegate first = [&](int) { order.push_back("first"); };
  e += {&a, &Counter::Hit};
  e += first;
  e += {&a, &Counter::Hit};
  e += {&b, &Counter::Hit};
  e.Invoke(1);
  EXPECT_EQ(a.hits, 2);
  EXPECT_EQ(b.hits, 1);

  EXPECT_TRUE(e.RemoveListener({&a, &Counter::Hit}));
  EXPECT_EQ(e.ListenerCount(), 3u);
  e.Invoke(10);
  // Two hits from the first call plus 10 from the one attachment left; with both still attached it
  // would be 22.
  EXPECT_EQ(a.hits, 12);  // one attachment left

  // A fresh lambda is not the attached one; the stored copy is.
  EXPECT_FALSE(e.RemoveListener([&](int) { order.push_back("first"); }));
  EXPECT_TRUE(e.RemoveListener(first));
  EXPECT_FALSE(e.RemoveListener(first));
  e.RemoveAllListeners();
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(Event, InvokeWalksASnapshot) {
  engine::Event<> e;
  int added = 0, self = 0;
  engine::Delegate<void()> adder;
  adder = [&] { e += engine::Delegate<void()>([&] { ++added; }); };
  e += adder;
  e += [&] { ++self; };
  e.Invoke();
  EXPECT_EQ(added, 0);  // attached during the invocation: runs next time
  EXPECT_EQ(self, 1);
  e.Invoke();
  // Only the listener added by the first call runs here. The adder attaches another one during
  // this call too, and that one waits for the next.
  EXPECT_EQ(added, 1);
}

TEST(Event, AttachAndDetachFromAnotherThreadWhileInvoking) {
  engine::Event<int> e;
  std::atomic<int> calls{0};
  e += [&](int) { ++calls; };
  std::thread other([&] {
    for (int i = 0; i < 2000; ++i) {
      IntDelegate d = [](int) {};
      e += d;
      // Each pass makes its own delegate, so this detaches just the one added above and leaves the
      // counting listener in place.
      e -= d;
    }
  });
  for (int i = 0; i < 2000; ++i) e.Invoke(i);
  // The thread uses e by reference, so it must end before the listeners are counted and e is
  // destroyed.
  other.join();
  EXPECT_EQ(calls.load(), 2000);
  EXPECT_EQ(e.ListenerCount(), 1u);
}

}  // namespace
