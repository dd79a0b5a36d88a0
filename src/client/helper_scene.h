#pragma once

#include "engine/math_types.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace varnhold {

// The new-player helper in the HUD scene: the helper manager with its presentation, the authored helpers
// (the intro road's cinematic, camera and deckhand helpers, and the ferry ledger's walk to the wolves),
// and the tutorial hooks on the HUD buttons that exist (bag, social panel, collections).
struct HelperScene {
  // Where the ferry ledger's helper marks the wolves' clearing.
  static constexpr engine::Vector3 WolvesPosition{14, 0, 22};
  static constexpr float WolvesAreaSize = 4;

  // Before the HUD: the buttons register with the manager as they come up.
  static void Build(engine::Scene& scene);
  static void HookHudButtons(engine::SceneObject& hud);
};

}  // namespace varnhold
