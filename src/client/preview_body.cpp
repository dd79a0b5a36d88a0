#include "client/preview_body.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {

namespace {

std::shared_ptr<engine::Mesh> PartMesh(const std::string& name, float bottom, float top) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->vertices = {{-0.2f, bottom, 0}, {0.2f, bottom, 0}, {0.2f, top, 0}, {-0.2f, top, 0}};
  mesh->normals.assign(4, {0, 0, -1});
  mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  mesh->bindposes = {engine::Matrix4x4{}};
  mesh->boneWeights.assign(4, engine::BoneWeight{0, 0, 0, 0, 1, 0, 0, 0});
  return mesh;
}

}  // namespace

void PreviewBody::Build(engine::SceneObject& body) {
  engine::Scene& scene = body.scene();
  if (!body.GetComponent<engine::Animator>()) body.AddComponent<engine::Animator>();
  engine::SceneObject& rig = scene.CreateObject(Rig, &body);
  engine::Transform& hips = scene.CreateObject(Hips, &rig).transform();
  auto skin = std::make_shared<engine::Material>("PreviewSkin");
  auto hair = std::make_shared<engine::Material>("PreviewHair");
  struct Part {
    const char* name;
    float bottom, top;
    const std::shared_ptr<engine::Material>* material;
  };
  for (const Part& part : {Part{"Feet", 0, 0.1f, &skin}, Part{"LowerBody", 0.1f, 0.9f, &skin},
                           Part{"UpperBody", 0.9f, 1.5f, &skin}, Part{"Head", 1.5f, 1.8f, &skin},
                           Part{"Hair", 1.7f, 1.9f, &hair}}) {
    auto& r = scene.CreateObject(part.name, &rig).AddComponent<engine::SkinnedMeshRenderer>();
    r.sharedMesh = PartMesh(part.name, part.bottom, part.top);
    r.SetSharedMaterial(*part.material);
    r.bones = {&hips};
    r.rootBone = &hips;
  }
  engine::SceneObject& shadow = scene.CreateObject("Quad", &body);
  shadow.AddComponent<engine::MeshRenderer>();
  rig.AddComponent<BAT_SkinnedMeshBaker>();
}

}  // namespace varnhold
