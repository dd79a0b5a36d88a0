#pragma once

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

// The small object the gameplay virtual camera keeps behind: each frame it moves to its target plus an
// offset; the orbit camera turns it.
class CameraFollowAnchor : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Target;
  engine::Vector3 Offset{};

  void LateUpdate() override {
    if (Target) transform().SetPosition(Target->transform().position() + Offset);
  }
};

}  // namespace varnhold
