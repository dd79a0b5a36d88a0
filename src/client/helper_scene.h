#pragma once

#include <cstdint>

#include "engine/math_types.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace varnhold {

// The new-player helper in the HUD scene: the helper manager with its presentation, the authored helpers
// (the intro road's two films, camera and deckhand helpers, the ferry ledger's walk to the wolves, the
// ford's fly-over, and the bag's and the collection book's first steps), and the tutorial hooks on the HUD
// buttons that exist (bag, social panel, collections, the action row's talk and attack).
struct HelperScene {
  // Where the ferry ledger's helper marks the wolves' clearing: the open ground south of the Marsh Wolves'
  // tile, on the sample map.
  static constexpr engine::Vector3 WolvesPosition{4.5f, 0, 9.5f};
  static constexpr float WolvesAreaSize = 4;
  // The blade that the equip helper picks out in the bag: the Fenwarden Sabre, the marsh's first sword.
  static constexpr std::int32_t StarterBladeId = 482;
  static constexpr const char* GuideFigureAnimation = "Assets/Animations/Helper/GuideFigure.controller";
  // The intro's last word: the marsh's deckhand is the ferryman, who gives the first quest.
  static constexpr const char* TalkToFerrymanText = "Talk to Ferryman Aldous";

  // Before the HUD: the buttons register with the manager as they come up.
  static void Build(engine::Scene& scene);
  static void HookHudButtons(engine::SceneObject& hud);
};

}  // namespace varnhold
