#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/scene_object.h"

namespace engine {
class BoxCollider;
}

namespace varnhold {

class TerrainTextureRuleGraph;
class TerrainDetailRuleGraph;
class TerrainObjectRuleGraph;

// One biome below the biomes manager: its rule graphs, its precedence and the area its box and sphere
// colliders make up.
class OverrideRulesGraph : public engine::Component {
 public:
  std::int32_t Priority = 0;
  std::shared_ptr<TerrainTextureRuleGraph> TextureRulesGraph;
  std::shared_ptr<TerrainDetailRuleGraph> DetailRulesGraph;
  std::shared_ptr<TerrainObjectRuleGraph> ObjectRulesGraph;
  engine::Color Color{1, 1, 1, 1};
  bool IsLocked = false;
  // Filled from the biome's object and below on first use.
  std::vector<engine::Ref<engine::Collider>> _containRulesInColliders;

  // Whether any of the biome's colliders holds the point, its height set aside.
  bool ContainsPoint(engine::Vector3 point);
  static bool IsWithin(const engine::Collider& collider, engine::Vector3 point);
  // Inside the box's own (rotated) space: strictly within half its size from its centre on each axis.
  static bool PointInOABB(engine::Vector3 point, const engine::BoxCollider& box);
};

// The biomes of a terrain: its direct children, each named after its biome.
class BiomesManager : public engine::Component {
 public:
  std::vector<std::string> GetBiomeNameList() const;
  OverrideRulesGraph* GetBiomeRulesGraph(const std::string& biomeName) const;
  bool IsPositionInBiome(const std::string& biomeName, engine::Vector3 point) const;
  // True, logged, for a biome that is not there.
  bool IsBiomeLocked(const std::string& biomeName) const;
  // Whether the highest-priority biome with texture rules that holds the point is locked, down through
  // the locked ones: the first unlocked one answers false.
  bool IsPositionLocked(engine::Vector3 point) const;
};

}  // namespace varnhold
