/*
 * Runs the life of a mesh baker: starting a bake, clearing away the source meshes and destroying
 * what the bake created. Start or an outside caller goes through StartBake, which records the
 * settings and calls the derived class's Bake. Assets handed to MarkAsset are kept until
 * OnDestroy.
 */
#include "world/baking/bat_baker_base.h"

#include "engine/asset_system.h"
#include "engine/engine.h"

namespace varnhold {

engine::Ref<BAT_BakerBase> BAT_BakerBase::Current;

void BAT_BakerBase::Awake() { m_transform = &transform(); }

void BAT_BakerBase::Start() {
  if (m_hasBaked || !m_autoBake) return;
  StartBake(nullptr, false, nullptr);
  m_hasBaked = true;
}

void BAT_BakerBase::OnDestroy() {
  if (m_assetsCreated.empty()) return;
  // Assets that something else has already destroyed are skipped.
  for (auto& asset : m_assetsCreated) {
    if (asset && !asset->IsDestroyed()) engine::DestroyImmediate(asset.get());
  }
  m_assetsCreated.clear();
  engine().assets().UnloadUnusedAssets();
}

engine::SceneObject* BAT_BakerBase::StartBake(engine::Transform* combinedRoot, bool bakeOffline,
                                              std::function<void()> onBaked) {
  // Set before Bake runs, because code inside the bake finds the baker through Current to register
  // its assets.
  Current = this;
  CombinedRoot = combinedRoot;
  OnBaked = std::move(onBaked);
  return Bake(bakeOffline);
}

void BAT_BakerBase::DestroyBakedNodes() {
  for (const auto& node : BakedNodes) {
    if (engine::SceneObject* o = node.get()) engine().DestroyImmediate(o);
  }
}

void BAT_BakerBase::Unbake() {
  DestroyBakedNodes();
  for (const auto& r : HiddenRenderers) {
    if (engine::Renderer* renderer = r.get()) renderer->object().SetActive(true);
  }
  HiddenRenderers.clear();
  BakedNodes.clear();
}

void BAT_BakerBase::ClearMeshComponents(const std::vector<std::shared_ptr<BAT_BakeGroup>>& groups) {
  if (m_clearSetting == ClearMeshSetting::Nothing) return;
  for (const auto& group : groups) {
    if (group && group->Count() > 0) ClearMeshComponents(*group);
  }
}

// Only the overload for lists checks for the Nothing setting; this one destroys the filters
// whatever the setting.
void BAT_BakerBase::ClearMeshComponents(BAT_BakeGroup& group) {
  for (const auto& unit : group.m_BakeUnits) {
    auto* meshUnit = dynamic_cast<BAT_BakeUnit_Mesh*>(unit.get());
    engine::MeshFilter* filter = meshUnit ? meshUnit->MeshFilter() : nullptr;
    if (!filter) continue;
    if (m_clearSetting == ClearMeshSetting::FiltersAndRenderers) {
      // The renderer is reached through the filter, so this has to come before the filter is
      // destroyed.
      if (auto* renderer = filter->object().GetComponent<engine::MeshRenderer>()) {
        HiddenRenderers.emplace_back(renderer);
        renderer->SetEnabled(false);
      }
    }
    engine().DestroyImmediate(filter);
  }
}

std::vector<std::pair<int, int>> BAT_Chunks(const std::vector<int>& vertexCounts) {
  std::vector<std::pair<int, int>> chunks;
  const int n = static_cast<int>(vertexCounts.size());
  int begin = 0;
  long long total = 0;
  for (int i = 0; i < n; ++i) {
    // Counts of 30000, 30000 and 10000 give [0, 2) and [2, 3), as the third would bring the total
    // to 70000. The i > begin test keeps a single oversized unit from producing an empty run.
    if (i > begin && total + vertexCounts[static_cast<std::size_t>(i)] >= BAT_BakerBase::MaxBakingVertex) {
      chunks.emplace_back(begin, i);
      begin = i;
      total = 0;
    }
    total += vertexCounts[static_cast<std::size_t>(i)];
  }
  if (begin < n) chunks.emplace_back(begin, n);
  return chunks;
}

}  // namespace varnhold
