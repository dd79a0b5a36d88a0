/*
 * Finds or adds the line in Awake, after which SetColor swaps its material and moves its far end.
 * Before Awake there is no line, and SetColor only logs.
 */
#include "world/render/rarity_ray_effect.h"

#include <string>

#include "engine/render/line_renderer.h"
#include "shared/util/logger.h"

namespace varnhold {

// The ray cannot go without its line: an object without one gets one, as the component requires.
void RarityRayEffect::Awake() {
  _lineRenderer = object().GetComponent<engine::LineRenderer>();
  if (!_lineRenderer) _lineRenderer = &object().AddComponent<engine::LineRenderer>();
}

void RarityRayEffect::SetColor(ItemRarity itemRarity) {
  const auto index = static_cast<std::int64_t>(itemRarity);
  if (!_lineRenderer) {
    Logger::Instance().LogError("RarityRayEffect on " + object().name + ": no line renderer", false, false);
    return;
  }
  // Tested before anything on the line changes, so a rejected rarity cannot leave a half-updated
  // ray; a null entry counts as missing.
  if (index < 0 || index >= static_cast<std::int64_t>(RarityMaterials.size()) || !RarityMaterials[index]) {
    Logger::Instance().LogError("RarityRayEffect on " + object().name + ": no material for rarity " +
                                    std::to_string(index),
                                false, false);
    return;
  }
  _lineRenderer->SetMaterial(RarityMaterials[index]);
  if (_lineRenderer->positionCount() < 2) _lineRenderer->SetPositionCount(2);
  // Index 1 exists only from two points on, hence the count above. Rarity 2 gives 2 x 1.5 + 1 = 4.
  _lineRenderer->SetPosition(1, {0, 0, RayLength(itemRarity)});
}

}  // namespace varnhold
