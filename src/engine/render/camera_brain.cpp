#include "engine/render/camera_brain.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

void CameraBrain::Activate(VirtualCamera& camera, float blendSeconds) {
  VirtualCamera* previous = _active.get();
  if (previous == &camera) return;
  _active = &camera;
  _blendLeft = previous ? (blendSeconds < 0 ? defaultBlendSeconds : blendSeconds) : 0;
  cameraActivatedEvent.Invoke(&camera, previous);
}

void VirtualCamera::OnEnable() { engine().render()._virtualCameras.push_back(this); }

void VirtualCamera::OnDisable() { std::erase(engine().render()._virtualCameras, this); }

void CameraBrain::Update() {
  if (followEnabledCameras) {
    const auto& enabled = engine().render().EnabledVirtualCameras();
    if (!enabled.empty() && enabled.back() != _active.get()) Activate(*enabled.back());
  }
  if (_blendLeft > 0) _blendLeft = std::max(0.f, _blendLeft - engine().time().deltaTime);
}

}  // namespace engine
