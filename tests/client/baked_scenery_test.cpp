/*
 * Builds the marsh's object splits into one scene, runs a single frame and inspects the merged
 * results. The reeds are checked for one mesh per material, the jetty for one mesh whose material
 * draws from packed colour and normal atlases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_baked_scenery.h"
#include "client/sample_map_scenes.h"
#include "client/split_scene_builder.h"
#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "world/baking/bat_deep_baker.h"
#include "world/baking/bat_mild_baker.h"
#include "world/scenery/show_hide_objects.h"

namespace varnhold {
namespace {

// Searches depth first, testing the root itself before its children, and returns the first match
// or null when the name does not occur.
engine::SceneObject* Find(engine::SceneObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (engine::SceneObject* child : root.children()) {
    if (auto* found = Find(*child, name)) return found;
  }
  return nullptr;
}

TEST(BakedScenery, TheMarshMergesItsReedsByMaterialAndItsJettyByShaderIntoAnAtlas) {
  engine::Engine e;
  WorldLayers::Register(e);
  engine::Scene& scene = e.CreateScene("Marsh");
  for (const auto& split : SampleMapScenes::Descriptions()) {
    // rfind with position 0 can match only at the start, so this is a prefix test; each split
    // whose name begins this way goes into the same scene.
    if (split.SceneName.rfind("SaltreedMarsh_Objects", 0) == 0) SplitSceneBuilder::Build(scene, split);
  }
  engine::SceneObject* reeds = nullptr;
  engine::SceneObject* jetty = nullptr;
  for (engine::SceneObject* root : scene.RootObjects()) {
    // The two groups may hang under different roots, so the loop visits every root and keeps the
    // first match for each.
    if (!reeds) reeds = Find(*root, SampleBakedScenery::ReedBank);
    if (!jetty) jetty = Find(*root, SampleBakedScenery::JettyPosts);
  }
  ASSERT_TRUE(reeds && jetty);
  // The merged objects are expected after this one frame; the lookups below allow no further time.
  e.Frame();

  // Reeds: two materials, two merged meshes; the cards themselves no longer draw.
  engine::SceneObject* reedsBaked = Find(*reeds, "__AllBaked");
  ASSERT_NE(reedsBaked, nullptr);
  ASSERT_EQ(reedsBaked->childCount(), 2);
  engine::SceneObject* first = Find(*reedsBaked, "__mt_0__Baked_0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComponent<engine::MeshFilter>()->sharedMesh->vertexCount(), 16);  // four cards
  EXPECT_EQ(first->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name, "Reed");
  // The source card loses its mesh filter, while its renderer remains and is merely disabled.
  EXPECT_EQ(Find(*reeds, "Reed0")->GetComponent<engine::MeshFilter>(), nullptr);
  EXPECT_FALSE(Find(*reeds, "Reed0")->GetComponent<engine::MeshRenderer>()->enabled());

  // Jetty: one shader, one mesh drawing one atlas of the three post textures.
  engine::SceneObject* posts = Find(*jetty, "__shader_0_mesh_0");
  ASSERT_NE(posts, nullptr);
  const auto& mesh = *posts->GetComponent<engine::MeshFilter>()->sharedMesh;
  EXPECT_EQ(mesh.vertexCount(), 12);
  auto material = posts->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  auto atlas =
      std::dynamic_pointer_cast<engine::Texture2D>(material->GetTexture(SampleBakedScenery::MainTexture));
  // The cast yields null both for an unset texture and for one of another type.
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->name, "PackedAtlas");
  EXPECT_LE(atlas->width(), 64);
  for (const auto& uv : mesh.uv) {
    EXPECT_GE(uv.x, 0.f);
    EXPECT_LE(uv.x, 1.f);
  }
  // Twelve vertices over three posts make four each, so indices 2 and 6 are the same corner of the
  // first and second post.
  EXPECT_NE(mesh.uv[2], mesh.uv[6]);  // the posts' tops point into different regions
  // The normal maps follow the colours' layout, red copied into alpha.
  auto normals =
      std::dynamic_pointer_cast<engine::Texture2D>(material->GetTexture(SampleBakedScenery::NormalTexture));
  ASSERT_NE(normals, nullptr);
  // Both textures are sampled through the same UVs, so equal sizes are needed for the regions to
  // line up.
  EXPECT_EQ(normals->width(), atlas->width());
  EXPECT_EQ(normals->height(), atlas->height());
  EXPECT_EQ(normals->GetPixels().front(), (engine::Color{0.5f, 0.5f, 1, 0.5f}));
}

}  // namespace
}  // namespace varnhold
