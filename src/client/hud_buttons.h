#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The roads the HUD's controls lead to: the Shop, Guild and News shortcuts, the social panel's Expand
// button with its sliding content and its News button, the portrait that opens the player's own profile,
// and the work bar shown while the player gathers or works at a station.
struct HudButtons {
  // Seconds the social panel's content takes to slide in or out.
  static constexpr float kSocialPanelSlideSeconds = 0.25f;
  // How far left of its place the social panel's content waits while the panel is folded.
  static constexpr float kSocialPanelHiddenOffset = -600;

  // After the HUD's widgets are built, before its shell collects the hideable elements.
  static void Bind(engine::SceneObject& hud);
};

}  // namespace varnhold
