#pragma once

#include "engine/event.h"
#include "engine/scene_object.h"

namespace engine {

// A camera placement the rig can make live.
class VirtualCamera : public Component {
 public:
  int priority = 10;
  // The lens the camera takes while this one is live.
  struct Lens {
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    friend bool operator==(const Lens&, const Lens&) = default;
  } lens;

  void OnEnable() override;
  void OnDisable() override;
};

// A virtual camera's body that keeps it behind its follow target at a distance.
class ThirdPersonFollow : public Component {
 public:
  float cameraDistance = 10;
};

// The camera rig's brain: which virtual camera is live and whether it is still blending towards it. The
// camera on the brain's object takes the live camera's lens (field of view, clip planes) when it goes live
// and in every frame after in which the lens differs, so what culls and draws is what the live camera says.
// Headless: the blend is a timer of game time.
class CameraBrain : public Component {
 public:
  float defaultBlendSeconds = 2;
  // Set: each frame the most recently enabled virtual camera that is still enabled goes live, the way a
  // rig that enables one camera at a time is driven. Off: only Activate changes the live camera.
  bool followEnabledCameras = false;
  // The camera that became live and the one it blends from (null for a cut from nothing).
  Event<VirtualCamera*, VirtualCamera*> cameraActivatedEvent;

  VirtualCamera* ActiveVirtualCamera() const { return _active.get(); }
  bool IsBlending() const { return _blendLeft > 0; }
  // Makes the camera live, blending from the current one; a negative time takes the default.
  void Activate(VirtualCamera& camera, float blendSeconds = -1);
  void Update() override;

 private:
  // Hands the live camera's lens to the camera on this object when the two differ.
  void ApplyLens();

  Ref<VirtualCamera> _active;
  float _blendLeft = 0;
};

}  // namespace engine
