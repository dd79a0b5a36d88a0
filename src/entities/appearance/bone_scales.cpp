/*
 * Applies and collects bone scales by walking a skeleton recursively, and restores or copies bone
 * poses. BoneScaleDictionaryData turns its list into the kind of name map that ApplyBoneScales
 * takes. SkeletonHelper relies on Awake having recorded the rest rotations before ResetTransforms
 * is called.
 */
#include "entities/appearance/bone_scales.h"

#include <functional>

#include "core/util/object_utils.h"
#include "shared/util/logger.h"

namespace varnhold {

const std::map<std::string, engine::Vector3>& BoneScaleDictionaryData::Data() {
  if (_built) return _data;
  _built = true;
  for (const BoneScaleInfo& info : BoneScales) {
    // emplace never overwrites, so a repeated name leaves the first scale in place and reports
    // false.
    if (!_data.emplace(info.BoneName, info.LocalScale).second)
      Logger::Instance().LogError("Bone scale set " + name + " names bone " + info.BoneName +
                                  " twice; the first scale is kept");
  }
  return _data;
}

void BoneScaleDictionary::ApplyBoneScales(const std::map<std::string, engine::Vector3>& map) {
  RecurseChildrenApply(transform(), map);
}

void BoneScaleDictionary::RecurseChildrenApply(engine::Transform& root,
                                               const std::map<std::string, engine::Vector3>& map) {
  auto it = map.find(root.object().name);
  // Bones missing from the map go back to one, which clears what an earlier set left on them.
  root.SetLocalScale(it == map.end() ? engine::Vector3{1, 1, 1} : it->second);
  // Checked after scaling: a child without the prefix still gets its own scale, but nothing below
  // it is touched.
  if (!root.object().name.starts_with(BonePrefix)) return;
  for (int i = 0; i < root.childCount(); ++i) RecurseChildrenApply(*root.GetChild(i), map);
}

void BoneScaleDictionary::RecurseChildrenCollect(engine::Transform& root, std::vector<BoneScaleInfo>& list) {
  const engine::Vector3 s = root.localScale();
  const float dx = s.x - 1, dy = s.y - 1, dz = s.z - 1;
  // A scale of (1.1, 1, 1) gives about 0.01 and is listed. Unlike the apply walk, this one enters
  // all children whatever their name.
  if (dx * dx + dy * dy + dz * dz >= ScaleTolerance) list.emplace_back(root.object().name, s.x, s.y, s.z);
  for (int i = 0; i < root.childCount(); ++i) RecurseChildrenCollect(*root.GetChild(i), list);
}

void SkeletonHelper::Awake() {
  engine::Transform* bones[] = {CloakBone1, CloakBone2, CloakBone3, CloakBone4};
  for (int i = 0; i < 4; ++i)
    if (bones[i]) _rest[i] = bones[i]->localRotation();
}

void SkeletonHelper::ResetTransforms() {
  engine::Transform* bones[] = {CloakBone1, CloakBone2, CloakBone3, CloakBone4};
  for (int i = 0; i < 4; ++i)
    if (bones[i]) bones[i]->SetLocalRotation(_rest[i]);
}

void SkeletonHelper::CopyTransforms(engine::SceneObject* reference) {
  if (!reference) {
    Logger::Instance().LogError("reference skeleton not set");
    return;
  }
  std::function<void(engine::SceneObject&)> copy = [&](engine::SceneObject& node) {
    // A node without a match keeps its pose, and its children are still visited.
    if (engine::SceneObject* match = ObjectUtils::FindContainsNameInChildren(*reference, node.name)) {
      node.transform().SetLocalPosition(match->transform().localPosition());
      node.transform().SetLocalRotation(match->transform().localRotation());
      node.transform().SetLocalScale(match->transform().localScale());
    }
    for (engine::SceneObject* child : node.children()) copy(*child);
  };
  copy(object());
}

}  // namespace varnhold
