#pragma once

#include "engine/math_types.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"

namespace engine {

// A mesh deformed by a skeleton. Headless: it keeps the box its mesh fills in its own space.
class SkinnedMeshRenderer : public Renderer {
 public:
  Bounds localBounds{};
  // The world-space box around the local bounds, as placed by the transform.
  Bounds bounds() const { return transform().TransformBounds(localBounds); }
};

}  // namespace engine
