#pragma once

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/delegate.h"
#include "engine/object.h"
#include "engine/render/camera_brain.h"
#include "engine/scene_object.h"

namespace varnhold {

// One of the rig's virtual cameras as the camera manager knows it, under its object's name. Every camera
// starts switched off; an animated one replays its animation from the start each time it goes live.
class VirtualCamera : public engine::Component {
 public:
  // The animation event at the end of a camera animation calls this function.
  static constexpr const char* AnimationCompletedEvent = "AnimationCompleted";

  bool _activateOnEnabled = false;
  bool Animated = false;
  engine::Ref<engine::Animator> Animator;

  const std::string& CameraId() const { return object().name; }
  engine::VirtualCamera* RigCamera() const { return _rigCamera.get(); }

  void Activate(std::function<void()> onAnimationCompleted);
  void DeActivate();
  // Runs the callback given at the last animated activation; it stays for the next end.
  void AnimationCompleted();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  std::function<void()> _onAnimationCompleted;
  engine::Ref<engine::VirtualCamera> _rigCamera;
  engine::Delegate<void(const engine::AnimationClipEvent&)> _clipEventHandler;
  engine::Ref<engine::Animator> _listenedAnimator;
};

}  // namespace varnhold
