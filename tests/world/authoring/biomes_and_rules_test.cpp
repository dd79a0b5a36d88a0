/*
 * Checks which biome holds a point and whether that locks it, how the noise rule fills its map,
 * and the defaults, colours and stored form of the authoring data. The Biomes fixture hangs biome
 * objects below one manager and gives them colliders on child objects; the manager then answers
 * questions about names and positions from that tree. The other tests stand alone and build an
 * engine just where they need scene objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/box_collider.h"
#include "engine/data_asset.h"
#include "engine/engine.h"
#include "engine/noise.h"
#include "engine/render/camera.h"
#include "world/authoring/authoring_markers.h"
#include "world/authoring/biomes_manager.h"
#include "world/authoring/terrain_rule_graphs.h"

namespace varnhold {
namespace {

using engine::Vector3;

struct Biomes : ::testing::Test {
  engine::Engine e;
  // Declared after the engine because its initialiser creates the object in it.
  BiomesManager* manager = &e.CreateObject("Biomes").AddComponent<BiomesManager>();

  // Being a child of the manager's object is what ties the biome to it; nothing else registers it.
  // Without rules, TextureRulesGraph stays null.
  OverrideRulesGraph& Biome(const std::string& name, int priority, bool locked, bool withRules = true) {
    engine::SceneObject& o = e.CreateObject(name, &manager->object());
    auto& g = o.AddComponent<OverrideRulesGraph>();
    g.Priority = priority;
    g.IsLocked = locked;
    if (withRules) g.TextureRulesGraph = std::make_shared<TerrainTextureRuleGraph>();
    return g;
  }
  // The collider sits on a child of the biome, so a biome can have several areas. The yaw turns
  // the box about the vertical axis, in degrees.
  engine::BoxCollider& Box(OverrideRulesGraph& biome, Vector3 at, Vector3 size, float yaw = 0) {
    engine::SceneObject& o = e.CreateObject("Area", &biome.object());
    o.transform().SetPosition(at);
    o.transform().SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
  }
};

TEST_F(Biomes, ARotatedBoxHoldsOnlyThePointsInsideItsTurnedShape) {
  OverrideRulesGraph& biome = Biome("Marsh", 0, false);
  engine::BoxCollider& box = Box(biome, {0, 0, 0}, {4, 2, 1}, 45);
  // The box's long side runs along its turned x axis.
  const Vector3 along = box.transform().right(), across = box.transform().forward();
  // At 45 degrees the x part of the unit axis is cos 45, or 0.7071. If the turn had not taken
  // effect, the cases below would prove nothing about rotated boxes.
  ASSERT_NEAR(std::fabs(along.x), 0.7071f, 1e-3f);
  struct Case {
    Vector3 p;
    bool inside;
  };
  // The half sizes are 2 along and 0.5 across, so 1.7 and 0.4 lie inside and 0.6 outside. The
  // point (1.9, 0, 0) lies 1.9 * 0.7071, about 1.34, along each turned axis, which is too far
  // across.
  const Case cases[] = {
      {along * 1.7f, true},               // far along the long side
      {across * 0.4f, true},              // within the short side
      {across * 0.6f, false},             // beyond the short side
      {along * 1.7f + across * 0.6f, false},
      {{1.9f, 0, 0}, false},              // inside the unturned box, outside the turned one
      {along * 1.0f + Vector3{0, 5, 0}, true},  // the height is set aside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(biome.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.z;
  }
  // Directly: strictly inside only, in the box's space.
  EXPECT_TRUE(OverrideRulesGraph::PointInOABB({0, 0, 0}, box));
  // The box is 2 high, so its top face is at 1. Unlike ContainsPoint, this test does count the
  // height.
  EXPECT_FALSE(OverrideRulesGraph::PointInOABB({0, 1, 0}, box));  // on the face
}

TEST_F(Biomes, TheSphereTestIgnoresThePointsHeightButNotTheSpheres) {
  OverrideRulesGraph& biome = Biome("Pond", 0, false);
  engine::SceneObject& o = e.CreateObject("Round", &biome.object());
  o.transform().SetPosition({10, 0, 0});
  auto& sphere = o.AddComponent<engine::SphereCollider>();
  sphere.SetRadius(3);
  // Seen from above, the point is 1 away in x and in z, so about 1.41 from the centre and within
  // the radius of 3, though it is 100 up.
  EXPECT_TRUE(OverrideRulesGraph::IsWithin(sphere, {11, 100, 1}));
  EXPECT_FALSE(OverrideRulesGraph::IsWithin(sphere, {13.5f, 0, 0}));
  // At height 0 the radius left is the root of 9 - 8.41, about 0.77: a point 0.5 from the axis is
  // inside and one at 1 is outside.
  sphere.SetCenter({0, 2.9f, 0});  // raised: only a thin disc around its centre is left at height 0
  EXPECT_TRUE(OverrideRulesGraph::IsWithin(sphere, {10.5f, 0, 0}));
  EXPECT_FALSE(OverrideRulesGraph::IsWithin(sphere, {11, 0, 0}));
}

// Around the origin the locked Highlands, with Priority 5, and the unlocked Lowlands, with
// Priority 1, overlap, and the position counts as unlocked. It becomes locked once Lowlands is
// locked as well.
TEST_F(Biomes, PositionsAreLockedByTheHighestPriorityBiomeThatHoldsThem) {
  OverrideRulesGraph& high = Biome("Highlands", 5, true);
  Box(high, {0, 0, 0}, {10, 2, 10});
  OverrideRulesGraph& low = Biome("Lowlands", 1, false);
  Box(low, {0, 0, 0}, {20, 2, 20});
  OverrideRulesGraph& vault = Biome("Vault", 3, true);
  Box(vault, {30, 0, 0}, {4, 2, 4});
  // Shares Vault's box and is unlocked. The position is still expected to be locked, so a biome
  // with no texture rules must be passed over.
  OverrideRulesGraph& bare = Biome("NoRules", 9, false, false);
  Box(bare, {30, 0, 0}, {4, 2, 4});
  struct Case {
    const char* name;
    Vector3 p;
    bool locked;
  };
  // The boxes reach half their size from the centre: Highlands to 5 and Lowlands to 10, so x = 8
  // is in Lowlands alone.
  const Case cases[] = {
      {"a locked biome over an unlocked one", {0, 0, 0}, false},
      {"only the unlocked one", {8, 0, 0}, false},
      {"only a locked one; the one without rules does not count", {30, 0, 0}, true},
      {"in no biome", {100, 0, 100}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(manager->IsPositionLocked(c.p), c.locked) << c.name;
  low.IsLocked = true;
  EXPECT_TRUE(manager->IsPositionLocked({0, 0, 0}));
}

TEST_F(Biomes, BiomesAreFoundByTheirNames) {
  Biome("Marsh", 0, false);
  Box(Biome("Moor", 0, true), {0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(manager->GetBiomeNameList(), (std::vector<std::string>{"Marsh", "Moor"}));
  EXPECT_EQ(manager->GetBiomeRulesGraph("Moor")->IsLocked, true);
  EXPECT_EQ(manager->GetBiomeRulesGraph("Nowhere"), nullptr);
  EXPECT_TRUE(manager->IsPositionInBiome("Moor", {0, 0, 0}));
  EXPECT_FALSE(manager->IsPositionInBiome("Marsh", {0, 0, 0}));  // no colliders at all
  EXPECT_FALSE(manager->IsPositionInBiome("Nowhere", {0, 0, 0}));
  EXPECT_TRUE(e.log().Contains("IsPositionInBiome: Biome not found"));
  // An unknown name counts as locked, whereas IsPositionInBiome answers false for one. Both leave
  // a line in the log, so a misspelt name can be noticed.
  EXPECT_TRUE(manager->IsBiomeLocked("Nowhere"));
  EXPECT_TRUE(e.log().Contains("IsBiomeLocked: Biome not found"));
  EXPECT_FALSE(manager->IsBiomeLocked("Marsh"));
}

TEST(TerrainTextureRulesTest, ATextureOfNoLayerHasNoIndex) {
  engine::Engine e;
  auto& terrain = e.CreateObject("Terrain").AddComponent<engine::Terrain>();
  auto grass = std::make_shared<engine::Object>("Grass");
  auto rock = std::make_shared<engine::Object>("Rock");
  auto sand = std::make_shared<engine::Object>("Sand");
  // Grass stands at 0 and again at 2; the search must return the first.
  terrain.terrainData.terrainLayers = {{grass}, {rock}, {grass}};
  EXPECT_EQ(TerrainTextureRules::GetIndexInSplatPrototypes(terrain, grass), 0);
  EXPECT_EQ(TerrainTextureRules::GetIndexInSplatPrototypes(terrain, rock), 1);
  EXPECT_EQ(TerrainTextureRules::GetIndexInSplatPrototypes(terrain, sand), -1);
}

TEST(NoiseRule, TheMapCoversEveryTerrainAndCutsBelowItsMinimum) {
  NoiseTerrainTextureRule rule;
  rule.NoiseMin = 0.5f;
  // Each terrain has 8 x 4 cells, with 3 terrains across and 2 down, so the map is 24 wide and 8
  // high: 192 values in one list.
  rule.CalculateNoise(8, 4, 3, 2, 1.5f, false);
  const auto& noise = rule.GetNoise();
  ASSERT_EQ(noise.size(), 24u * 8u);
  const int w = 24, h = 8;
  int cut = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The whole map spans 10 noise units each way, the rule's default NoiseScale, shifted by the
      // 1.5 passed in. For x = 12 this gives 12 / 24 * 10 + 1.5 = 6.5.
      const float raw = engine::PerlinNoise(static_cast<float>(x) / w * 10 + 1.5f, static_cast<float>(y) / h * 10 + 1.5f);
      // Row by row: x = 2 in row y = 1 is entry 2 + 24 = 26.
      const float v = noise[static_cast<std::size_t>(x + w * y)];
      // Values below the minimum become 0; the rest keep their height and are not stretched.
      EXPECT_FLOAT_EQ(v, raw < 0.5f ? 0 : raw);
      if (v == 0) ++cut;
    }
  }
  // Some cells must be cut and some kept, or the comparison above would have tried one branch
  // alone.
  EXPECT_GT(cut, 0);
  EXPECT_LT(cut, w * h);
  // Kept until forced.
  rule.CalculateNoise(2, 2, 1, 1, 0, false);
  // Without the force flag an existing map stays, even when the sizes asked for differ, so a
  // caller that changes them has to force a new one.
  EXPECT_EQ(rule.GetNoise().size(), 24u * 8u);
  rule.CalculateNoise(2, 2, 1, 1, 0, true);
  EXPECT_EQ(rule.GetNoise().size(), 4u);
}

TEST(PerlinNoiseTest, IsRepeatableWithinRangeAndHalfAtWholePoints) {
  // At a whole point the distance to the lattice corner is zero, so the gradient adds nothing and
  // the result is the middle of the range.
  EXPECT_FLOAT_EQ(engine::PerlinNoise(3, 7), 0.5f);
  float lo = 1, hi = 0;
  for (int i = 0; i < 400; ++i) {
    const float v = engine::PerlinNoise(i * 0.37f, i * 0.11f);
    // Compared exactly, not nearly: the same input must give the same bits, with no state carried
    // between calls.
    EXPECT_EQ(v, engine::PerlinNoise(i * 0.37f, i * 0.11f));
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  // The bounds alone would pass for a constant 0.5, so the samples must also spread well to both
  // sides.
  EXPECT_LT(lo, 0.35f);
  EXPECT_GT(hi, 0.65f);
}

// A field left out of a stored graph keeps its default, so changing one of these also changes the
// meaning of graphs already stored.
TEST(AuthoringData, RuleNodesHoldTheirDefaults) {
  EXPECT_FALSE(RootNode().HasParentPort());
  EXPECT_TRUE(TerrainTextureRule().HasParentPort());
  EXPECT_EQ(NoiseTerrainTextureRule().Strength, 1);
  EXPECT_EQ(NoiseTerrainTextureRule().NoiseScale, 10);
  EXPECT_EQ(TerrainAngleTextureRule().MinAngle, 60);
  EXPECT_EQ(TerrainHeightTextureRule().MaxHeight, 10);
  EXPECT_FLOAT_EQ(IgnoreTextureTerrainRule().Threshold, 0.1f);
  EXPECT_EQ(AngleTerrainRule().Angle, (engine::Vector2{0, 90}));
  EXPECT_EQ(HeightTerrainRule().Height, (engine::Vector2{0, 50}));
  EXPECT_EQ(TerrainHeightFromTextureRule().SmoothDistance, 20);
  EXPECT_EQ(TerrainDetailFromTextureRule().SpawnPercent, 20);
  EXPECT_EQ(TerrainObjectFromTextureRule().MaxScale, 1);
  EXPECT_EQ(EnemySpawner().SpawnRadius, 10);
  EXPECT_EQ(EnemySpawner().Spacing, 2);
}

TEST(AuthoringData, TileTypesHaveTheirColoursAndZonesGatherTheirBoxes) {
  // Collision has no colour, so the result is optional and must be checked before use for a type
  // that may lack one.
  EXPECT_EQ(TileTypeZone::TileTypeColor(TileType::Collision), std::nullopt);
  const engine::Color orange = *TileTypeZone::TileTypeColor(TileType::OrangeWilderness);
  EXPECT_FLOAT_EQ(orange.g, 0.92156863f);
  EXPECT_FLOAT_EQ(TileTypeZone::TileTypeColor(TileType::InsideBuilding)->r, 0.5f);
  engine::Engine e;
  engine::SceneObject& o = e.CreateObject("Arena");
  o.SetActive(false);
  o.AddComponent<engine::BoxCollider>();
  o.AddComponent<engine::BoxCollider>();
  auto& zone = o.AddComponent<TileTypeZone>();
  // Nothing hands the boxes to the zone: it must have found both by itself once the object is
  // active.
  o.SetActive(true);
  EXPECT_EQ(zone.BoxColliders.size(), 2u);
}

TEST(AuthoringData, MeshCombinationListsLoadAndWriteBack) {
  engine::DataAssetRegistry registry;
  // The "$type" text picks the class to build, so the types must be registered before anything is
  // read.
  RegisterAuthoringAssets(registry);
  const auto j = nlohmann::json::parse(
      R"({"$type": "MeshCombinationDefinitions", "MeshCombinations": [{"Combinations": ["Hut", "Roof"]}, {}]})");
  auto asset = std::dynamic_pointer_cast<MeshCombinationDefinitions>(registry.Read(j));
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->MeshCombinations.size(), 2u);
  EXPECT_EQ(asset->MeshCombinations[0].Combinations, (std::vector<std::string>{"Hut", "Roof"}));
  EXPECT_TRUE(asset->MeshCombinations[1].Combinations.empty());
  // A number where a list belongs must come out as the registry's own error, so callers have one
  // exception type to catch.
  EXPECT_THROW(registry.Read(nlohmann::json::parse(R"({"$type": "MeshCombinationDefinitions", "MeshCombinations": 3})")),
               engine::DataAssetError);
}

}  // namespace
}  // namespace varnhold
