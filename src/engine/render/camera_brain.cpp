#include "engine/render/camera_brain.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/camera.h"

namespace engine {

void CameraBrain::Activate(VirtualCamera& camera, float blendSeconds) {
  VirtualCamera* previous = _active.get();
  if (previous == &camera) return;
  _active = &camera;
  _blendLeft = previous ? (blendSeconds < 0 ? defaultBlendSeconds : blendSeconds) : 0;
  ApplyLens();
  cameraActivatedEvent.Invoke(&camera, previous);
}

void CameraBrain::ApplyLens() {
  VirtualCamera* live = _active.get();
  Camera* camera = live ? GetComponent<Camera>() : nullptr;
  if (!camera) return;
  const VirtualCamera::Lens& lens = live->lens;
  if (VirtualCamera::Lens{camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane} == lens) return;
  camera->fieldOfView = lens.fieldOfView;
  camera->nearClipPlane = lens.nearClipPlane;
  camera->farClipPlane = lens.farClipPlane;
}

void VirtualCamera::OnEnable() { engine().render()._virtualCameras.push_back(this); }

void VirtualCamera::OnDisable() { std::erase(engine().render()._virtualCameras, this); }

void CameraBrain::Update() {
  if (followEnabledCameras) {
    const auto& enabled = engine().render().EnabledVirtualCameras();
    if (!enabled.empty() && enabled.back() != _active.get()) Activate(*enabled.back());
  }
  ApplyLens();
  if (_blendLeft > 0) _blendLeft = std::max(0.f, _blendLeft - engine().time().deltaTime);
}

}  // namespace engine
