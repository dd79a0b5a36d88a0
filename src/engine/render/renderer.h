#pragma once

#include "engine/scene_object.h"

namespace engine {

// Anything that draws a mesh. Headless: only whether it draws (enabled) is kept.
class Renderer : public Component {};

}  // namespace engine
