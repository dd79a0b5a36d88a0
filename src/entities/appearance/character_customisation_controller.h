#pragma once

#include <memory>

#include "engine/scene_object.h"
#include "engine/ui/gestures.h"

namespace varnhold {

// Turns a preview body about its vertical axis with a horizontal drag. The start yaw is applied at the
// first late update, not at creation, so that the stand placing the body does not undo it.
class CharacterCustomisationController : public engine::Component {
 public:
  float RotationSpeed = 500;
  float StartRotation = 180;  // degrees
  // The UI element the drag must start on; the headless gesture host reports drags anywhere.
  engine::SceneObject* GestureFromElement = nullptr;
  bool RotationEnabled = true;

  void Start() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  float Yaw() const { return _yaw; }

 private:
  void OnPan(engine::GestureRecognizer* gesture);
  void ApplyYaw();

  std::shared_ptr<engine::PanGestureRecognizer> _pan;
  float _yaw = 0;
  bool _started = false;
};

}  // namespace varnhold
