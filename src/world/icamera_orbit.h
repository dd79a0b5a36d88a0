#pragma once

#include "engine/render/camera.h"
#include "engine/scene_object.h"

namespace varnhold {

// The main camera's orbit camera as the character code drives it: what it follows and its re-alignment
// behind the player.
class ICameraOrbit {
 public:
  virtual ~ICameraOrbit() = default;
  virtual void SetTarget(engine::Transform* target) = 0;
  // The target's yaw plus 30 degrees at pitch 30; nothing without a target.
  virtual void SetOffsetTargetRotation(bool value) = 0;
  // Turns the horizontal angle by amount degrees.
  virtual void AddCameraRotation(float amount) = 0;
  // The height the camera gains as it zooms out, set per map by the map change.
  virtual void SetAddHeightOnZoom(float value) = 0;

  // The orbit camera on the main camera's object, or null.
  static ICameraOrbit* OfMainCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return nullptr;
    for (const auto& component : camera->object().components()) {
      if (component->IsDestroyed()) continue;
      if (auto* orbit = dynamic_cast<ICameraOrbit*>(component.get())) return orbit;
    }
    return nullptr;
  }
};

}  // namespace varnhold
