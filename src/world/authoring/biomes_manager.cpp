/*
 * Answers whether a world position lies in a named biome and whether a biome or a position is
 * locked. BiomesManager looks its biomes up among the objects below it on each call, and each
 * OverrideRulesGraph tests the position against its own colliders. Those are searched for on the
 * first test and kept once one is found, so colliders added later are not seen.
 */
#include "world/authoring/biomes_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/box_collider.h"
#include "shared/util/logger.h"

namespace varnhold {

bool OverrideRulesGraph::ContainsPoint(engine::Vector3 point) {
  if (_containRulesInColliders.empty()) {
    for (engine::Collider* c : object().GetComponentsInChildren<engine::Collider>(true)) {
      _containRulesInColliders.emplace_back(c);
    }
    // The list stays empty here, so the next call searches again.
    if (_containRulesInColliders.empty()) return false;
  }
  for (const auto& collider : _containRulesInColliders) {
    if (collider && IsWithin(*collider, point)) return true;
  }
  return false;
}

// Both shapes are tested at world height 0, so a collider must reach that height to hold a point.
// A sphere of radius 5 centred at height 3 holds points less than 4 units away on the ground, as
// 16 + 9 = 25. Other collider kinds hold nothing.
bool OverrideRulesGraph::IsWithin(const engine::Collider& collider, engine::Vector3 point) {
  const engine::Vector3 flat{point.x, 0, point.z};
  if (auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) return PointInOABB(flat, *box);
  if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    const engine::Vector3 c = sphere->transform().position() + sphere->center();
    const float dx = c.x - point.x, dz = c.z - point.z;
    return dx * dx + c.y * c.y + dz * dz < sphere->radius() * sphere->radius();
  }
  return false;
}

bool OverrideRulesGraph::PointInOABB(engine::Vector3 point, const engine::BoxCollider& box) {
  const engine::Vector3 local = box.transform().InverseTransformPoint(point) - box.center();
  const engine::Vector3 half = box.size() * 0.5f;
  return std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z;
}

std::vector<std::string> BiomesManager::GetBiomeNameList() const {
  std::vector<std::string> names;
  for (engine::SceneObject* child : object().children()) names.push_back(child->name);
  return names;
}

OverrideRulesGraph* BiomesManager::GetBiomeRulesGraph(const std::string& biomeName) const {
  for (engine::SceneObject* child : object().children()) {
    // Among children of the same name the first one decides, even when it has no rules graph.
    if (child->name == biomeName) return child->GetComponent<OverrideRulesGraph>();
  }
  return nullptr;
}

bool BiomesManager::IsPositionInBiome(const std::string& biomeName, engine::Vector3 point) const {
  OverrideRulesGraph* biome = GetBiomeRulesGraph(biomeName);
  if (!biome) {
    Logger::Instance().LogError("IsPositionInBiome: Biome not found", false, false);
    return false;
  }
  return biome->ContainsPoint(point);
}

bool BiomesManager::IsBiomeLocked(const std::string& biomeName) const {
  OverrideRulesGraph* biome = GetBiomeRulesGraph(biomeName);
  if (!biome) {
    Logger::Instance().LogError("IsBiomeLocked: Biome not found", false, false);
    return true;
  }
  return biome->IsLocked;
}

bool BiomesManager::IsPositionLocked(engine::Vector3 point) const {
  std::vector<OverrideRulesGraph*> biomes;
  for (OverrideRulesGraph* g : object().GetComponentsInChildren<OverrideRulesGraph>(true)) {
    if (&g->object() != &object()) biomes.push_back(g);
  }
  // Biomes of equal priority keep the order in which the search gave them.
  std::stable_sort(biomes.begin(), biomes.end(),
                   [](const OverrideRulesGraph* a, const OverrideRulesGraph* b) { return a->Priority > b->Priority; });
  bool anyLocked = false;
  for (OverrideRulesGraph* biome : biomes) {
    // A biome without texture rules has no say. If the point lies in a locked biome of priority 10
    // and an unlocked one of priority 5, the answer is false.
    if (!biome->TextureRulesGraph || !biome->ContainsPoint({point.x, 0, point.z})) continue;
    if (!biome->IsLocked) return false;
    anyLocked = true;
  }
  return anyLocked;
}

}  // namespace varnhold
