/*
 * Merges a body's skinned parts by material. The collector puts the accepted renderers into one
 * group, which splits them into subgroups by material, picks a common root bone and combines each
 * subgroup of two or more parts in chunks. While a chunk is built, the root is moved to the
 * origin, with its placement kept in the baker's single set of saved fields, so NeutraliseRoot and
 * RestoreRoot must run in strict pairs. Once the bake is done, a routine per group carries the
 * animation over the next frame.
 */
#include "world/baking/bat_skinned_mesh_baker.h"

#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "world/baking/bat_node_util.h"

namespace varnhold {

bool BAT_GroupCollector_Skin::Skips(const engine::SkinnedMeshRenderer& r) {
  const engine::SceneObject& o = r.object();
  // Any object name containing "Cape" is skipped, such as "LongCape", while "Quad" must match in
  // full; both tests are case-sensitive.
  if (!r.sharedMesh || o.CompareTag("Destroyed") || o.name.find("Cape") != std::string::npos ||
      o.name == "Quad" || !r.sharedMaterial())
    return true;
  for (const auto& c : o.components()) {
    if (c->IsDestroyed()) continue;
    if (auto* slot = dynamic_cast<const IBakeSkipSlot*>(c.get()); slot && slot->SkipCombine()) return true;
  }
  return false;
}

void BAT_GroupCollector_Skin::Collect(BAT_BakerBase& baker) {
  for (engine::SkinnedMeshRenderer* r :
       BAT_NodeUtil::ListAllInChildren<engine::SkinnedMeshRenderer>(&baker.transform(), true)) {
    if (Skips(*r)) continue;
    // The key is constant, so all accepted renderers share one group, and its animation comes from
    // the parents of the first accepted one.
    const std::string key = "main";
    BAT_BakeGroup_Skin* group = Find(key);
    if (!group) {
      auto made = std::make_shared<BAT_BakeGroup_Skin>(key);
      // The search starts at the parent, so an animator on the renderer's own object is not asked
      // for here.
      engine::SceneObject* parent = r->object().parent();
      made->SetAnimation(parent ? parent->GetComponentInParent<engine::Animator>(true) : nullptr,
                         parent ? parent->GetComponentInParent<engine::Animation>(true) : nullptr);
      m_groupTables.emplace_back(key, made);
      group = made.get();
    }
    group->Add(*r);
  }
}

// The animator wins when both are present. With neither, m_isPlaying stays false and m_animParent
// null, so Bake falls back to another root and AfterBake ends at once.
void BAT_BakeGroup_Skin::SetAnimation(engine::Animator* animator, engine::Animation* animation) {
  m_animator = animator;
  m_animation = animation;
  if (animator) {
    m_isPlaying = animator->enabled();
    m_animParent = &animator->transform();
  } else if (animation) {
    m_isPlaying = animation->isPlaying();
    m_animParent = &animation->transform();
  }
}

void BAT_BakeGroup_Skin::Add(engine::SkinnedMeshRenderer& renderer) {
  m_BakeUnits.push_back(std::shared_ptr<BAT_BakeUnit>(std::make_shared<BAT_BakeUnit_Skin>()));
  static_cast<BAT_BakeUnit_Skin&>(*m_BakeUnits.back()).SetRenderer(&renderer);
}

void BAT_BakeGroup_Skin::Bake(BAT_SkinnedMeshBaker& baker) {
  // The subgroups are rebuilt from m_BakeUnits on each call, so a repeated bake does not add the
  // same parts twice.
  m_SubGroupTable.clear();
  m_SubGroupList.clear();
  for (const auto& unit : m_BakeUnits) {
    auto& skin = static_cast<BAT_BakeUnit_Skin&>(*unit);
    engine::Material* key = skin.Material().get();
    BAT_BakeSubGroup_Skin* sub = nullptr;
    for (const auto& [k, g] : m_SubGroupTable) {
      if (k == key) sub = g.get();
    }
    if (!sub) {
      auto made = std::make_shared<BAT_BakeSubGroup_Skin>();
      made->m_sharedMaterial = skin.Material();
      m_SubGroupTable.emplace_back(key, made);
      m_SubGroupList.push_back(made);
      sub = made.get();
    }
    sub->m_BakeUnits.push_back(unit);
  }

  m_topRootBone = nullptr;
  int bestDepth = 1000;
  bool chosen = false;
  for (const auto& unit : m_BakeUnits) {
    engine::SkinnedMeshRenderer* r = static_cast<BAT_BakeUnit_Skin&>(*unit).SkinnedMeshRenderer();
    engine::Transform* bone = r ? r->rootBone : nullptr;
    const int depth = BAT_NodeUtil::NodeDepth(bone);
    // Among parts that all have a root bone, the shallowest wins and a tie stays with the earlier
    // part: depths 5, 3, 3 pick the second part's bone.
    if (depth < bestDepth || !chosen) {
      m_topRootBone = bone;
      bestDepth = depth;
      chosen = bone != nullptr;
    }
  }

  engine::Transform* root = baker.CombinedRoot ? baker.CombinedRoot : m_animParent;
  // A body with neither a result root nor an animated parent keeps its results under the baker.
  if (!root) root = &baker.transform();
  for (std::size_t i = 0; i < m_SubGroupList.size(); ++i) {
    // The index in the list numbers the result even when a subgroup is passed over: sizes 3, 1, 2
    // give __Baked_0_0 and __Baked_2_0.
    if (m_SubGroupList[i]->Count() >= 2) BakeSubGroup(baker, *m_SubGroupList[i], static_cast<int>(i), *root);
  }
}

void BAT_BakeGroup_Skin::BakeSubGroup(BAT_SkinnedMeshBaker& baker, BAT_BakeSubGroup_Skin& subGroup,
                                      int subGroupNumber, engine::Transform& root) {
  // units and counts are filled side by side after the filtering, so the chunk ranges below fit
  // both but not m_BakeUnits.
  std::vector<BAT_BakeUnit_Skin*> units;
  std::vector<int> counts;
  for (const auto& unit : subGroup.m_BakeUnits) {
    auto* skin = static_cast<BAT_BakeUnit_Skin*>(unit.get());
    engine::SkinnedMeshRenderer* r = skin->SkinnedMeshRenderer();
    // Parts destroyed since they were collected drop out.
    if (!r || !r->sharedMesh) continue;
    units.push_back(skin);
    counts.push_back(r->sharedMesh->vertexCount());
  }
  const auto chunks = BAT_Chunks(counts);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const auto [begin, end] = chunks[c];
    engine::Transform& node = BAT_NodeUtil::CreateChild(
        root, "__Baked_" + std::to_string(subGroupNumber) + "_" + std::to_string(c));
    baker.BakedNodes.emplace_back(&node.object());
    // With the root at the origin, unrotated and unscaled, the matrices of parts below it are
    // relative to the root, so the merged vertices do not depend on where the body stands.
    baker.NeutraliseRoot(root);

    std::size_t total = 0;
    for (int i = begin; i < end; ++i) total += static_cast<std::size_t>(counts[static_cast<std::size_t>(i)]);
    bool anyShape = false;
    for (int i = begin; i < end; ++i)
      anyShape |=
          units[static_cast<std::size_t>(i)]->SkinnedMeshRenderer()->sharedMesh->blendShapeCount() > 0;
    // Room for the offsets only when some part has a shape.
    BlendShapeValues shape(anyShape ? total : 0);

    std::vector<engine::CombineInstance> pieces;
    std::vector<engine::Transform*> bones;
    std::vector<engine::SkinnedMeshRenderer*> sources;
    // Pieces, bones and shape offsets must be appended in the same part order, since they describe
    // one merged vertex and bone sequence.
    for (int i = begin; i < end; ++i) {
      engine::SkinnedMeshRenderer* r = units[static_cast<std::size_t>(i)]->SkinnedMeshRenderer();
      sources.push_back(r);
      const auto& mesh = r->sharedMesh;
      pieces.push_back({mesh, 0, r->localToWorldMatrix()});
      // Bones are joined without removing duplicates: parts with 20 and 30 bones give 50 entries,
      // the second part's starting at index 20.
      bones.insert(bones.end(), r->bones.begin(), r->bones.end());
      if (!anyShape) continue;
      // Parts without a shape take zero offsets, so the merged shape has one offset per merged vertex.
      const std::size_t n = static_cast<std::size_t>(mesh->vertexCount());
      const engine::BlendShape* own = mesh->GetBlendShape(0);
      const engine::BlendShapeFrame* frame = own && !own->frames.empty() ? &own->frames.front() : nullptr;
      // Appends exactly n offsets, with zeros where the source is absent or short: two offsets for
      // a mesh of four vertices are followed by two zeros.
      auto append = [n](std::vector<engine::Vector3>& to, const std::vector<engine::Vector3>* from) {
        for (std::size_t k = 0; k < n; ++k)
          to.push_back(from && k < from->size() ? (*from)[k] : engine::Vector3{});
      };
      append(shape.Vertices, frame ? &frame->deltaVertices : nullptr);
      append(shape.Normals, frame ? &frame->deltaNormals : nullptr);
      append(shape.Tangents, frame ? &frame->deltaTangents : nullptr);
      // The first part with a frame sets the weight for the whole merged shape: with weights 30
      // and 70 in part order, the result uses 30.
      if (frame && shape.Name.empty()) {
        shape.Name = "Body";
        shape.Weight = r->GetBlendShapeWeight(0);
      }
    }

    auto mesh =
        std::make_shared<engine::Mesh>("__Baked_" + std::to_string(subGroupNumber) + "_" + std::to_string(c));
    if (auto failure = mesh->CombineMeshes(pieces, true, true)) {
      Logger::Instance().LogError("Error occured in merging " + std::to_string(end - begin) + " items \n " +
                                  *failure);
    }
    auto& merged = node.object().AddComponent<engine::SkinnedMeshRenderer>();
    // The offsets are used only if they match the merged vertices one to one; after a failed
    // combine the counts can differ, and the shape is then left off.
    if (shape.IsValid() && shape.Vertices.size() == static_cast<std::size_t>(mesh->vertexCount())) {
      mesh->AddBlendShapeFrame(shape.Name, 100, std::move(shape.Vertices), std::move(shape.Normals),
                               std::move(shape.Tangents));
      merged.SetBlendShapeWeight(0, shape.Weight);
    }
    merged.sharedMesh = mesh;
    merged.SetSharedMaterial(subGroup.m_sharedMaterial);
    merged.bones = std::move(bones);
    merged.rootBone = m_topRootBone;
    node.object().layer = baker.object().layer;
    if (baker.m_clearMeshSetting == ClearSkinnedMeshSetting::SkinnedRenderers) {
      for (engine::SkinnedMeshRenderer* r : sources) {
        // Each part is noted before it is deactivated, which leaves a record of what this bake has
        // hidden.
        baker.HiddenRenderers.emplace_back(r);
        r->object().SetActive(false);
      }
    }
    // Must come before the next chunk: another NeutraliseRoot would otherwise save the reset
    // placement over the real one.
    baker.RestoreRoot(root);
  }
}

// An animator is kept from culling for one frame and then gets its former mode back; a legacy
// animation is started again after a frame. Both references are read anew after the wait, as the
// component may have been destroyed meanwhile.
engine::Routine BAT_BakeGroup_Skin::AfterBake() {
  if (!m_isPlaying) co_return;
  if (engine::Animator* animator = m_animator.get()) {
    const engine::AnimatorCullingMode mode = animator->cullingMode;
    animator->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    co_yield engine::NextFrame{};
    if (engine::Animator* again = m_animator.get()) again->cullingMode = mode;
  } else if (m_animation) {
    co_yield engine::NextFrame{};
    if (engine::Animation* animation = m_animation.get()) animation->Play();
  }
}

void BAT_SkinnedMeshBaker::NeutraliseRoot(engine::Transform& root) {
  // The local values have to be read before the detach, because SetParent rewrites them to keep
  // the world placement.
  m_parent = root.parent();
  m_localScale = root.localScale();
  m_localRotation = root.localRotation();
  m_localPosition = root.localPosition();
  root.SetParent(nullptr, true);
  root.SetLocalScale({1, 1, 1});
  root.SetLocalRotation({});
  root.SetLocalPosition({});
}

void BAT_SkinnedMeshBaker::RestoreRoot(engine::Transform& root) {
  // The parent comes first, as the saved values are relative to it; passing false leaves the
  // placement to the three calls that follow.
  root.SetParent(m_parent, false);
  root.SetLocalScale(m_localScale);
  root.SetLocalRotation(m_localRotation);
  root.SetLocalPosition(m_localPosition);
}

engine::SceneObject* BAT_SkinnedMeshBaker::Bake(bool) {
  m_collector.Collect(*this);
  // This copy keeps the groups alive past m_collector.Clear(), for the routines started below.
  const auto groups = m_collector.Groups();
  for (const auto& group : groups) {
    if (group->Count() == 0) continue;
    group->Bake(*this);
    ClearMeshComponents(*group);
  }
  m_collector.Clear();
  for (const auto& group : groups) {
    auto keep = group;
    // The group is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, whereas captures would die with the temporary lambda while the routine is still
    // waiting.
    RoutineUtils::StartThrowingRoutine(*this, [](std::shared_ptr<BAT_BakeGroup_Skin> g) -> engine::Routine {
      auto after = g->AfterBake();
      co_yield after;
    }(keep));
  }
  if (OnBaked) OnBaked();
  return &object();
}

}  // namespace varnhold
