/*
 * Checks the two bakers for static scenery: BAT_MildBaker merges sub-meshes that use the same
 * material, while BAT_DeepBaker merges by shader and packs textures into atlases. Cube and Place
 * build scenes from one-triangle sub-meshes, so each merged unit adds three vertices and results
 * can be counted by hand. Some tests let an engine frame start the bake; others turn automatic
 * baking off and call the baker directly. Results hang below a child named __AllBaked, with one
 * node per material or shader and the merged chunks beneath it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "world/baking/bat_deep_baker.h"
#include "world/baking/bat_mild_baker.h"

namespace varnhold {
namespace {

// Despite its name this is a single triangle. The uv parameter sets the third vertex's
// coordinates; the first two sit at the corners (0, 0) and (1, 1), which makes a remapping into an
// atlas region easy to read.
std::shared_ptr<engine::Mesh> Cube(int subMeshes = 1, engine::Vector2 uv = {0.5f, 0.5f}) {
  auto m = std::make_shared<engine::Mesh>("Cube");
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m->uv = {{0, 0}, {1, 1}, uv};
  // Every sub-mesh uses the same three vertices, so a unit's vertex count does not depend on which
  // sub-mesh it came from.
  for (int s = 0; s < subMeshes; ++s) m->SetTriangles({0, 1, 2}, s);
  return m;
}

// Creates a child with a filter and a renderer. The material at position i belongs to sub-mesh i,
// and x moves the object so that its vertices can be told apart after a merge.
engine::MeshRenderer& Place(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                            std::shared_ptr<engine::Mesh> mesh,
                            std::vector<std::shared_ptr<engine::Material>> materials, float x = 0) {
  engine::SceneObject& o = e.CreateObject(name, &parent);
  o.transform().SetLocalPosition({x, 0, 0});
  o.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.SetSharedMaterials(std::move(materials));
  return r;
}

std::vector<std::string> ChildNames(const engine::SceneObject& o) {
  std::vector<std::string> out;
  for (const auto* c : o.children()) out.push_back(c->name);
  return out;
}

// Scenery sits at the origin, so a cube's local x is also its world x. Automatic baking is left
// on, and the single frame is what triggers the merge.
TEST(MildBakerTest, MergesByMaterialAtStartAndClearsTheSources) {
  engine::Engine e;
  engine::SceneObject& scenery = e.CreateObject("Scenery");
  scenery.layer = 4;
  auto a = std::make_shared<engine::Material>("A"), b = std::make_shared<engine::Material>("B");
  std::vector<engine::MeshRenderer*> cubes;
  cubes.push_back(&Place(e, scenery, "Cube1", Cube(), {a}, 0));
  cubes.push_back(&Place(e, scenery, "Cube2", Cube(), {b}, 1));
  cubes.push_back(&Place(e, scenery, "Cube3", Cube(), {a}, 2));
  cubes.push_back(&Place(e, scenery, "Cube4", Cube(), {b}, 3));
  // Three sub-meshes but two materials: two units.
  Place(e, scenery, "Pillar", Cube(3), {b, a}, 10);
  auto& baker = scenery.AddComponent<BAT_MildBaker>();
  e.Frame();
  ASSERT_TRUE(baker.m_hasBaked);
  // The four cubes and the pillar are children 0 to 4, so the node added by the bake is child 5.
  engine::SceneObject* all = scenery.GetChild(5);
  ASSERT_EQ(all->name, "__AllBaked");
  // Groups are numbered by first appearance: a comes from Cube1, b from Cube2.
  EXPECT_EQ(ChildNames(*all), (std::vector<std::string>{"__mt_0", "__mt_1"}));
  engine::SceneObject* chunkA = all->GetChild(0)->GetChild(0);
  EXPECT_EQ(chunkA->name, "__mt_0__Baked_0");
  EXPECT_EQ(chunkA->layer, 4);
  EXPECT_EQ(chunkA->GetComponent<engine::MeshRenderer>()->sharedMaterial(), a);
  const auto& merged = *chunkA->GetComponent<engine::MeshFilter>()->sharedMesh;
  EXPECT_EQ(merged.vertexCount(), 9);                         // cube 1, cube 3, the pillar's second sub-mesh
  // Vertex 3 is the first vertex of Cube3, (0, 0, 0) moved by its x of 2; the first three belong
  // to Cube1.
  EXPECT_EQ(merged.vertices[3], (engine::Vector3{2, 0, 0}));  // placed in the world
  EXPECT_EQ(merged.subMeshCount(), 1);
  // Material b also collects 9 vertices: Cube2, Cube4 and the pillar's first sub-mesh.
  EXPECT_EQ(all->GetChild(1)->GetChild(0)->GetComponent<engine::MeshFilter>()->sharedMesh->vertexCount(), 9);
  // No clear setting was chosen, so this is the default: the filter is removed and the renderer
  // disabled, as with FiltersAndRenderers in the next test.
  for (auto* c : cubes) {
    EXPECT_EQ(c->object().GetComponent<engine::MeshFilter>(), nullptr);
    EXPECT_FALSE(c->enabled());
  }
  // The pillar feeds both groups but is one renderer, so five are listed for six merged units.
  EXPECT_EQ(baker.HiddenRenderers.size(), 5u);
  // One created asset per merged mesh, and there is one mesh for each of the two materials.
  EXPECT_EQ(baker.AssetsCreated().size(), 2u);
  EXPECT_GE(e.assets().unloadUnusedRequests, 1);

  // The merged meshes go with the baker.
  std::weak_ptr<engine::Mesh> kept = chunkA->GetComponent<engine::MeshFilter>()->sharedMesh;
  e.DestroyImmediate(&baker);
  // The test holds the mesh only weakly, so it does not keep it alive itself. lock() relies on
  // another owner still holding the mesh, which by then is marked as destroyed.
  EXPECT_TRUE(kept.lock()->IsDestroyed());
}

// The settings build on each other: Nothing keeps both components, MeshFilters removes the filter
// but leaves the renderer enabled, and FiltersAndRenderers affects both.
TEST(MildBakerTest, ClearSettingsDecideWhatTheSourcesKeep) {
  struct Row {
    ClearMeshSetting setting;
    bool keepsFilter;
    bool rendererOn;
  };
  for (const Row& row :
       {Row{ClearMeshSetting::Nothing, true, true}, Row{ClearMeshSetting::MeshFilters, false, true},
        Row{ClearMeshSetting::FiltersAndRenderers, false, false}}) {
    // Each row needs its own scene, because a source cleared by one bake has no filter left for
    // the next.
    engine::Engine e;
    engine::SceneObject& scenery = e.CreateObject("Scenery");
    auto a = std::make_shared<engine::Material>("A");
    auto& cube = Place(e, scenery, "Cube", Cube(), {a});
    auto& baker = scenery.AddComponent<BAT_MildBaker>();
    baker.m_autoBake = false;
    baker.m_clearSetting = row.setting;
    // Called directly with no frame run, so the clearing must be done by the time StartBake
    // returns.
    baker.StartBake(nullptr, false, nullptr);
    EXPECT_EQ(cube.object().GetComponent<engine::MeshFilter>() != nullptr, row.keepsFilter);
    EXPECT_EQ(cube.enabled(), row.rendererOn);
  }
}

// Provides two shaders and four materials: three on lit, one of them without a texture, and one on
// water. Grouping by shader therefore gives a different result from grouping by material.
class DeepBakerTest : public ::testing::Test {
 protected:
  DeepBakerTest() : scenery(e.CreateObject("Scenery")) {
    for (int i = 0; i < 3; ++i) {
      textures[i] = std::make_shared<engine::Texture2D>(8, 8);
      textures[i]->name = "T" + std::to_string(i);
      // Each texture has its own red value, 0, 0.25 or 0.5, so no two have equal content.
      textures[i]->SetPixels(std::vector<engine::Color>(64, {float(i) / 4, 0, 0, 1}));
    }
    auto material = [](const std::shared_ptr<engine::Shader>& s, const std::string& n,
                       const std::shared_ptr<engine::Texture2D>& t) {
      auto m = std::make_shared<engine::Material>(n);
      m->shader = s;
      if (t) m->SetTexture("_MainTex", t);
      return m;
    };
    m0 = material(lit, "Rock", textures[0]);
    m1 = material(lit, "Moss", textures[1]);
    mNone = material(lit, "Plain", nullptr);
    mWater = material(water, "Water", textures[2]);
  }

  // Configures lit with a single texture property, _MainTex, not flagged as a normal map. Every
  // call returns a new object, so a test can recognise its own configuration by pointer.
  std::shared_ptr<BAT_ShaderConfig> LitConfig() {
    auto config = std::make_shared<BAT_ShaderConfig>(lit);
    config->m_uvConfigs[0]->m_uvTxtures = {{"_MainTex", false}};
    return config;
  }

  engine::Engine e;
  // Bound to an object made by e, so e has to be declared first.
  engine::SceneObject& scenery;
  std::shared_ptr<engine::Shader> lit = std::make_shared<engine::Shader>("Lit");
  std::shared_ptr<engine::Shader> water = std::make_shared<engine::Shader>("Water");
  std::shared_ptr<engine::Texture2D> textures[3];
  std::shared_ptr<engine::Material> m0, m1, mNone, mWater;
};

// Rock, Moss and Plain form the lit group in placement order and take vertices 0 to 2, 3 to 5 and
// 6 to 8 of the merge. Pool stands between them in the scene but goes to the second group.
TEST_F(DeepBakerTest, GroupsByShaderIntoOneMaterialWithAtlasesAndRewrittenCoordinates) {
  auto shared = Cube();
  Place(e, scenery, "Rock", shared, {m0});
  Place(e, scenery, "Moss", shared, {m1}, 5);  // the same sub-mesh, another texture
  Place(e, scenery, "Pool", Cube(), {mWater});
  Place(e, scenery, "Plain", Cube(), {mNone});
  auto& baker = scenery.AddComponent<BAT_DeepBaker>();
  // Must be set before the frame, which starts the bake with whatever configurations exist then.
  baker.m_uvConfigs = std::vector<std::shared_ptr<BAT_ShaderConfig>>{LitConfig()};  // water has none
  e.Frame();
  engine::SceneObject* all = scenery.GetChild(4);
  ASSERT_EQ(all->name, "__AllBaked");
  EXPECT_EQ(ChildNames(*all), (std::vector<std::string>{"__shader_0", "__shader_1"}));
  engine::SceneObject* litChunk = all->GetChild(0)->GetChild(0);
  EXPECT_EQ(litChunk->name, "__shader_0_mesh_0");
  EXPECT_EQ(litChunk->layer, 0);
  auto* renderer = litChunk->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer->sharedMaterial(), nullptr);
  // The group's material takes its name from the first one placed, Rock, although it also serves
  // Moss and Plain.
  EXPECT_EQ(renderer->sharedMaterial()->name, "Rock");
  EXPECT_NE(renderer->sharedMaterial(), m0);  // a copy receives the atlas
  auto atlas =
      std::dynamic_pointer_cast<engine::Texture2D>(renderer->sharedMaterial()->GetTexture("_MainTex"));
  ASSERT_NE(atlas, nullptr);
  EXPECT_NE(atlas, textures[0]);
  EXPECT_EQ(atlas->wrapMode, engine::TextureWrapMode::Clamp);
  EXPECT_EQ(atlas->filterMode, engine::FilterMode::Trilinear);
  EXPECT_EQ(atlas->steps.back(), "Compress(high)");
  EXPECT_EQ(m0->GetTexture("_MainTex"), textures[0]);  // sources untouched

  const auto& mesh = *litChunk->GetComponent<engine::MeshFilter>()->sharedMesh;
  ASSERT_EQ(mesh.vertexCount(), 9);
  ASSERT_EQ(mesh.uv.size(), 9u);
  // Rock and Moss share a sub-mesh yet point into their own regions; Plain has no texture and keeps its
  // own coordinates.
  const engine::Vector2 rockFar = mesh.uv[1], mossFar = mesh.uv[4];
  EXPECT_NE(rockFar, mossFar);
  EXPECT_LE(rockFar.x, 1.f);
  EXPECT_LT(mesh.uv[0].x + mesh.uv[0].y + mesh.uv[3].x + mesh.uv[3].y, 2.f);
  EXPECT_EQ(mesh.uv[7], (engine::Vector2{1, 1}));
  EXPECT_EQ(mesh.uv[8], (engine::Vector2{0.5f, 0.5f}));
  // The shader without a configuration merges with its texture as it was.
  engine::SceneObject* waterChunk = all->GetChild(1)->GetChild(0);
  auto* waterRenderer = waterChunk->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(waterRenderer->sharedMaterial()->GetTexture("_MainTex"), textures[2]);
  EXPECT_EQ(waterChunk->GetComponent<engine::MeshFilter>()->sharedMesh->uv[2], (engine::Vector2{0.5f, 0.5f}));
  EXPECT_EQ(baker.HiddenRenderers.size(), 4u);
}

// A refresh drops the configuration whose shader is not in the scene, keeps the others in their
// order and appends shaders that have none yet. Pool comes first in the scene, yet water ends up
// second because lit was already configured.
TEST_F(DeepBakerTest, RefreshKeepsConfiguredShadersInOrderThenAddsNewOnes) {
  Place(e, scenery, "Pool", Cube(), {mWater});
  Place(e, scenery, "Rock", Cube(), {m0, m1});
  auto& off = Place(e, scenery, "Off", Cube(), {m1});
  off.SetEnabled(false);
  auto& baker = scenery.AddComponent<BAT_DeepBaker>();
  baker.m_autoBake = false;
  auto stale = std::make_shared<BAT_ShaderConfig>(std::make_shared<engine::Shader>("Gone"));
  auto mine = LitConfig();
  baker.m_uvConfigs = std::vector<std::shared_ptr<BAT_ShaderConfig>>{stale, mine};
  baker.Refresh(false);  // has configurations: nothing to do
  EXPECT_EQ(baker.m_uvConfigs->size(), 2u);
  baker.Refresh(true);
  ASSERT_EQ(baker.m_uvConfigs->size(), 2u);
  // The size is 2 before and after, so only the identity of the entries shows that the stale one
  // was replaced.
  EXPECT_EQ((*baker.m_uvConfigs)[0], mine);
  EXPECT_EQ((*baker.m_uvConfigs)[1]->Shader(), water);
  // A configuration added by the refresh starts without texture properties.
  EXPECT_EQ((*baker.m_uvConfigs)[1]->m_uvConfigs[0]->UVTextureNum(), 0);
  // The materials are collected anew in scene order. m1 is used by Rock and by the disabled Off,
  // yet it is listed once.
  EXPECT_EQ(mine->m_mateirals, (std::vector<std::shared_ptr<engine::Material>>{m0, m1}));
  EXPECT_EQ((*baker.m_uvConfigs)[1]->m_mateirals, (std::vector<std::shared_ptr<engine::Material>>{mWater}));
  // Without configurations or a configured shader, no configuration is found.
  EXPECT_EQ(baker.FindConfig(lit.get()), nullptr);  // not started yet: the quick table is empty
}

}  // namespace
}  // namespace varnhold
