#pragma once

#include "engine/scene_object.h"

namespace varnhold {

class QuickActionDisplayAreaUi;

// The HUD's folding quick-action area: tabs for chat, training skills and workers over one page each.
// The training skills panel, built with the combat HUD, moves onto its page.
struct QuickActionHud {
  static QuickActionDisplayAreaUi& Build(engine::SceneObject& hud, engine::SceneObject* trainingPanel);
};

}  // namespace varnhold
