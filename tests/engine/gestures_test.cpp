/*
 * Injects touches into an engine, runs single frames by hand and checks what tap, pan and pinch
 * recognisers report through StateUpdated. Watch subscribes a handler that appends to a Reports
 * record, which a test compares after the frames have run. An injection has to come before the
 * Frame that should see it.
 */
#include "engine/ui/gestures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

// Records every report of one recogniser: its state and what it carried.
struct Reports {
  std::vector<GestureRecognizerState> states;
  std::vector<float> values;
  std::vector<Vector2> focus;
};

// The handler keeps r by reference, so r must live as long as reports can arrive. value is copied
// into it and picks the number to record, read while the report is being made. The downcast holds
// because the handler is attached to a G only.
template <class G, class V>
std::shared_ptr<G> Watch(Engine& e, Reports& r, V value) {
  auto g = std::make_shared<G>();
  g->StateUpdated += Delegate<void(GestureRecognizer*)>::Lambda([&r, value](GestureRecognizer* s) {
    r.states.push_back(s->State());
    r.values.push_back(value(static_cast<G&>(*s)));
    r.focus.push_back(s->StartFocus());
  });
  e.gestures().AddGesture(g);
  return g;
}

using S = GestureRecognizerState;

TEST(Gestures, ATapReportsEndedOnceWithItsStartFocusAndItsTouchForTheFrame) {
  Engine e;
  Reports taps;
  auto tap = Watch<TapGestureRecognizer>(e, taps, [](auto&) { return 0.f; });
  e.gestures().InjectTap({120, 80});
  e.Frame();
  ASSERT_EQ(taps.states, (std::vector<S>{S::Ended}));
  EXPECT_EQ(taps.focus[0], (Vector2{120, 80}));
  // Back to waiting without a report; the touch is gone after its frame.
  EXPECT_EQ(tap->State(), S::Possible);
  EXPECT_TRUE(e.gestures().CurrentTrackedTouches().empty());
  e.Frame();
  EXPECT_EQ(taps.states.size(), 1u);
}

TEST(Gestures, APanAndAPinchBeginRunWhileInjectedAndEndInTheFirstFrameWithout) {
  Engine e;
  Reports pans, pinches;
  Watch<PanGestureRecognizer>(e, pans, [](auto& g) { return g.DeltaX(); });
  Watch<ScaleGestureRecognizer>(e, pinches, [](auto& g) { return g.ScaleMultiplier(); });
  e.gestures().InjectPan({10, 10}, {5, 0});
  e.Frame();
  e.gestures().InjectPan({17, 10}, {7, 0});
  e.gestures().InjectScale({300, 300}, 1.1f);
  e.Frame();
  e.Frame();
  // The first pan frame gives both Began and Executing with delta 5, the second Executing with 7,
  // and the third, with nothing injected, Ended with 0: four reports from three frames.
  EXPECT_EQ(pans.states, (std::vector<S>{S::Began, S::Executing, S::Executing, S::Ended}));
  EXPECT_EQ(pans.values, (std::vector<float>{5, 5, 7, 0}));
  EXPECT_EQ(pinches.states, (std::vector<S>{S::Began, S::Executing, S::Ended}));
  EXPECT_FLOAT_EQ(pinches.values[1], 1.1f);
  EXPECT_FLOAT_EQ(pinches.values[2], 1.f);
}

TEST(Gestures, ARemovedRecogniserHearsNothingAndOneIsHeldOnce) {
  Engine e;
  Reports taps;
  auto tap = Watch<TapGestureRecognizer>(e, taps, [](auto&) { return 0.f; });
  // Watch has added it already; if it were held twice, one tap would give two reports.
  e.gestures().AddGesture(tap);
  e.gestures().InjectTap({1, 1});
  e.Frame();
  EXPECT_EQ(taps.states.size(), 1u);
  e.gestures().RemoveGesture(tap);
  EXPECT_FALSE(e.gestures().HasGesture(tap.get()));
  e.gestures().InjectTap({1, 1});
  e.Frame();
  EXPECT_EQ(taps.states.size(), 1u);
}

TEST(Gestures, CurrentTouchesAreThoseInjectedForTheFrame) {
  Engine e;
  std::vector<Vector2> during;
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->StateUpdated += Delegate<void(GestureRecognizer*)>::Lambda([&](GestureRecognizer*) {
    // Read inside the report, because the list is empty again once Frame returns.
    for (const auto& t : e.gestures().CurrentTrackedTouches()) during.push_back(t.position);
  });
  e.gestures().AddGesture(tap);
  e.gestures().InjectTap({40, 50});
  e.Frame();
  EXPECT_EQ(during, (std::vector<Vector2>{{40, 50}}));
}

}  // namespace
}  // namespace engine
