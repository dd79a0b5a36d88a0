#pragma once

#include "engine/scene_object.h"
#include "engine/scenes.h"

namespace varnhold {

class HudManager;
class HudView;

// The shell of the HUD scene: the manager through which every subsystem hides, shows, switches off and
// fades the HUD, the black scene fade over the world, the HUD-scale setting, the canvas handed to the
// screens (which switch it off while one is open), and the elements that slide away when the HUD hides.
struct HudShell {
  // Seconds an element takes to slide out of view or back.
  static constexpr float kSlideSeconds = 0.3f;

  // Before the HUD canvas: the manager the HUD view registers with, and the scene fade.
  static HudManager& AddManager(engine::Scene& scene);
  // After every widget of the HUD canvas: the view's hideable elements and the end of their movement, the
  // social panel, the HUD scale and the canvas given to the menu manager.
  static void Attach(engine::SceneObject& hud, HudView& view);
};

}  // namespace varnhold
