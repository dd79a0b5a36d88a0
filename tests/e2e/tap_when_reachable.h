#pragma once

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "support/finger_tap.h"
#include "support/sandbox_harness.h"

namespace vhtest {

// A finger's tap at the control's centre once the hit test reaches it there: a fade or a panel still
// passing over it is waited out (within the bound), and the tap fails naming what took it if it stays.
inline ::testing::AssertionResult TapWhenReachable(engine::Engine& e, const engine::SceneObject& control,
                                                   double seconds = 10) {
  RunFramesUntil(
      e, [&] { return WhatTakesTapAt(e, control).empty(); }, seconds);
  return TapCentre(e, control);
}
inline ::testing::AssertionResult TapWhenReachable(engine::Engine& e, const engine::Component& control,
                                                   double seconds = 10) {
  return TapWhenReachable(e, control.object(), seconds);
}

}  // namespace vhtest
