// The intro road's three authored helpers as the new-player start-up chains them, on the manual clock:
// the two films (nothing to show here, so they end at once), the camera lesson turned and zoomed frame by
// frame, and the deckhand talk ended by the talk button's tap.
#include <gtest/gtest.h>

#include "client/helper_scene.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/scenes.h"
#include "entities/input/camera_orbit.h"
#include "quests/helper/helper_manager.h"
#include "quests/tracking/new_player_introduction.h"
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

// Through the quests' introduction: the opening helper's end marks the device as having shown the
// introduction; the later steps leave the mark alone.
TEST(HelperIntroRoad, TheOpeningHelpersEndMarksTheDeviceAsShown) {
  engine::Engine e;
  e.CreateObject("Cinematics").AddComponent<CinematicManager>();
  HelperScene::Build(e.activeScene());
  auto& introduction = e.CreateObject("Quests").AddComponent<NewPlayerIntroduction>();
  e.RunFrames(1);
  bool deckhand = false;
  introduction.StartHelperStep(INewPlayerIntroduction::IntroShipTalkToDeckhand,
                               [&deckhand] { deckhand = true; });
  HelperManager::Instance()->ButtonTapped(ButtonType::TalkQuestNpcButton);
  EXPECT_TRUE(deckhand);
  EXPECT_FALSE(e.prefs().HasKey(NewPlayerIntroduction::IntroductionShownKey));
  // Nothing to show here: both films end at once.
  bool opened = false;
  introduction.StartHelperStep(INewPlayerIntroduction::IntroShipStartCinematic, [&opened] { opened = true; });
  EXPECT_TRUE(opened);
  EXPECT_EQ(e.prefs().GetInt(NewPlayerIntroduction::IntroductionShownKey), 1);
}

}  // namespace
}  // namespace varnhold
