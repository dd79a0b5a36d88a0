#pragma once

#include "engine/scenes.h"

namespace varnhold {

// The HUD scene of the world: the HUD canvas with the local player's widgets (portrait, health bar, zone
// banner), the combat style column, training skills and weapon switch, the shortcut buttons and the
// social panel with their badges, the channel entry and the world-object action row with one button per
// action kind, and the world UI manager through which the tapped object's actions reach that row.
struct HudScene {
  static constexpr int SlotCount = 6;

  static void Build(engine::Scene& scene);
};

}  // namespace varnhold
