// The running client's marsh ground: terrain patches that are drawn only while the camera can see them.

#include <gtest/gtest.h>

#include <string>

#include "client/sample_pack_world.h"
#include "client/sample_scenery.h"
#include "engine/render/camera.h"
#include "engine/scenes.h"
#include "world/render/terrain_culling_system.h"

namespace varnhold {
namespace {

TerrainCullingSystem* TerrainNamed(engine::Engine& e, const std::string& name) {
  for (engine::Scene* scene : e.scenes().Loaded()) {
    for (engine::SceneObject* root : scene->RootObjects()) {
      for (auto* culling : root->GetComponentsInChildren<TerrainCullingSystem>(true))
        if (culling->object().name == name) return culling;
    }
  }
  return nullptr;
}

class TerrainEndToEnd : public SamplePackWorldTest {
 protected:
  TerrainEndToEnd() : SamplePackWorldTest("device-terrain", "Sorrel") {}
};

TEST_F(TerrainEndToEnd, TheMarshGroundIsDrawnWhileSeenAndAFarShelfIsNot) {
  EnterWorld();
  TerrainCullingSystem* marsh = nullptr;
  TerrainCullingSystem* shelf = nullptr;
  ASSERT_TRUE(Run([&] {
    marsh = TerrainNamed(e, SampleScenery::MarshTerrain);
    shelf = TerrainNamed(e, SampleScenery::FarShelfTerrain);
    return marsh && shelf && marsh->group && shelf->group;
  })) << Seen();
  auto* marshTerrain = marsh->object().GetComponent<engine::Terrain>();
  auto* shelfTerrain = shelf->object().GetComponent<engine::Terrain>();
  // Past the first check, the camera that follows the player sees the ground it stands on, and the shelf
  // lies beyond the view distance.
  ASSERT_TRUE(Run([&] { return marsh->AnyVisible() && !shelfTerrain->drawHeightmap; }, 10)) << Seen();
  EXPECT_TRUE(marshTerrain->drawHeightmap);
  EXPECT_FALSE(shelf->AnyVisible());
  EXPECT_FALSE(shelfTerrain->drawTreesAndFoliage);
}

}  // namespace
}  // namespace varnhold
