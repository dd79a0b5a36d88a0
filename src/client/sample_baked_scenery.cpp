/*
 * Describes two pieces of scenery made of simple upright cards, each with a baker on its root. The
 * descriptions hold only a name, a place and a function; meshes, materials and textures are made
 * when that function runs on the created object. The function places the cards as children first
 * and adds the baker last, so the baker finds them all even if it wakes as it is added.
 */
#include "client/sample_baked_scenery.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"
#include "world/baking/bat_deep_baker.h"
#include "world/baking/bat_mild_baker.h"

namespace varnhold {

namespace {

// A standing card of two triangles, as tall as given.
std::shared_ptr<engine::Mesh> Card(float height) {
  // The card is 0.2 wide, centred on x, with its foot at y 0. Both triangles wind the same way
  // round, in keeping with the normals along -z.
  auto mesh = std::make_shared<engine::Mesh>("Card");
  mesh->vertices = {{-0.1f, 0, 0}, {0.1f, 0, 0}, {0.1f, height, 0}, {-0.1f, height, 0}};
  mesh->normals.assign(4, {0, 0, -1});
  mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  return mesh;
}

std::shared_ptr<engine::Texture2D> Plain(const std::string& name, engine::Color color, int side) {
  auto texture = std::make_shared<engine::Texture2D>(side, side);
  texture->name = name;
  // One colour for each pixel: a side of 16 needs 256.
  texture->SetPixels(std::vector<engine::Color>(static_cast<std::size_t>(side * side), color));
  return texture;
}

void Place(engine::SceneObject& parent, const std::string& name, engine::Vector3 at,
           std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
  engine::SceneObject& o = parent.scene().CreateObject(name, &parent);
  o.transform().SetLocalPosition(at);
  o.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
  o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::move(material));
}

}  // namespace

SplitSceneObject SampleBakedScenery::BuildReedBank(float ground) {
  SplitSceneObject bank;
  bank.Name = ReedBank;
  bank.Position = {14.5f, ground, 9.5f};
  bank.Components = [](engine::SceneObject& o) {
    auto reed = std::make_shared<engine::Material>("Reed");
    auto cattail = std::make_shared<engine::Material>("Cattail");
    auto mesh = Card(1.2f);
    for (int i = 0; i < 6; ++i) {
      // Cards 2 and 5 are cattails, the other four reeds. All share one mesh and lean on two
      // materials, and every second card stands 0.2 further back.
      Place(o, "Reed" + std::to_string(i), {0.3f * i, 0, 0.2f * (i % 2)}, mesh, i % 3 == 2 ? cattail : reed);
    }
    o.AddComponent<BAT_MildBaker>();
  };
  return bank;
}

SplitSceneObject SampleBakedScenery::BuildJettyPosts(float ground) {
  SplitSceneObject jetty;
  jetty.Name = JettyPosts;
  jetty.Position = {17.5f, ground, 5.5f};
  jetty.Components = [](engine::SceneObject& o) {
    // The three materials and the baker's config below share this one shader object.
    auto wood = std::make_shared<engine::Shader>("Scenery/Wood");
    auto material = [&](const std::string& name, engine::Color color) {
      auto m = std::make_shared<engine::Material>(name);
      m->shader = wood;
      m->SetTexture(MainTexture, Plain(name + "Tex", color, 16));
      // This colour is a flat normal: 0.5 stands for 0 in x and y, and 1 for straight out in z.
      m->SetTexture(NormalTexture, Plain(name + "Normal", {0.5f, 0.5f, 1, 1}, 8));
      return m;
    };
    const std::shared_ptr<engine::Material> posts[] = {material("OakPost", {0.5f, 0.3f, 0.1f, 1}),
                                                       material("AshPost", {0.7f, 0.6f, 0.4f, 1}),
                                                       material("TarPost", {0.1f, 0.1f, 0.1f, 1})};
    // The posts stand one unit apart and grow in height: 1.5, 1.7 and 1.9.
    for (int i = 0; i < 3; ++i)
      Place(o, "Post" + std::to_string(i), {1.0f * i, 0, 0}, Card(1.5f + 0.2f * i), posts[i]);
    auto config = std::make_shared<BAT_ShaderConfig>(wood);
    // Both textures set on every material are listed here; only the normal map's entry carries
    // true.
    config->m_uvConfigs[0]->m_uvTxtures = {{MainTexture, false}, {NormalTexture, true}};
    config->m_uvConfigs[0]->m_maxTextureSize = 64;
    o.AddComponent<BAT_DeepBaker>().m_uvConfigs = std::vector<std::shared_ptr<BAT_ShaderConfig>>{config};
  };
  return jetty;
}

}  // namespace varnhold
