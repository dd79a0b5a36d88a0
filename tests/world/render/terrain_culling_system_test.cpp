/*
 * Drives a terrain culling component through a real engine, frame by frame, and reads the results
 * from the terrain's draw flags and the culling group. Each test builds on a fixture with a
 * settings object and a tagged main camera at the origin. Tests place a terrain ahead of the
 * camera, turn the camera to move it in or out of view, and run a frame so that the change is
 * noticed. Time matters as well as view: a first check comes 0.1 s after the start, and later
 * updates behave differently from it. The last tests cover two small neighbours, the foliage
 * setting on a terrain and the holder that borrows UI canvases.
 */
#include "world/render/terrain_culling_system.h"

#include <gtest/gtest.h>

#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "world/render/entity_ui_parent.h"

namespace varnhold {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct TerrainFixture : ::testing::Test {
  // Fixes the frame at 0.02 s so that frame counts translate to time: 5 frames make 0.1 s. It is
  // static because the engine member is built from it while the fixture itself is still being
  // constructed.
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.frameSeconds = 0.02f;
    return options;
  }
  engine::Engine e{Options()};
  SettingsManager* settings = nullptr;
  engine::Camera* camera = nullptr;

  // Ends with one frame, so the settings and the camera have already been through a frame when a
  // test adds its terrain.
  TerrainFixture() {
    settings = &e.CreateObject("settings").AddComponent<SettingsManager>();
    engine::SceneObject& c = e.CreateObject("main camera");
    c.tag = engine::Camera::kMainCameraTag;
    camera = &c.AddComponent<engine::Camera>();
    camera->farClipPlane = 5000;
    e.Frame();
  }

  // A terrain whose base centre lies ahead of the camera.
  TerrainCullingSystem& MakeTerrain(Vector3 size, bool disableTrees, engine::Terrain** terrain = nullptr) {
    engine::SceneObject& o = e.CreateObject("terrain");
    // A terrain's position is its corner, so half the width is taken off x to centre it. A size of
    // {100, 30, 80} puts the base centre at (0, 0, 240), straight ahead of the unrotated camera.
    o.transform().SetLocalPosition({-size.x / 2, 0, 200});
    auto& t = o.AddComponent<engine::Terrain>();
    t.terrainData.size = size;
    if (terrain) *terrain = &t;
    auto& culling = o.AddComponent<TerrainCullingSystem>();
    // Set after the component is added but before the next frame, so callers must not expect the
    // flag to be in place while the component is being created.
    culling.disableTrees = disableTrees;
    return culling;
  }
  void LookAway() { camera->transform().SetLocalRotation(Quaternion::Euler(0, 180, 0)); }
  void LookAhead() { camera->transform().SetLocalRotation(Quaternion{}); }
  // Past the first check, 0.1 s after the start.
  void PastFirstCheck() { e.RunFrames(8); }
};

// The expected radius is 1.1 times the width in these cases, and the count is twice the whole
// number of radii in the height, with a minimum of one. For {10, 40, 10} the radius is 11, 40 / 11
// gives 3 and the count is 6.
TEST_F(TerrainFixture, SpheresAreSizedByTheTerrain) {
  struct Case {
    Vector3 size;
    float radius;
    int count;
  };
  const Case cases[] = {
      {{100, 30, 80}, 110, 1},  // 2 x 0 is below 2: one sphere
      {{10, 40, 10}, 11, 6},    // 2 x 3
      {{20, 25, 10}, 22, 2},    // 2 x 1
  };
  settings->ViewDistance = 3;
  settings->CellDistance = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.y);
    TerrainCullingSystem& culling = MakeTerrain(c.size, false);
    e.Frame();
    EXPECT_FLOAT_EQ(culling.sphereSize, c.radius);
    EXPECT_EQ(culling.heightSphereNumber, c.count);
    ASSERT_TRUE(culling.group);
    EXPECT_EQ(culling.group->BoundingSphereCount(), c.count);
    // With a view distance of 3 and a cell distance of 50, the expected 300 is 2 x 3 x 50.
    EXPECT_EQ(culling.group->BoundingDistances(), std::vector<float>{300});
    EXPECT_EQ(culling.renderingDistance, 300);
    const Vector3 base = culling.transform().position() + Vector3{c.size.x / 2, 0, c.size.z / 2};
    for (int i = 0; i < c.count; ++i) {
      const auto& s = culling.spheres[static_cast<std::size_t>(i)];
      EXPECT_FLOAT_EQ(s.radius, c.radius);
      // Neighbouring centres are half a radius apart, starting at the base. With radius 11 and six
      // spheres they lie at 0, 5.5, 11, 16.5, 22 and 27.5 above it.
      EXPECT_FLOAT_EQ(s.position.y, base.y + c.radius * 0.5f * static_cast<float>(i));
    }
    // The spheres follow the terrain.
    culling.transform().SetLocalPosition(culling.transform().localPosition() + Vector3{7, 0, 0});
    e.Frame();
    EXPECT_FLOAT_EQ(culling.spheres[0].position.x, base.x + 7);
    e.Destroy(&culling.object());
  }
}

// The terrain is in view and disableTrees is off, yet the first check still applies ShowGrass. One
// frame in, at 0.02 s, the foliage must still be drawn.
TEST_F(TerrainFixture, TheFirstCheckShowsFoliageBySettingWhenVisibleEvenWithoutDisableTrees) {
  settings->ShowGrass = false;
  engine::Terrain* terrain = nullptr;
  MakeTerrain({100, 30, 80}, false, &terrain);
  e.Frame();
  EXPECT_TRUE(terrain->drawTreesAndFoliage);  // not before 0.1 s
  PastFirstCheck();
  EXPECT_FALSE(terrain->drawTreesAndFoliage);
  EXPECT_TRUE(terrain->drawHeightmap);

  // Later changes touch the foliage only with disableTrees.
  settings->ShowGrass = true;
  // Going out of view and back switches the heightmap both times. The foliage stays off although
  // ShowGrass is now true, which shows that these changes leave it alone.
  LookAway();
  e.Frame();
  EXPECT_FALSE(terrain->drawHeightmap);
  EXPECT_FALSE(terrain->drawTreesAndFoliage);
  LookAhead();
  e.Frame();
  EXPECT_TRUE(terrain->drawHeightmap);
  EXPECT_FALSE(terrain->drawTreesAndFoliage);
}

TEST_F(TerrainFixture, WithDisableTreesStateChangesSwitchFoliageToo) {
  engine::Terrain* terrain = nullptr;
  MakeTerrain({100, 30, 80}, true, &terrain);
  PastFirstCheck();
  LookAway();
  e.Frame();
  EXPECT_FALSE(terrain->drawHeightmap);
  EXPECT_FALSE(terrain->drawTreesAndFoliage);
  // Changed while the terrain is out of view, so the value is picked up on the way back in.
  settings->ShowGrass = false;
  LookAhead();
  e.Frame();
  EXPECT_TRUE(terrain->drawHeightmap);
  EXPECT_FALSE(terrain->drawTreesAndFoliage);
  settings->ShowGrass = true;
  // The camera looks away and back because the foliage follows a change of visibility; the test
  // does not expect the new setting to act while the view stays the same.
  LookAway();
  e.Frame();
  LookAhead();
  e.Frame();
  EXPECT_TRUE(terrain->drawTreesAndFoliage);
}

TEST_F(TerrainFixture, ATerrainOutOfViewAtTheFirstCheckStopsDrawing) {
  for (bool disableTrees : {false, true}) {
    engine::Terrain* terrain = nullptr;
    TerrainCullingSystem& culling = MakeTerrain({100, 30, 80}, disableTrees, &terrain);
    // Turned away before the terrain has had a frame, so the first check already finds it out of
    // view. The heightmap goes off in both passes, the foliage only in the one with disableTrees.
    LookAway();
    PastFirstCheck();
    EXPECT_FALSE(terrain->drawHeightmap);
    EXPECT_EQ(terrain->drawTreesAndFoliage, !disableTrees);
    // Restores the view and removes the terrain, so that the second pass starts from the same
    // scene.
    LookAhead();
    e.Destroy(&culling.object());
    e.Frame();
  }
}

TEST_F(TerrainFixture, ANewMainCameraBecomesTheDistanceReference) {
  TerrainCullingSystem& culling = MakeTerrain({100, 30, 80}, false);
  e.Frame();
  EXPECT_EQ(culling.group->DistanceReferencePoint(), &camera->transform());
  // The old camera is disabled first, leaving the new one as the enabled camera with the main
  // camera tag. One frame must be enough for the component and its group to switch over.
  camera->SetEnabled(false);
  engine::SceneObject& other = e.CreateObject("other camera");
  other.tag = engine::Camera::kMainCameraTag;
  auto& second = other.AddComponent<engine::Camera>();
  e.Frame();
  EXPECT_EQ(culling.mainCamera.get(), &second);
  EXPECT_EQ(culling.group->DistanceReferencePoint(), &other.transform());
}

TEST_F(TerrainFixture, WithoutATerrainTheComponentLogsAndStaysInert) {
  auto& culling = e.CreateObject("bare").AddComponent<TerrainCullingSystem>();
  e.Frame();
  EXPECT_TRUE(e.log().Contains("TerrainCullingSystem: no terrain on game object bare"));
  EXPECT_FALSE(culling.group);
  // Runs 0.2 s, past the time of the first check, which must cope with having neither terrain nor
  // group.
  e.RunFrames(10);
}

TEST_F(TerrainFixture, DisablingDropsTheGroup) {
  TerrainCullingSystem& culling = MakeTerrain({100, 30, 80}, false);
  e.Frame();
  EXPECT_EQ(e.render().CullingGroupCount(), 1u);
  culling.SetEnabled(false);
  // The count is read without a frame in between, so the group has to be released during the
  // disabling itself. The frames after it carry the component past the time of its first check.
  EXPECT_EQ(e.render().CullingGroupCount(), 0u);
  e.RunFrames(10);
}

// No frame is run before the flag is read, so the setting must be applied while the component is
// being added. An object without a terrain must be tolerated too.
TEST_F(TerrainFixture, TerrainSettingsHidesFoliageOnlyWhenGrassIsOff) {
  for (bool grass : {true, false}) {
    settings->ShowGrass = grass;
    engine::SceneObject& o = e.CreateObject("terrain");
    auto& t = o.AddComponent<engine::Terrain>();
    o.AddComponent<TerrainSettings>();
    EXPECT_EQ(t.drawTreesAndFoliage, grass);
  }
  e.CreateObject("no terrain").AddComponent<TerrainSettings>();
}

// The holder stands at x = 100 and the owner at the origin, so an offset left over from the holder
// would show in the canvas's final x. The height of 2 above its parent must survive the move to
// the holder.
TEST_F(TerrainFixture, EntityUiParentTakesACanvasAndGivesItBack) {
  auto& holder = e.CreateObject("entity ui").AddComponent<EntityUiParent>();
  holder.transform().SetLocalPosition({100, 0, 0});
  engine::SceneObject& owner = e.CreateObject("npc");
  engine::SceneObject& ui = e.CreateObject("canvas", &owner);
  ui.transform().SetLocalPosition({0, 2, 0});
  auto& canvas = ui.AddComponent<engine::Canvas>();
  holder.Attach(canvas);
  EXPECT_EQ(ui.parent(), &holder.object());
  EXPECT_FLOAT_EQ(ui.transform().localPosition().y, 2);
  holder.Detach(canvas, owner.transform());
  EXPECT_EQ(ui.parent(), &owner);
  EXPECT_FLOAT_EQ(ui.transform().position().x, 0);
}

}  // namespace
}  // namespace varnhold
