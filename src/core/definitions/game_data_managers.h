#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// Places every definition and game-data manager, with its stub definitions, on one object of the given
// scene. That scene must be "Common": it stays loaded for the whole run, whereas the start-up scene is
// unloaded once the map has loaded and would take every lookup table with it. Returns the object.
engine::SceneObject& AddGameDataManagers(engine::Scene& common);

}  // namespace varnhold
