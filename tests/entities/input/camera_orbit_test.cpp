/*
 * Checks the orbit camera by injecting gestures, running frames and reading back its angles,
 * distance, lens and the materials of nearby walls. OrbitScene wires a camera, a follow anchor and
 * a target by hand, with one layer for objects that fade and one for roofs. Gestures take effect
 * in the next frame, while fading and roof tests need a physics step, so those use Step. Walls
 * share one material, which lets a test tell a faded copy from an untouched original.
 */
#include "entities/input/camera_orbit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/settings_manager.h"
#include "engine/audio/audio.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "entities/input/input_scene.h"
#include "entities/zones/map_collection.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {
namespace {

using engine::Vector3;

// Keeps each argument in call order, so a test can see the latest state and also whether a call
// was made at all.
class RecordingRoof : public IRoofSwitch {
 public:
  void ShowRoof(bool show) override { calls.push_back(show); }
  std::vector<bool> calls;
};

// The orbit camera on a camera behind its target, looking along +z: the target stands at the origin, so
// the sweeps run from z 2 (radius 1) or z -1 (radius 4) back towards the camera, 10.5 long.
struct OrbitScene {
  static constexpr int FadeLayer = 11;
  static constexpr int RoofLayer = 12;

  explicit OrbitScene(engine::Engine& engine) : e(engine) {
    anchorObject = &e.CreateObject("Anchor");
    anchor = &anchorObject->AddComponent<CameraFollowAnchor>();
    engine::SceneObject& vcamObject = e.CreateObject("StandardCamera");
    vcam = &vcamObject.AddComponent<engine::VirtualCamera>();
    follow = &vcamObject.AddComponent<engine::ThirdPersonFollow>();
    follow->cameraDistance = 10;
    cameraObject = &e.CreateObject("MainCamera");
    // Kept inactive while it is wired, so that the orbit is first enabled with its anchor, camera
    // and masks already in place.
    cameraObject->SetActive(false);
    cameraObject->tag = engine::Camera::kMainCameraTag;
    cameraObject->transform().SetPosition({0, 0.5f, -10});
    camera = &cameraObject->AddComponent<engine::Camera>();
    brain = &cameraObject->AddComponent<engine::CameraBrain>();
    listener = &cameraObject->AddComponent<engine::AudioListener>();
    orbit = &cameraObject->AddComponent<CameraOrbit>();
    orbit->FollowTarget = anchor;
    orbit->StandardVirtualCamera = vcam;
    // The orbit takes bit masks while objects carry a layer number: layer 11 becomes the mask
    // 2048.
    orbit->FadeLayer = 1 << FadeLayer;
    orbit->RoofLayer = 1 << RoofLayer;
    cameraObject->SetActive(true);
    target = &e.CreateObject("Player");
  }

  // A wall on the fade layer with a renderer of a shared material.
  engine::SceneObject& Wall(const std::string& name, Vector3 at, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = e.CreateObject(name, parent);
    o.layer = FadeLayer;
    o.transform().SetPosition(at);
    // Reaches one unit to each side of its centre: a wall at x 3 spans 2 to 4, beyond the radius 1
    // sweep but within the radius 4 one.
    o.AddComponent<engine::BoxCollider>().SetSize({2, 2, 0.2f});
    o.AddComponent<engine::Renderer>().SetSharedMaterial(stone);
    return o;
  }

  // Frames enough for at least one physics step.
  void Step() { e.RunFrames(3); }

  static bool SeeThrough(engine::SceneObject& o) {
    engine::Renderer* r = o.GetComponent<engine::Renderer>();
    // A renderer still on the shared material does not count as faded, whatever that material
    // holds.
    if (!r->HasOwnMaterial()) return false;
    const engine::Material& m = *r->material();
    return m.renderQueue == 3000 && m.IsKeywordEnabled("SEETHROUGH_CUTOUT") && m.GetInt("_SrcBlend") == 5 &&
           m.GetInt("_DstBlend") == 10 && m.GetInt("_Surface") == 1 && m.GetInt("_Blend") == 0 &&
           !m.GetShaderPassEnabled("DepthOnly") && m.GetTag("RenderType") == "Transparent" &&
           m.IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT") && m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
  }
  bool Original(engine::SceneObject& o) const {
    engine::Renderer* r = o.GetComponent<engine::Renderer>();
    // Both parts matter: restoring must drop the copy and also leave the very same shared
    // material, not an equal one.
    return !r->HasOwnMaterial() && r->sharedMaterial() == stone;
  }

  engine::Engine& e;
  std::shared_ptr<engine::Material> stone = std::make_shared<engine::Material>("Stone");
  engine::SceneObject* anchorObject = nullptr;
  CameraFollowAnchor* anchor = nullptr;
  engine::VirtualCamera* vcam = nullptr;
  engine::ThirdPersonFollow* follow = nullptr;
  engine::SceneObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::CameraBrain* brain = nullptr;
  engine::AudioListener* listener = nullptr;
  CameraOrbit* orbit = nullptr;
  engine::SceneObject* target = nullptr;
};

struct CameraOrbitTest : ::testing::Test {
  engine::Engine e;
  // Members are built in declaration order, so the engine must stay above the scene and the centre
  // that use it.
  OrbitScene s{e};
  engine::Vector2 centre{e.platform().screenWidth / 2.f, e.platform().screenHeight / 2.f};
};

TEST_F(CameraOrbitTest, WithoutATargetTheAnchorIsOffAndNothingTurnsUntilOneIsSet) {
  EXPECT_FALSE(s.anchorObject->activeSelf());
  EXPECT_EQ(e.audio().ActiveListener(), s.listener);
  e.gestures().InjectPan(centre, {500, 0});
  e.Frame();
  EXPECT_TRUE(engine::Approximately(s.anchor->transform().rotation(), engine::Quaternion()));
  s.orbit->SetTarget(&s.target->transform());
  EXPECT_TRUE(s.anchorObject->activeSelf());
  EXPECT_EQ(s.anchor->Target.get(), s.target);
  e.Frame();
  // Exactly the starting angles: the pan made before there was a target has not been saved up.
  EXPECT_EQ(s.orbit->Yaw(), 30);
  EXPECT_EQ(s.orbit->Pitch(), 30);
}

TEST_F(CameraOrbitTest, APinchOfOnePointOneAtTenMovesInToFiveAndStaysThere) {
  e.gestures().InjectScale(centre, 1.1f);
  e.Frame();
  EXPECT_FLOAT_EQ(s.orbit->Distance, 5);
  EXPECT_FLOAT_EQ(e.render().pipeline().shadowDistance, 15);
  e.Frame();
  // The same pinch again has no room left, as the distance already sits at its lower limit.
  e.gestures().InjectScale(centre, 1.1f);
  e.Frame();
  EXPECT_FLOAT_EQ(s.orbit->Distance, 5);
  s.orbit->AllowZoom = false;
  // A scale below one zooms the other way, where there is room, so a distance still at 5 shows
  // that AllowZoom blocked it and not the limit.
  e.gestures().InjectScale(centre, 0.5f);
  e.Frame();
  EXPECT_FLOAT_EQ(s.orbit->Distance, 5);
}

TEST_F(CameraOrbitTest, DraggingStopsAtThePitchLimitsAndTurnsWithoutWrapping) {
  s.orbit->SetTarget(&s.target->transform());
  e.Frame();
  const float width = static_cast<float>(e.platform().screenWidth);
  e.gestures().InjectPan(centre, {3 * width, -width});
  e.Frame();
  // Three screen widths add 1500 degrees, 500 for each, and the sum is kept as it is instead of
  // being brought below 360.
  EXPECT_FLOAT_EQ(s.orbit->Yaw(), 30 + 1500);
  EXPECT_FLOAT_EQ(s.orbit->Pitch(), 80);
  e.gestures().InjectPan(centre, {0, 2 * width});
  e.Frame();
  EXPECT_FLOAT_EQ(s.orbit->Pitch(), 10);
  const Vector3 angles = s.anchor->transform().rotation().eulerAngles();
  EXPECT_NEAR(angles.x, 10, 1e-3f);
  s.orbit->AllowRotate = false;
  e.gestures().InjectPan(centre, {width, 0});
  e.Frame();
  EXPECT_FLOAT_EQ(s.orbit->Yaw(), 1530);
  // AllowRotate stops drags only; a rotation added by code still applies, from 1530 to 1500.
  s.orbit->AddCameraRotation(-30);
  EXPECT_FLOAT_EQ(s.orbit->Yaw(), 1500);
}

TEST(CameraOrbitAngles, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // A value beyond 360 either way is moved by one turn only, then clamped: 730 becomes 370, not
  // 10. The wide ranges keep the clamp from hiding that step, while 100 in 10 to 80 shows the
  // clamp alone.
  for (const Case c :
       {Case{5, 10, 80, 10}, Case{100, 10, 80, 80}, Case{45, 10, 80, 45}, Case{-370, -400, 400, -10},
        Case{370, -400, 400, 10}, Case{-730, -1000, 1000, -370}, Case{730, -1000, 1000, 370}}) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST_F(CameraOrbitTest, TheOffsetRotationTurnsBehindTheTargetAtThirtyDegrees) {
  s.orbit->SetOffsetTargetRotation(true);
  EXPECT_EQ(s.orbit->Yaw(), 0);  // no target yet
  s.target->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  s.orbit->SetTarget(&s.target->transform());
  s.orbit->SetOffsetTargetRotation(false);
  // The target's 90 degrees plus the offset of 30. No frame has run since the call, so the anchor
  // read below was turned at once.
  EXPECT_NEAR(s.orbit->Yaw(), 120, 1e-3f);
  EXPECT_EQ(s.orbit->Pitch(), 30);
  const Vector3 angles = s.anchor->transform().rotation().eulerAngles();
  EXPECT_NEAR(angles.x, 30, 1e-3f);
  EXPECT_NEAR(angles.y, 120, 1e-3f);
}

TEST_F(CameraOrbitTest, TheFollowDistanceEasesTowardsTheChosenOne) {
  s.orbit->SetTarget(&s.target->transform());
  s.orbit->SetDistance(5);
  e.Frame();
  const float rate = e.time().deltaTime * s.orbit->ZoomingSpeed;
  // One frame covers a share of the remaining gap, deltaTime times ZoomingSpeed; the gap here is
  // 10 - 5.
  EXPECT_NEAR(s.follow->cameraDistance, 10 - 5 * rate, 1e-4f);
  e.RunFrames(300);
  EXPECT_NEAR(s.follow->cameraDistance, 5, 1e-3f);
}

TEST_F(CameraOrbitTest, ShadowDistancesFollowTheZoomAndAnEmptyZoomRangeDividesByNothing) {
  struct Case {
    float minZoom, maxZoom, distance, shadow;
  };
  // The values fit 10 + distance * (1 + t), where t is the place in the zoom range. Distance 10 in
  // 5 to 25 has t 0.25 and gives 22.5. With the range 5 to 5, t must count as 0, which gives 18.
  for (const Case c : {Case{5, 25, 5, 15}, Case{5, 25, 10, 22.5f}, Case{5, 25, 25, 60}, Case{5, 5, 8, 18}}) {
    SCOPED_TRACE(c.distance);
    s.orbit->MinZoom = c.minZoom;
    s.orbit->MaxZoom = c.maxZoom;
    s.orbit->SetDistance(c.distance);
    EXPECT_FLOAT_EQ(e.render().pipeline().shadowDistance, c.shadow);
  }
  // With this flag off the pipeline is left alone, so the 18 from the last case remains even at
  // distance 25.
  e.render().pipeline().universal = false;
  s.orbit->SetDistance(25);
  EXPECT_FLOAT_EQ(e.render().pipeline().shadowDistance, 18);
}

TEST_F(CameraOrbitTest, FarClipAndFogFollowTheViewDistanceAndTheMap) {
  s.orbit->UpdateFarClip(5);  // no live virtual camera: nothing
  EXPECT_EQ(s.vcam->lens.farClipPlane, 1000);
  EXPECT_FLOAT_EQ(CameraOrbit::GetCameraFarClip(0), 60);
  EXPECT_FLOAT_EQ(CameraOrbit::GetCameraFarClip(5), 140);
  // The live camera is the camera manager's.
  e.CreateObject("Cameras").AddComponent<CameraManager>();
  s.vcam->object().AddComponent<VirtualCamera>();
  s.brain->Activate(*s.vcam, 0);  // the rig's own pick does not count
  s.orbit->UpdateFarClip(5);
  EXPECT_EQ(s.vcam->lens.farClipPlane, 1000);
  ASSERT_TRUE(CameraManager::Instance()->ActivateVirtualCamera("StandardCamera"));
  auto& settings = e.CreateObject("Settings").AddComponent<SettingsManager>();
  e.Frame();
  settings.CellDistance = 2;
  s.orbit->UpdateFarClip(5);
  // The 140 for view distance 5 is multiplied by the CellDistance of 2. Fog ends at the clip plane
  // and starts at 0.35 of it, 98.
  EXPECT_FLOAT_EQ(s.vcam->lens.farClipPlane, 280);
  EXPECT_FLOAT_EQ(e.render().settings().fogStartDistance, 98);
  EXPECT_FLOAT_EQ(e.render().settings().fogEndDistance, 280);
  auto& maps = e.CreateObject("Maps").AddComponent<MapCollection>();
  maps.ActiveMap = std::make_shared<MapDefinition>();
  maps.ActiveMap->CameraFarClipAdd = 20;
  // The active map's extra 20 is added to the base value of 140.
  EXPECT_FLOAT_EQ(CameraOrbit::GetCameraFarClip(5), 160);
  settings.OnPostProcessingUpdated.Invoke(true);
  EXPECT_FALSE(s.camera->renderPostProcessing);  // subscribed only when enabled with the settings there
  // Switching the object off and on runs the enable step again, now that the settings exist: it
  // subscribes and also applies the far clip.
  s.cameraObject->SetActive(false);
  s.cameraObject->SetActive(true);
  // GetCameraFarClip already includes the map's extra, so CellDistance doubles the sum of both.
  EXPECT_FLOAT_EQ(s.vcam->lens.farClipPlane, CameraOrbit::GetCameraFarClip(settings.ViewDistance) * 2);
  settings.OnPostProcessingUpdated.Invoke(true);
  EXPECT_TRUE(s.camera->renderPostProcessing);
}

TEST_F(CameraOrbitTest, AWallOnTheProbeFadesItAndTheWideSweepsHitsAndAllComeBackWhenTheProbeIsClear) {
  s.orbit->SetTarget(&s.target->transform());
  engine::SceneObject& wall = s.Wall("Wall", {0, 0.5f, -4});
  // Only the wide sweep reaches this one, while the next stands at x 9 to 11, outside both sweeps.
  engine::SceneObject& post = s.Wall("Post", {3, 0.5f, -6});
  engine::SceneObject& far = s.Wall("Far", {10, 0.5f, -6});
  s.Step();
  EXPECT_TRUE(OrbitScene::SeeThrough(wall));
  EXPECT_TRUE(OrbitScene::SeeThrough(post));
  EXPECT_TRUE(s.Original(far));
  // Fading must change a copy; a keyword set on the shared material would alter every wall that
  // uses it.
  EXPECT_FALSE(s.stone->IsKeywordEnabled("SEETHROUGH_CUTOUT"));
  // Kept faded without new copies while it is hit.
  const auto copy = wall.GetComponent<engine::Renderer>()->material();
  s.Step();
  EXPECT_EQ(wall.GetComponent<engine::Renderer>()->material(), copy);
  // Only the narrow probe is cleared. The post still stands in the wide sweep, yet it must come
  // back too, as that sweep counts only while the probe hits something.
  wall.transform().SetPosition({-20, 0.5f, -4});
  s.Step();
  EXPECT_TRUE(s.Original(wall));
  EXPECT_TRUE(s.Original(post));
  EXPECT_EQ(s.orbit->FadedObjectCount(), 0u);
}

TEST_F(CameraOrbitTest, OnlyObjectsNoLongerHitAreRestored) {
  s.orbit->SetTarget(&s.target->transform());
  engine::SceneObject& wall = s.Wall("Wall", {0, 0.5f, -4});
  engine::SceneObject& post = s.Wall("Post", {3, 0.5f, -6});
  s.Step();
  // The wall still blocks the probe, so this step has to restore one entry and keep the other.
  post.transform().SetPosition({20, 0.5f, -6});
  s.Step();
  EXPECT_TRUE(OrbitScene::SeeThrough(wall));
  EXPECT_TRUE(s.Original(post));
  EXPECT_EQ(s.orbit->FadedObjectCount(), 1u);
}

TEST_F(CameraOrbitTest, ACollidersParentWithRenderersIsFadedInItsPlace) {
  s.orbit->SetTarget(&s.target->transform());
  engine::SceneObject& house = e.CreateObject("House");
  house.transform().SetPosition({0, 0.5f, -4});
  house.AddComponent<engine::Renderer>().SetSharedMaterial(s.stone);
  // The child has the collider and the layer but no renderer, so the hit has to be passed up to
  // the house.
  engine::SceneObject& collider = e.CreateObject("HouseCollider", &house);
  collider.layer = OrbitScene::FadeLayer;
  collider.AddComponent<engine::BoxCollider>().SetSize({2, 2, 0.2f});
  s.Step();
  EXPECT_TRUE(OrbitScene::SeeThrough(house));
  EXPECT_TRUE(s.orbit->IsFaded(house));
  EXPECT_FALSE(s.orbit->IsFaded(collider));
  // The next hit on the same collider must lead to the same house again, or it would be restored
  // or counted twice.
  s.Step();
  EXPECT_TRUE(OrbitScene::SeeThrough(house));
  EXPECT_EQ(s.orbit->FadedObjectCount(), 1u);
}

TEST_F(CameraOrbitTest, AnObjectDestroyedWhileFadedIsDropped) {
  s.orbit->SetTarget(&s.target->transform());
  engine::SceneObject& wall = s.Wall("Wall", {0, 0.5f, -4});
  engine::SceneObject& post = s.Wall("Post", {0.5f, 0.5f, -6});
  s.Step();
  ASSERT_EQ(s.orbit->FadedObjectCount(), 2u);
  // The orbit still has an entry for this object, and the next step must drop it without touching
  // the renderer that is gone.
  e.Destroy(&post);
  s.Step();
  EXPECT_EQ(s.orbit->FadedObjectCount(), 1u);
  EXPECT_TRUE(OrbitScene::SeeThrough(wall));
  e.Destroy(&wall);
  s.Step();
  EXPECT_EQ(s.orbit->FadedObjectCount(), 0u);
}

TEST_F(CameraOrbitTest, ARoofIsHiddenWhileInsideAndShownOnLeaving) {
  s.orbit->SetTarget(&s.target->transform());
  engine::SceneObject& roofObject = e.CreateObject("Roof");
  roofObject.layer = OrbitScene::RoofLayer;
  auto& box = roofObject.AddComponent<engine::BoxCollider>();
  // Centred on the origin, so the target starts inside the box.
  box.SetSize({6, 4, 6});
  box.SetIsTrigger(true);
  auto& roof = roofObject.AddComponent<RecordingRoof>();
  s.Step();
  ASSERT_FALSE(roof.calls.empty());
  // Hiding may be called more than once while inside, so only the latest call is checked.
  EXPECT_FALSE(roof.calls.back());
  roof.calls.clear();
  // Moving just the target out of the box is enough to bring the roof back.
  s.target->transform().SetPosition({40, 0, 40});
  s.Step();
  ASSERT_FALSE(roof.calls.empty());
  EXPECT_TRUE(roof.calls.front());
  roof.calls.clear();
  // Showing is done once on leaving; further steps outside must not call the roof again.
  s.Step();
  EXPECT_TRUE(roof.calls.empty());
}

TEST(CameraOrbitPinch, IgnoredWhileAScreenIsOpenOrInputIsOff) {
  InputScene world;
  OrbitScene s{world.e};
  const engine::Vector2 centre{world.e.platform().screenWidth / 2.f, world.e.platform().screenHeight / 2.f};
  // The same pinch takes the distance from 10 to 5 when nothing blocks it, so an unchanged 10
  // means it was ignored.
  world.input->EnableInput(false);
  world.e.gestures().InjectScale(centre, 1.1f);
  world.world.Pump(2);
  EXPECT_FLOAT_EQ(s.orbit->Distance, 10);
  // Input goes back on so that the open screen alone blocks the second pinch. The final 10 also
  // shows that the first pinch was not kept for later.
  world.input->EnableInput(true);
  world.OpenScreen();
  world.e.gestures().InjectScale(centre, 1.1f);
  world.world.Pump(2);
  EXPECT_FLOAT_EQ(s.orbit->Distance, 10);
}

}  // namespace
}  // namespace varnhold
