/*
 * Builds the bone tree and attach points of a character body from two constant tables, and
 * supplies the builders for the part templates. Build creates the bones first and then hangs each
 * point on its bone, finding both by name. The part builders are handed to the asset system as
 * functions, and the skinned one names bones from the same tree, so a renamed bone has to change
 * in both places.
 */
#include "entities/appearance/character_skeleton.h"

#include <map>
#include <memory>

#include "engine/physics/cloth.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "entities/appearance/body_mesh_slot.h"

namespace varnhold {

namespace {

// One bone and the bone it hangs from. The parent must be the root or a bone from an earlier row.
struct SkeletonBone {
  const char* name;
  const char* parent;
};

// Row order matters: Build looks each parent up among the bones made so far, and a row placed
// above its parent would make that lookup throw.
constexpr SkeletonBone kSkeletonBones[] = {
    {"Bip001 Pelvis", "Bip001"},          {"Bip001 Spine", "Bip001 Pelvis"},
    {"Bip001 Spine1", "Bip001 Spine"},    {"Bip001 Neck", "Bip001 Spine1"},
    {"Bip001 Head", "Bip001 Neck"},       {"Bip001 L Clavicle", "Bip001 Spine1"},
    {"Bip001 L UpperArm", "Bip001 L Clavicle"}, {"Bip001 L Forearm", "Bip001 L UpperArm"},
    {"Bip001 L Hand", "Bip001 L Forearm"}, {"Bip001 R Clavicle", "Bip001 Spine1"},
    {"Bip001 R UpperArm", "Bip001 R Clavicle"}, {"Bip001 R Forearm", "Bip001 R UpperArm"},
    {"Bip001 R Hand", "Bip001 R Forearm"}, {"Bip001 L Thigh", "Bip001 Pelvis"},
    {"Bip001 L Calf", "Bip001 L Thigh"},   {"Bip001 L Foot", "Bip001 L Calf"},
    {"Bip001 R Thigh", "Bip001 Pelvis"},   {"Bip001 R Calf", "Bip001 R Thigh"},
    {"Bip001 R Foot", "Bip001 R Calf"},    {"Cloak1", "Bip001 Spine1"},
    {"Cloak2", "Cloak1"},                  {"Cloak3", "Cloak2"},
    {"Cloak4", "Cloak3"},
};

// One attach point: the bone that carries it and the body location it serves.
struct SkeletonPoint {
  const char* name;
  const char* bone;
  BodyPartLocation location;
  int gender;  // -1 for both
};

// Head and hair have one point per gender on the same bone; the other locations share a single
// point. Every bone named here must be the root or a row of the bone table.
constexpr SkeletonPoint kSkeletonPoints[] = {
    {"UpperBodyPoint", "Bip001", BodyPartLocation::UpperBody, -1},
    {"HeadPoint_M", "Bip001 Head", BodyPartLocation::Head, 0},
    {"HeadPoint_F", "Bip001 Head", BodyPartLocation::Head, 1},
    {"HairPoint_M", "Bip001 Head", BodyPartLocation::Hair, 0},
    {"HairPoint_F", "Bip001 Head", BodyPartLocation::Hair, 1},
    {"HeadAccessoryPoint", "Bip001 Head", BodyPartLocation::HeadAccessory, -1},
    {"LowerBodyPoint", "Bip001 Pelvis", BodyPartLocation::LowerBody, -1},
    {"WaistPoint", "Bip001 Pelvis", BodyPartLocation::Waist, -1},
    {"FeetPoint", "Bip001 Pelvis", BodyPartLocation::Feet, -1},
    {"HandsPoint", "Bip001 Spine1", BodyPartLocation::Hands, -1},
    {"BackPoint", "Bip001 Spine1", BodyPartLocation::Back, -1},
    {"RightHandPoint", "Bip001 R Hand", BodyPartLocation::RightHand, -1},
    {"LeftHandPoint", "Bip001 L Hand", BodyPartLocation::LeftHand, -1},
};

// One material, made on first use and shared by every skinned part, so a change to it shows on all
// of them.
std::shared_ptr<engine::Material> SkeletonPartMaterial() {
  static auto material = std::make_shared<engine::Material>("BodyParts");
  return material;
}

// A quad weighted to the pelvis, with the body-shape blend shape.
std::shared_ptr<engine::Mesh> SkeletonPartMesh() {
  // A new mesh is made on each call, unlike the material. The quad is 0.4 wide, centred on x = 0,
  // and rises from y = 0 to 0.4.
  auto mesh = std::make_shared<engine::Mesh>("BodyPart");
  mesh->vertices = {{-0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.4f, 0}, {-0.2f, 0.4f, 0}};
  mesh->normals.assign(4, {0, 0, -1});
  mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both triangles wind the same way, in keeping with the normals along negative z.
  mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  // Two bind poses for two bones. Their number and order have to match the BoneNames list set in
  // BuildSkinnedBodyPart, as the weights refer to bones by index.
  mesh->bindposes = {engine::Matrix4x4{}, engine::Matrix4x4{}};
  // Each of the four vertices is shared half and half between bone 0 and bone 1, so the quad
  // follows the pelvis and the spine equally.
  mesh->boneWeights.assign(4, engine::BoneWeight{0, 1, 0, 0, 0.5f, 0.5f, 0, 0});
  // At the full frame weight of 100, all four vertices move 0.05 along x.
  std::vector<engine::Vector3> delta(4, {0.05f, 0, 0});
  mesh->AddBlendShapeFrame("Heavy", 100, delta, std::vector<engine::Vector3>(4), std::vector<engine::Vector3>(4));
  return mesh;
}

engine::SceneObject& BuildSkinnedBodyPart(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& part = scene.CreateObject("BodyPart", parent);
  auto& slot = part.AddComponent<BodyMeshSlot>();
  // Index 0 is the pelvis and index 1 the spine, the order that the mesh's bone weights count on.
  slot.BoneNames = {CharacterSkeleton::Pelvis, "Bip001 Spine"};
  slot.RootBone = CharacterSkeleton::Pelvis;
  auto& mesh = part.AddComponent<engine::SkinnedMeshRenderer>();
  mesh.sharedMesh = SkeletonPartMesh();
  mesh.SetSharedMaterial(SkeletonPartMaterial());
  part.AddComponent<SkinItem>();
  return part;
}

// Carries no bone names and no SkinItem: the part moves as a whole with whatever it is attached
// to.
engine::SceneObject& BuildRigidBodyPart(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& part = scene.CreateObject("BodyPart", parent);
  part.AddComponent<BodyMeshSlot>();
  part.AddComponent<engine::MeshRenderer>();
  return part;
}

engine::SceneObject& BuildHairRemovingBodyPart(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& part = BuildRigidBodyPart(scene, parent);
  // The slot can be used without a test because BuildRigidBodyPart has just added it.
  part.GetComponent<BodyMeshSlot>()->RemoveHair = true;
  return part;
}

}  // namespace

const std::vector<std::string>& CharacterSkeleton::BoneNames() {
  static const std::vector<std::string> names = [] {
    // The root is put in by hand, since the table mentions it only as a parent. With the 23 rows
    // that makes 24 names.
    std::vector<std::string> out{Root};
    for (const SkeletonBone& b : kSkeletonBones) out.emplace_back(b.name);
    return out;
  }();
  return names;
}

// Adds a new skeleton on every call without looking for an existing one, so call it once per body.
engine::SceneObject& CharacterSkeleton::Build(engine::SceneObject& body) {
  engine::Scene& scene = body.scene();
  std::map<std::string, engine::SceneObject*> bones;
  engine::SceneObject& root = scene.CreateObject(Root, &body);
  bones[Root] = &root;
  // The new bone is stored under its name at once, which lets later rows use it as their parent.
  for (const SkeletonBone& b : kSkeletonBones) bones[b.name] = &scene.CreateObject(b.name, bones.at(b.parent));
  for (const SkeletonPoint& p : kSkeletonPoints) {
    auto& point = scene.CreateObject(p.name, bones.at(p.bone)).AddComponent<BodyMeshSlotLocation>();
    point.BodyLocation = p.location;
    // A gender of -1 leaves the point open to both and its Gender field at the default.
    // HeadPoint_F has 1, so it becomes specific to that gender.
    point.GenderSpecific = p.gender >= 0;
    if (point.GenderSpecific) point.Gender = static_cast<GenderType>(p.gender);
  }
  return root;
}

void CharacterSkeleton::RegisterParts(engine::AssetSystem& assets) {
  assets.RegisterPrefab(SkinnedPart, BuildSkinnedBodyPart);
  assets.RegisterPrefab(RigidPart, BuildRigidBodyPart);
  assets.RegisterPrefab(HairRemovingPart, BuildHairRemovingBodyPart);
}

}  // namespace varnhold
