#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/scene_object.h"

namespace engine {

// Projects its material onto the surfaces in front of it (decals, blob shadows, area markers).
class Projector : public Component {
 public:
  std::shared_ptr<Material> material;
  float nearClipPlane = 0.1f;
  float farClipPlane = 100;
  float fieldOfView = 60;
  bool orthographic = false;
  float orthographicSize = 10;
};

}  // namespace engine
