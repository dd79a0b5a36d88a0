#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/math_types.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/routine.h"
#include "world/baking/bat_baker_base.h"

namespace varnhold {

// A body part that may ask to be left out of the merge (a part the body swaps on its own).
class IBakeSkipSlot {
 public:
  virtual ~IBakeSkipSlot() = default;
  virtual bool SkipCombine() const = 0;
};

class BAT_BakeUnit_Skin : public BAT_BakeUnit {
 public:
  BAT_BakeUnit_Skin* SetRenderer(engine::SkinnedMeshRenderer* renderer) {
    m_skinnedMeshRenderer = renderer;
    m_material = renderer ? renderer->sharedMaterial() : nullptr;
    return this;
  }
  engine::SkinnedMeshRenderer* SkinnedMeshRenderer() const { return m_skinnedMeshRenderer.get(); }
  const std::shared_ptr<engine::Material>& Material() const { return m_material; }

 private:
  std::shared_ptr<engine::Material> m_material;
  engine::Ref<engine::SkinnedMeshRenderer> m_skinnedMeshRenderer;
};

class BAT_BakeSubGroup_Skin : public BAT_BakeGroup {
 public:
  std::shared_ptr<engine::Material> m_sharedMaterial;
};

struct BlendShapeValues {
  std::string Name;
  float Weight = 0;
  std::vector<engine::Vector3> Vertices, Normals, Tangents;
  explicit BlendShapeValues(std::size_t capacity) {
    Vertices.reserve(capacity);
    Normals.reserve(capacity);
    Tangents.reserve(capacity);
  }
  bool IsValid() const { return !Vertices.empty(); }
};

class BAT_SkinnedMeshBaker;

class BAT_BakeGroup_Skin : public BAT_BakeGroup {
 public:
  explicit BAT_BakeGroup_Skin(std::string hierarchy) : m_hierarchy(std::move(hierarchy)) {}

  void SetAnimation(engine::Animator* animator, engine::Animation* animation);
  void Add(engine::SkinnedMeshRenderer& renderer);
  void Bake(BAT_SkinnedMeshBaker& baker);
  // Keeps the animation going over the frame in which the parts were swapped.
  engine::Routine AfterBake();

  engine::Transform* TopRootBone() const { return m_topRootBone; }
  const std::vector<std::shared_ptr<BAT_BakeSubGroup_Skin>>& SubGroupList() const { return m_SubGroupList; }

 private:
  void BakeSubGroup(BAT_SkinnedMeshBaker& baker, BAT_BakeSubGroup_Skin& subGroup, int subGroupNumber,
                    engine::Transform& root);

  std::string m_hierarchy;
  engine::Ref<engine::Animator> m_animator;
  engine::Ref<engine::Animation> m_animation;
  bool m_isPlaying = false;
  engine::Transform* m_animParent = nullptr;
  engine::Transform* m_topRootBone = nullptr;
  std::vector<std::pair<engine::Material*, std::shared_ptr<BAT_BakeSubGroup_Skin>>> m_SubGroupTable;
  std::vector<std::shared_ptr<BAT_BakeSubGroup_Skin>> m_SubGroupList;
};

class BAT_GroupCollector_Skin : public BAT_Collecor<std::string, BAT_BakeGroup_Skin> {
 public:
  void Collect(BAT_BakerBase& baker) override;
  // Whether the renderer is left out of the merge.
  static bool Skips(const engine::SkinnedMeshRenderer& renderer);
};

// Merges the skinned parts under its object that share a material into few skinned meshes bound to the
// same bones, hides the parts, and undoes it all on Unbake.
class BAT_SkinnedMeshBaker : public BAT_BakerBase {
 public:
  ClearSkinnedMeshSetting m_clearMeshSetting = ClearSkinnedMeshSetting::SkinnedRenderers;

  engine::SceneObject* Bake(bool bakeOffline) override;

 private:
  friend class BAT_BakeGroup_Skin;
  void NeutraliseRoot(engine::Transform& root);
  void RestoreRoot(engine::Transform& root);

  engine::Vector3 m_localScale{1, 1, 1}, m_localPosition{};
  engine::Quaternion m_localRotation{};
  engine::Transform* m_parent = nullptr;
  BAT_GroupCollector_Skin m_collector;
};

}  // namespace varnhold
