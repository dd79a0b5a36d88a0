#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace vhtest {

// What a finger's tap at the centre of the control's rectangle reaches through the event system's hit
// test: empty when the control itself takes the tap; otherwise what stops it, in words (no rectangle, off
// the screen, nothing there, a panel drawn over it, another control).
std::string WhatTakesTapAt(const engine::Engine& e, const engine::SceneObject& control);

// Taps the control as a finger does: at the centre of its rectangle on the screen, through the hit test.
// Fails naming what took the tap when it is not the control; else the press is injected and the next
// frame's pointer dispatch delivers it (the caller runs the frames, as it does for everything else).
::testing::AssertionResult TapCentre(engine::Engine& e, const engine::SceneObject& control);
inline ::testing::AssertionResult TapCentre(engine::Engine& e, const engine::Component& control) {
  return TapCentre(e, control.object());
}

// The object's path from its scene root ("HUD/Canvas/Bag"), for failure messages.
std::string ScenePath(const engine::SceneObject& object);

}  // namespace vhtest
