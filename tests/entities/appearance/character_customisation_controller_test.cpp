/*
 * Checks that the character preview faces 180 degrees after its first frame and then turns with
 * pan gestures, unless rotation or the whole component is disabled.
 */
#include "entities/appearance/character_customisation_controller.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace varnhold {
namespace {

TEST(PreviewTurn, StartsAtTheFirstLateUpdateAndTurnsByTheDragFractionOfTheScreen) {
  engine::Engine e;
  auto& turn = e.CreateObject("Preview").AddComponent<CharacterCustomisationController>();
  EXPECT_EQ(turn.Yaw(), 0.f);
  e.Frame();
  EXPECT_EQ(turn.Yaw(), 180.f);
  EXPECT_NEAR(turn.transform().rotation().eulerAngles().y, 180.f, 0.01f);
  const float width = static_cast<float>(e.platform().screenWidth);
  // A drag across the full screen width turns by 500 degrees against the drag: 180 - 500 = -320.
  // Yaw is not wrapped into 0 to 360.
  e.gestures().InjectPan({10, 10}, {width, 0});
  e.Frame();
  EXPECT_FLOAT_EQ(turn.Yaw(), 180.f - 500.f);
  e.Frame();  // the drag ends: no further turn
  EXPECT_FLOAT_EQ(turn.Yaw(), -320.f);
  turn.RotationEnabled = false;
  e.gestures().InjectPan({10, 10}, {width / 2, 0});
  e.Frame();
  EXPECT_FLOAT_EQ(turn.Yaw(), -320.f);
}

TEST(PreviewTurn, ADisabledPreviewLetsGoOfItsGesture) {
  engine::Engine e;
  auto& turn = e.CreateObject("Preview").AddComponent<CharacterCustomisationController>();
  e.Frame();
  // Disabled after the starting yaw is set, so 180 must survive the drag.
  turn.SetEnabled(false);
  e.gestures().InjectPan({10, 10}, {100, 0});
  e.Frame();
  EXPECT_EQ(turn.Yaw(), 180.f);
}

}  // namespace
}  // namespace varnhold
