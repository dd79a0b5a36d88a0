#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "shared/util/guid.h"
#include "world/authoring/collision_height_layer.h"
#include "world/authoring/map_entity.h"

namespace varnhold {
namespace {

TEST(MapEntitySet, RegenerateGuidGivesAFreshLowerCaseHyphenatedGuid) {
  engine::Engine e;
  auto& set = e.CreateObject("Set").AddComponent<MapEntitySet>();
  EXPECT_EQ(set.MapEntitySetType, MapEntitySetType::Common);
  EXPECT_TRUE(set.MapEntitySetGuid.empty());
  set.RegenerateGuid();
  const std::string first = set.MapEntitySetGuid;
  ASSERT_EQ(first.size(), 36u);
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(first[i], '-') << i;
  for (char c : first) EXPECT_TRUE(c == '-' || std::isdigit(c) || (c >= 'a' && c <= 'f')) << first;
  EXPECT_EQ(Guid::Parse(first).ToString(), first);
  set.RegenerateGuid();
  EXPECT_NE(set.MapEntitySetGuid, first);
}

TEST(MapEntity, HoldsWhatTheSceneSets) {
  engine::Engine e;
  auto& entity = e.CreateObject("Portal").AddComponent<MapEntity>();
  EXPECT_EQ(entity.ServerObject, nullptr);
  EXPECT_EQ(entity.LinkedMapSetId, 0);
  entity.EntityType = EntityType::TeleportPosition;
  entity.LinkedMapEntity = "c0ffee00-0000-4000-8000-000000000001";
  EXPECT_EQ(e.CreateObject("Other").AddComponent<MapEntity>().EntityType, EntityType{});
}

TEST(CollisionHeightLayer, TheGroundAboveTheThresholdCollides) {
  engine::Engine e;
  auto& layer = e.CreateObject("Layer").AddComponent<CollisionHeightLayer>();
  EXPECT_FLOAT_EQ(layer.GreaterThanHeight, 9.0f);

  // Without a terrain the water height is the ground.
  EXPECT_FALSE(layer.ShouldCollide(3, 4, nullptr, 6.5f, 1));
  EXPECT_FALSE(layer.ShouldCollide(3, 4, nullptr, 9.0f, 1));  // not higher than the threshold
  EXPECT_TRUE(layer.ShouldCollide(3, 4, nullptr, 9.5f, 1));

  // A 100 x 100 terrain, 20 high, rising evenly from 0 at x = 0 to 20 at x = 100 (three samples a side):
  // the centre of a square at x lies 0.2 * x high.
  auto& terrain = e.CreateObject("Terrain").AddComponent<engine::Terrain>();
  terrain.terrainData.size = {100, 20, 100};
  terrain.terrainData.heightmapResolution = 3;
  terrain.terrainData.heights = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
  struct Case {
    std::int32_t x, z;
    float square, water, threshold;
    bool collides;
  } cases[] = {
      {44, 10, 1, 100, 9, false},  // centre 44.5: 8.9 high; the terrain decides, not the water
      {45, 10, 1, 0, 9, true},     // centre 45.5: 9.1 high
      {20, 80, 2, 0, 9, false},    // centre 41 in squares of 2: 8.2 high
      {24, 80, 2, 0, 9, true},     // centre 49: 9.8 high
      {99, 99, 1, 0, 19.5f, true},  // centre 99.5: 19.9 high
      {99, 99, 1, 0, 19.95f, false},
      {500, 0, 1, 0, 19.95f, true},  // beyond the edge: the edge's height, 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z) + " " + std::to_string(c.square));
    layer.GreaterThanHeight = c.threshold;
    EXPECT_EQ(layer.ShouldCollide(c.x, c.z, &terrain, c.water, c.square), c.collides);
  }
}

}  // namespace
}  // namespace varnhold
