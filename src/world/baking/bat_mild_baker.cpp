/*
 * Merges static meshes by material in three stages: the collector sorts sub-meshes into one group
 * per material, each group combines its units into chunk objects under a new __AllBaked node, and
 * the sources are cleared last. A unit refers to its mesh filter and a sub-mesh index and holds no
 * copy of the geometry, so the source filters must stay in place until their groups have been
 * combined. The collector is emptied at the end of a bake.
 */
#include "world/baking/bat_mild_baker.h"

#include <algorithm>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "world/baking/bat_node_util.h"

namespace varnhold {

void BAT_LogCombineFailure(int unitCount, const std::string& failure) {
  Logger::Instance().LogError("Error occured in merging " + std::to_string(unitCount) + " items \n " +
                              failure);
}

void BAT_GroupCollector_Mild::Collect(BAT_BakerBase& baker) {
  for (engine::MeshFilter* filter :
       BAT_NodeUtil::ListAllInChildren<engine::MeshFilter>(&baker.transform(), true)) {
    if (!filter->sharedMesh) continue;
    auto* renderer = filter->object().GetComponent<engine::MeshRenderer>();
    if (!renderer || renderer->sharedMaterials().empty()) continue;
    const auto& materials = renderer->sharedMaterials();
    // Sub-meshes and materials pair up by index and the shorter list decides: three sub-meshes
    // with two materials yield two units.
    const int n = std::min(filter->sharedMesh->subMeshCount(), static_cast<int>(materials.size()));
    for (int i = 0; i < n; ++i) {
      const auto& material = materials[static_cast<std::size_t>(i)];
      if (!material) continue;
      BAT_BakeGroup_Mild* group = Find(material.get());
      if (!group) {
        auto made = std::make_shared<BAT_BakeGroup_Mild>();
        made->m_sharedMaterial = material;
        m_groupTables.emplace_back(material.get(), made);
        group = made.get();
      }
      auto unit = std::make_shared<BAT_BakeUnit_Mild>();
      unit->SetMeshFilter(filter);
      unit->m_subMeshID = i;
      group->m_BakeUnits.push_back(std::move(unit));
    }
  }
}

void BAT_BakeGroup_Mild::Bake(engine::Transform& node, int layer) {
  std::vector<int> counts;
  for (const auto& u : m_BakeUnits) {
    engine::MeshFilter* f = static_cast<BAT_BakeUnit_Mild&>(*u).MeshFilter();
    // A missing filter or mesh counts as 0 instead of being skipped, which keeps counts aligned
    // with m_BakeUnits; the chunk ranges index both.
    counts.push_back(f && f->sharedMesh ? f->sharedMesh->vertexCount() : 0);
  }
  const auto chunks = BAT_Chunks(counts);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    engine::Transform& chunk =
        BAT_NodeUtil::CreateChild(node, node.object().name + "__Baked_" + std::to_string(c));
    auto mesh = std::make_shared<engine::Mesh>(chunk.object().name);
    if (BAT_BakerBase* current = BAT_BakerBase::Current.get()) current->MarkAsset(mesh);
    std::vector<engine::CombineInstance> pieces;
    for (int i = chunks[c].first; i < chunks[c].second; ++i) {
      auto& unit = static_cast<BAT_BakeUnit_Mild&>(*m_BakeUnits[static_cast<std::size_t>(i)]);
      engine::MeshFilter* f = unit.MeshFilter();
      if (!f) continue;
      pieces.push_back({f->sharedMesh, unit.m_subMeshID, f->transform().localToWorldMatrix()});
    }
    // A failed combine is only logged; the chunk still gets its mesh and renderer.
    if (auto failure = mesh->CombineMeshes(pieces, true, true))
      BAT_LogCombineFailure(chunks[c].second - chunks[c].first, *failure);
    chunk.object().AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    chunk.object().AddComponent<engine::MeshRenderer>().SetSharedMaterial(m_sharedMaterial);
    chunk.object().layer = layer;
  }
}

engine::SceneObject* BAT_MildBaker::Bake(bool) {
  m_collector.Collect(*this);
  engine::Transform& all = BAT_NodeUtil::CreateChild(Node(), "__AllBaked");
  const auto groups = m_collector.Groups();
  int n = 0;
  for (const auto& group : groups) {
    // Empty groups use up no number, so the __mt_ names run without gaps.
    if (group->Count() == 0) continue;
    engine::Transform& node = BAT_NodeUtil::CreateChild(all, "__mt_" + std::to_string(n++));
    group->Bake(node, object().layer);
  }
  // Clearing waits for all groups, because a mesh with several materials has units in several
  // groups and a later one still has to read it.
  if (m_clearSetting != ClearMeshSetting::Nothing) {
    for (const auto& group : groups) ClearMeshComponents(*group);
  }
  m_collector.Clear();
  engine().assets().UnloadUnusedAssets();
  if (OnBaked) OnBaked();
  return &all.object();
}

}  // namespace varnhold
