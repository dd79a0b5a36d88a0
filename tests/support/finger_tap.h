#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {
class Selectable;
}

namespace vhtest {

// What a finger's tap at the centre of the control's rectangle reaches through the event system's hit
// test: empty when the control itself takes the tap and answers it; otherwise what stops it, in words (not
// shown, not drawn, faded out, no rectangle, a rectangle of no size, off the screen, scrolled out of its
// list's view, nothing there, a panel drawn over it, another control, or a control that ignores taps).
std::string WhatTakesTapAt(const engine::Engine& e, const engine::SceneObject& control);

// The same, sorted, for tests that tell a control parked off the screen or scrolled out of its list's view
// (reached once the player slides it in or scrolls) from one that nothing can reach.
enum class TapMiss {
  None,          // the control takes the tap
  NotShown,      // inactive
  NotDrawn,      // under a switched-off canvas
  FadedOut,      // under a canvas group at alpha 0
  NoRectangle,   // no rectangle to tap
  NoSize,        // a rectangle of no width or height
  OffScreen,     // its centre lies beyond the screen's edge
  ScrolledAway,  // outside the viewport of a list that holds it
  Nothing,       // no graphic catches a tap there
  Panel,         // a graphic with no control above it catches it
  OtherControl,  // another control catches it
  Ignored,       // it takes the tap but is not interactable
};
struct TapReach {
  TapMiss miss = TapMiss::None;
  std::string text;  // empty when miss is None
};
TapReach ReachOf(const engine::Engine& e, const engine::SceneObject& control);
// For the control given as its component: when its object holds more than one control, the tap must reach
// this one.
TapReach ReachOf(const engine::Engine& e, const engine::Component& control);

// Taps the control as a finger does: at the centre of its rectangle on the screen, through the hit test.
// Fails naming what took the tap when it is not the control; else the press is injected and the next
// frame's pointer dispatch delivers it (the caller runs the frames, as it does for everything else).
::testing::AssertionResult TapCentre(engine::Engine& e, const engine::SceneObject& control);
// The same for the control given as its component; when that object holds more than one control, the tap
// must reach this one.
::testing::AssertionResult TapCentre(engine::Engine& e, const engine::Component& control);

// A finger that waits for what it means to press: runs frames until the control takes a tap at its centre
// (a panel that slides in, a cover that lifts, a screen that loads), at most for the given seconds, then
// taps it and runs the frame that delivers the tap. Fails naming what took the tap when the time runs out.
::testing::AssertionResult TapWhenReachable(engine::Engine& e, const engine::SceneObject& control,
                                            double seconds = 10);
::testing::AssertionResult TapWhenReachable(engine::Engine& e, const engine::Component& control,
                                            double seconds = 10);

// Two quick taps of a finger, landing in one frame (a double press the control must take as one): waits as
// TapWhenReachable does, taps twice and runs the frame that delivers both.
::testing::AssertionResult DoubleTapWhenReachable(engine::Engine& e, const engine::Component& control,
                                                  double seconds = 10);

// For a helper that answers whether it got through: a missed tap is reported as a failure of the test
// (naming what took it) and the answer is whether the tap was made.
inline bool Tapped(const ::testing::AssertionResult& tap) {
  EXPECT_TRUE(tap);
  return static_cast<bool>(tap);
}

// The first control (a button, a toggle, a slider) named so at or below the object, shown or not, for a
// test that finds what it will tap by the name the client's builder gave it; null when there is none.
engine::Selectable* ControlNamed(const engine::SceneObject& under, const std::string& name);
// Taps that control once it takes a tap (see TapWhenReachable); fails when there is none.
::testing::AssertionResult TapNamedWhenReachable(engine::Engine& e, const engine::SceneObject& under,
                                                 const std::string& name, double seconds = 10);

// The object's path from its scene root ("HUD/Canvas/Bag"), for failure messages.
std::string ScenePath(const engine::SceneObject& object);

}  // namespace vhtest
