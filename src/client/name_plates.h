#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The HUD's name plate on every character body: the entities build a bare plate (they cannot include the
// HUD), and the client fills it with the character view and its parts as each body is made.
struct NamePlates {
  // A character's plate (the body has character actions) gets name, level, faction, health, tier and
  // badges under a character view; any other plate is left as it is.
  static void Attach(engine::SceneObject& body, engine::SceneObject& plate);
};

}  // namespace varnhold
