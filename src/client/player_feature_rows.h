#pragma once

#include "entities/players/player_composition.h"

namespace varnhold {

// The rows of the inventory, social, meta and quest controllers in a player's composition, at their
// places among the entities' own rows, and the HUD's way to the ones it reads.
class PlayerFeatureRows {
 public:
  static void AddTo(PlayerComposition& composition);
  // Lets the HUD find the bag and the guild among the local player's controllers.
  static void InstallHudControllers();
};

}  // namespace varnhold
