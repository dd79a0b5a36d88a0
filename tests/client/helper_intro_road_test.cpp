// The intro road's three authored helpers as the new-player start-up chains them, on the manual clock:
// the cinematic (nothing to show here, so it ends at once), the camera lesson turned and zoomed frame by
// frame, and the deckhand talk ended by the talk button's tap.
#include <gtest/gtest.h>

#include "client/helper_scene.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/scenes.h"
#include "entities/input/camera_orbit.h"
#include "quests/helper/helper_manager.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/maps/cinematic_manager.h"

namespace varnhold {
namespace {

TEST(HelperIntroRoad, TheThreeHelpersRunInOrderEachCompletionStartingTheNext) {
  engine::Engine e;
  e.CreateObject("Cinematics").AddComponent<CinematicManager>();
  engine::SceneObject& cameraObject = e.CreateObject("Main Camera");
  cameraObject.tag = engine::Camera::kMainCameraTag;
  cameraObject.AddComponent<engine::Camera>();
  auto& orbit = cameraObject.AddComponent<CameraOrbit>();
  HelperScene::Build(e.activeScene());
  HelperManager* helpers = HelperManager::Instance();
  ASSERT_NE(helpers, nullptr);

  std::vector<std::string> order;
  auto running = [&] { return helpers->CurrentHelper() ? helpers->CurrentHelper()->name : std::string(); };
  helpers->StartHelper(HelperType::IntroShipStartCinematic, [&] {
    order.push_back("cinematic");
    helpers->StartHelper(HelperType::CameraControls, [&] {
      order.push_back("camera");
      helpers->StartHelper(HelperType::IntroShipTalkToDeckhand, [&] { order.push_back("deckhand"); });
    });
  });
  EXPECT_EQ(order, (std::vector<std::string>{"cinematic"}));
  EXPECT_EQ(running(), "CameraControls");
  e.RunFrames(40);
  EXPECT_EQ(helpers->_helperTextPopup->_text->text, "Drag to turn the camera");

  // A quarter turn, 10 degrees a frame, across the 0/360 seam.
  for (int i = 1; i <= 9; ++i) {
    cameraObject.transform().SetRotation(engine::Quaternion::Euler(0, 330.0f + 10.0f * i, 0));
    e.Frame();
  }
  EXPECT_EQ(order.size(), 1u);
  e.Frame();
  EXPECT_EQ(helpers->_helperTextPopup->_text->text, "Pinch to zoom in and out");
  for (int i = 1; i <= 4; ++i) {
    orbit.Distance += 0.5f;
    e.Frame();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"cinematic", "camera"}));
  EXPECT_EQ(running(), "IntroShipTalkToDeckhand");

  helpers->ButtonTapped(ButtonType::OpenBagInventoryButton);  // not the awaited button
  EXPECT_EQ(order.size(), 2u);
  helpers->ButtonTapped(ButtonType::TalkQuestNpcButton);
  EXPECT_EQ(order, (std::vector<std::string>{"cinematic", "camera", "deckhand"}));
}

}  // namespace
}  // namespace varnhold
