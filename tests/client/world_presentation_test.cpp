/*
 * Builds the game scene and the marsh scenery in code, runs frames and checks the behaviour that
 * results. The camera and anti-aliasing tests share a fixture that registers the layers, builds
 * the presentation around a main camera and runs a first frame. The marsh test makes its own
 * engine and looks objects up by name. Changes to cameras or render switches are checked only
 * after another frame, because the camera brain and the render record are read as that frame left
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/sample_map_scenes.h"
#include "client/sample_scenery.h"
#include "client/split_scene_builder.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/render_pipeline.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"
#include "world/render/fxaa.h"
#include "world/scenery/house_door.h"
#include "world/scenery/sea_buoyancy.h"
#include "world/scenery/show_hide_objects.h"

namespace varnhold {
namespace {

// Searches depth first and includes the root itself, so the first match in child order wins when
// names repeat. Gives null when nothing matches.
engine::SceneObject* Find(engine::SceneObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (engine::SceneObject* child : root.children()) {
    if (auto* found = Find(*child, name)) return found;
  }
  return nullptr;
}

engine::SceneObject* FindInScene(engine::Scene& scene, const std::string& name) {
  for (engine::SceneObject* root : scene.RootObjects()) {
    if (auto* found = Find(*root, name)) return found;
  }
  return nullptr;
}

struct GameSceneFixture : ::testing::Test {
  engine::Engine e;
  engine::Scene& scene = e.CreateScene("GameScene");
  engine::SceneObject* mainCamera = nullptr;

  GameSceneFixture() {
    // Layers are registered before anything is built, here as in the marsh test.
    WorldLayers::Register(e);
    engine::SceneObject& world = scene.CreateObject("World");
    mainCamera = &scene.CreateObject("MainCamera", &world);
    WorldPresentation::Build(scene, world, *mainCamera);
    e.Frame();
  }
  // Needs a live camera manager and the id of a camera that was built, since neither lookup is
  // checked for null.
  engine::VirtualCamera* Rig(const char* id) {
    return CameraManager::Instance()->GetVirtualCamera(id)->RigCamera();
  }
};

TEST_F(GameSceneFixture, TheGameplayCameraIsLiveAndACloseUpTakesOverAndHandsBack) {
  CameraManager* cameras = CameraManager::Instance();
  ASSERT_NE(cameras, nullptr);
  EXPECT_TRUE(cameras->IsCameraActive(WorldPresentation::StandardCamera));
  auto* brain = mainCamera->GetComponent<engine::CameraBrain>();
  EXPECT_EQ(engine::Camera::Main(), mainCamera->GetComponent<engine::Camera>());
  e.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), Rig(WorldPresentation::StandardCamera));

  // The standard camera is never deactivated here; the close-up merely outranks it, so switching
  // the close-up off is enough to hand the view back.
  ASSERT_TRUE(cameras->ActivateVirtualCamera(WorldPresentation::CloseUpCamera));
  e.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), Rig(WorldPresentation::CloseUpCamera));
  cameras->DeActivateVirtualCamera(WorldPresentation::CloseUpCamera);
  e.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), Rig(WorldPresentation::StandardCamera));
}

TEST_F(GameSceneFixture, TheAntiAliasingPassFollowsThePostProcessingSwitch) {
  auto* camera = mainCamera->GetComponent<engine::Camera>();
  // The pass's own switch is turned on first, leaving the camera's post-processing flag as the
  // only thing that varies.
  e.render().Pass(FXAARenderFeature::SwitchName).SetActive(true);
  camera->renderPostProcessing = true;
  e.Frame();
  ASSERT_NE(e.render().LastRender(*camera), nullptr);
  // The size is asserted, not just expected, because the next line indexes the first entry.
  ASSERT_EQ(e.render().LastRender(*camera)->executed.size(), 1u);
  EXPECT_EQ(e.render().LastRender(*camera)->executed[0].name, "FXAA");
  camera->renderPostProcessing = false;
  e.Frame();
  EXPECT_TRUE(e.render().LastRender(*camera)->executed.empty());
  // Several frames have been rendered by now, yet the shaders were warmed up once, not per frame.
  EXPECT_EQ(e.render().shaderWarmups, 1);
}

TEST_F(GameSceneFixture, TheAntiAliasingPassRunsOnlyWhileTheRenderersSwitchIsOn) {
  auto* camera = mainCamera->GetComponent<engine::Camera>();
  camera->renderPostProcessing = true;
  engine::RenderPass& fxaa = e.render().Pass(FXAARenderFeature::SwitchName);
  // Going off, on and off again shows that the switch is read anew for each render, in both
  // directions.
  for (const bool on : {false, true, false}) {
    fxaa.SetActive(on);
    e.Frame();
    ASSERT_NE(e.render().LastRender(*camera), nullptr);
    EXPECT_EQ(e.render().LastRender(*camera)->executed.size(), on ? 1u : 0u) << on;
  }
}

TEST(SampleSceneryTest, TheMarshCarriesADoorAHideableRoofAndAFloatingCrate) {
  engine::Engine e;
  WorldLayers::Register(e);
  engine::Scene& scene = e.CreateScene("Marsh");
  for (const auto& split : SampleMapScenes::Descriptions()) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Every matching description is built into the same scene.
    if (split.SceneName.rfind("SaltreedMarsh_Objects", 0) == 0) SplitSceneBuilder::Build(scene, split);
  }
  e.Frame();
  engine::SceneObject* door = FindInScene(scene, SampleScenery::FerryDoor);
  ASSERT_NE(door, nullptr);
  ASSERT_NE(door->GetComponent<HouseDoor>(), nullptr);
  EXPECT_EQ(door->GetComponent<HouseDoor>()->State(), DoorState::Closed);

  engine::SceneObject* house = FindInScene(scene, SampleScenery::FerryHouse);
  ASSERT_NE(house, nullptr);
  engine::SceneObject* roof = Find(*house, "RoofMesh");
  engine::SceneObject* floor = Find(*house, "InnerFloor");
  engine::SceneObject* trigger = Find(*house, "RoofTrigger");
  // All three are checked together because the lines below use them without further tests.
  ASSERT_TRUE(roof && floor && trigger);
  EXPECT_TRUE(roof->activeSelf());
  EXPECT_FALSE(floor->activeSelf());
  EXPECT_EQ(trigger->layer, WorldLayers::Roof);
  // Roof and inner floor are opposites: hiding the roof is what reveals the floor.
  trigger->GetComponent<IRoofSwitch>()->ShowRoof(false);
  EXPECT_FALSE(roof->activeSelf());
  EXPECT_TRUE(floor->activeSelf());

  engine::SceneObject* crate = FindInScene(scene, SampleScenery::DriftCrate);
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(crate->GetComponent<SeaBuoyancy>(), nullptr);
  const float start = crate->transform().position().y;
  bool moved = false;
  // The crate gets up to 120 frames to move more than 0.001 from its starting height, and the loop
  // stops at the first frame that shows it. No direction or speed is demanded.
  for (int i = 0; i < 120 && !moved; ++i) {
    e.Frame();
    moved = std::abs(crate->transform().position().y - start) > 1e-3f;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace varnhold
