#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/data_asset.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace varnhold {

// One bone's local scale that differs from one.
struct BoneScaleInfo {
  BoneScaleInfo() = default;
  BoneScaleInfo(std::string boneName, float x, float y, float z)
      : BoneName(std::move(boneName)), LocalScale{x, y, z} {}
  std::string BoneName;
  engine::Vector3 LocalScale{1, 1, 1};
};

// A stored bone-scale set. The name lookup is built on the first read and kept; later list edits are
// not seen. A bone named twice keeps its first scale (logged).
class BoneScaleDictionaryData : public engine::DataAsset {
 public:
  std::vector<BoneScaleInfo> BoneScales;
  const std::map<std::string, engine::Vector3>& Data();

 private:
  bool _built = false;
  std::map<std::string, engine::Vector3> _data;
};

// On a skeleton root: reshapes the bones below it from a set, and collects the bones that are scaled.
class BoneScaleDictionary : public engine::Component {
 public:
  // Only the children of bones with this name prefix are walked into.
  static constexpr const char* BonePrefix = "Bip";
  // Squared distance below which a scale counts as one: the single-precision square of 1e-5.
  static constexpr float ScaleTolerance = 9.9999994e-11f;

  std::vector<BoneScaleInfo> _scales;

  void ApplyBoneScales(const std::map<std::string, engine::Vector3>& map);
  static void RecurseChildrenApply(engine::Transform& root, const std::map<std::string, engine::Vector3>& map);
  static void RecurseChildrenCollect(engine::Transform& root, std::vector<BoneScaleInfo>& list);
  // Authoring actions; nothing at run time.
  void ApplyFromFile() {}
  void CollectDictionary() {}
  void SaveDictionary() {}
};

// A per-bone scale marker; no behaviour of its own.
class BonePose : public engine::Component {
 public:
  engine::Vector3 ScaleModifier{1, 1, 1};
};

// On a rider's skeleton: puts the cloak bones back to their rest rotations after a ride, and copies a
// pose from a reference skeleton by bone name.
class SkeletonHelper : public engine::Component {
 public:
  engine::Transform* CloakBone1 = nullptr;
  engine::Transform* CloakBone2 = nullptr;
  engine::Transform* CloakBone3 = nullptr;
  engine::Transform* CloakBone4 = nullptr;

  void Awake() override;
  void ResetTransforms();
  void CopyTransforms(engine::SceneObject* reference);

 private:
  engine::Quaternion _rest[4]{};
};

}  // namespace varnhold
