#pragma once

#include <cstddef>
#include <string>

#include "engine/render/skinned_mesh_renderer.h"
#include "entities/appearance/player_slots.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {

// A dressed body's merged mesh once its slots are done baking with the given head on; none before.
inline engine::SkinnedMeshRenderer* MergedParts(PlayerSlots& slots, BAT_SkinnedMeshBaker& baker,
                                                const std::string& head) {
  if (slots.IsRunningBake || baker.BakedNodes.empty()) return nullptr;
  const auto parts = slots.AttachedParts();
  if (!parts.contains(BodyPartLocation::Head) || parts.at(BodyPartLocation::Head) != head) return nullptr;
  engine::SceneObject* node = baker.BakedNodes.back().get();
  return node && node->activeInHierarchy() ? node->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

// What the slots dressed a body in: the skinned parts' vertices and bones added up, and how many still show.
struct DressedParts {
  int vertices = 0;
  std::size_t bones = 0;
  int shown = 0;
};

inline DressedParts CountDressedParts(const PlayerSlots& slots) {
  DressedParts out;
  for (const auto& [location, name] : slots.AttachedParts()) {
    engine::SceneObject* part = slots.AttachedPart(location);
    auto* source = part ? part->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    if (!source) continue;
    out.vertices += source->sharedMesh->vertexCount();
    out.bones += source->bones.size();
    if (part->activeInHierarchy()) ++out.shown;
  }
  return out;
}

}  // namespace varnhold
