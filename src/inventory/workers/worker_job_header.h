#pragma once

#include <memory>
#include <string>

#include "engine/sprite.h"
#include "shared/inventory/player_task.h"

namespace varnhold {

// The head of the worker dialogs about one job: a hired worker's job is named by its work object, a craft
// by the skill it trains, with the station's (or NPC's) icon and the recipe's icon beside it.
struct WorkerJobHeader {
  std::string Name;
  std::shared_ptr<engine::Sprite> Icon;
  // Only a craft has a recipe slot.
  bool ShowsRecipe = false;
  std::shared_ptr<engine::Sprite> RecipeIcon;

  // largeIcons: the hired and finished dialogs; the speed-up dialog uses the small ones.
  static WorkerJobHeader Of(const PlayerTask& task, bool largeIcons);
};

}  // namespace varnhold
