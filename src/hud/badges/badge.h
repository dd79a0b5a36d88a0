#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// Switches a badge (or a whole button) on or off; a missing one is scene content left out.
inline void SetBadge(engine::SceneObject* badge, bool show) {
  if (badge && badge->activeSelf() != show) badge->SetActive(show);
}

}  // namespace varnhold
