#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene_object.h"
#include "shared/items/item_types.h"

namespace engine {
class LineRenderer;
}

namespace varnhold {

// The light ray over a loot chest: coloured and lengthened by the rarity of the best item inside. Needs a
// line renderer on its object.
class RarityRayEffect : public engine::Component {
 public:
  // One per item rarity, in rarity order.
  std::vector<std::shared_ptr<engine::Material>> RarityMaterials;

  // The rarity's material, and the line's far end (index 1) at rarity x 1.5 + 1 straight up the line's own
  // forward axis. A rarity without a material, or a ray without its line, is logged and the ray left as
  // it was.
  void SetColor(ItemRarity itemRarity);
  // Length of the ray of that rarity.
  static float RayLength(ItemRarity itemRarity) { return static_cast<float>(itemRarity) * 1.5f + 1.f; }

  engine::LineRenderer* Line() const { return _lineRenderer; }

  void Awake() override;

 private:
  engine::LineRenderer* _lineRenderer = nullptr;
};

}  // namespace varnhold
