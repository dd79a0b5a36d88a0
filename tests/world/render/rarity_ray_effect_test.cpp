/*
 * Checks that setting a rarity gives the ray line both the material and the length of that rarity,
 * and that a rarity without a material changes neither. The fixture fills the material list in the
 * order of the rarity values, since the value serves as the index.
 */
#include "world/render/rarity_ray_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/line_renderer.h"

namespace varnhold {
namespace {

struct RarityRay : ::testing::Test {
  engine::Engine e;
  engine::SceneObject& rayObject = e.CreateObject("RarityRay");
  // Members are initialized in this order, so the line is already on the object when the effect is
  // added; the last test covers an object without one.
  engine::LineRenderer& line = rayObject.AddComponent<engine::LineRenderer>();
  RarityRayEffect& ray = rayObject.AddComponent<RarityRayEffect>();

  RarityRay() {
    line.useWorldSpace = false;
    for (const char* name : {"Garbage", "Common", "Uncommon", "Rare", "Mythical", "Legendary", "Eldrith"})
      ray.RarityMaterials.push_back(std::make_shared<engine::Material>(std::string("RarityRay") + name));
  }
};

TEST_F(RarityRay, TakesTheRaritysMaterialAndLength) {
  // Each rarity adds 1.5 to a base length of 1: Rare, with value 3, gives 1 + 3 * 1.5 = 5.5, and
  // Eldrith, with value 6, gives 10.
  const std::vector<std::pair<ItemRarity, float>> lengths = {
      {ItemRarity::Garbage, 1},    {ItemRarity::Common, 2.5f},    {ItemRarity::Uncommon, 4},
      {ItemRarity::Rare, 5.5f},    {ItemRarity::Mythical, 7},     {ItemRarity::Legendary, 8.5f},
      {ItemRarity::Eldrith, 10},
  };
  for (const auto& [rarity, length] : lengths) {
    SCOPED_TRACE(static_cast<int>(rarity));
    ray.SetColor(rarity);
    EXPECT_EQ(line.sharedMaterial(), ray.RarityMaterials[static_cast<std::size_t>(rarity)]);
    ASSERT_EQ(line.positionCount(), 2u);
    EXPECT_EQ(line.GetPosition(0), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(line.GetPosition(1), (engine::Vector3{0, 0, length}));
  }
}

TEST_F(RarityRay, ARarityWithoutMaterialIsLoggedAndLeavesTheRay) {
  ray.SetColor(ItemRarity::Rare);
  // Leaves only the indices 0 to 2, so Legendary (5) lies past the end and -1 before the start.
  // Both must be refused before the line is touched, which is why Rare's material and length
  // remain.
  ray.RarityMaterials.resize(3);
  ray.SetColor(ItemRarity::Legendary);
  ray.SetColor(static_cast<ItemRarity>(-1));
  EXPECT_EQ(line.sharedMaterial()->name, "RarityRayRare");
  EXPECT_EQ(line.GetPosition(1), (engine::Vector3{0, 0, 5.5f}));
  EXPECT_TRUE(e.log().Contains("no material for rarity 5"));
  EXPECT_TRUE(e.log().Contains("no material for rarity -1"));
}

TEST_F(RarityRay, AnObjectWithoutALineGetsOne) {
  engine::SceneObject& bare = e.CreateObject("BareRay");
  auto& effect = bare.AddComponent<RarityRayEffect>();
  // The new effect starts with its own list, so it needs the materials before a colour can be set.
  effect.RarityMaterials = ray.RarityMaterials;
  ASSERT_EQ(effect.Line(), bare.GetComponent<engine::LineRenderer>());
  ASSERT_NE(effect.Line(), nullptr);
  effect.SetColor(ItemRarity::Common);
  EXPECT_EQ(effect.Line()->GetPosition(1), (engine::Vector3{0, 0, 2.5f}));
}

}  // namespace
}  // namespace varnhold
