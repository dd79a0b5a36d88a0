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

void CameraBrain::Update() {
  if (_blendLeft > 0) _blendLeft = std::max(0.f, _blendLeft - engine().time().deltaTime);
}

}  // namespace engine
