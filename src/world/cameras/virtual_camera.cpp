/*
 * Switches a rig camera, and for an animated camera its animator, on and off as the manager asks.
 * Awake has to register the camera before OnEnable can activate it, because the manager refuses
 * unknown ids. The end of an animation travels from the animator's clip event through the stored
 * handler to the callback kept from the last activation.
 */
#include "world/cameras/virtual_camera.h"

#include "world/cameras/camera_manager.h"

namespace varnhold {

void VirtualCamera::Awake() {
  _rigCamera = object().GetComponent<engine::VirtualCamera>();
  if (CameraManager* manager = CameraManager::Instance()) manager->RegisterVirtualCamera(*this);
  DeActivate();
}

void VirtualCamera::OnEnable() {
  if (!_activateOnEnabled) return;
  if (CameraManager* manager = CameraManager::Instance()) manager->ActivateVirtualCamera(CameraId());
}

void VirtualCamera::OnDestroy() {
  // The handler captures this, so it is detached here; a later clip event would otherwise call
  // into a destroyed camera.
  if (_listenedAnimator && _clipEventHandler) _listenedAnimator->ClipEventRaised -= _clipEventHandler;
  if (CameraManager* manager = CameraManager::Instance()) manager->DeRegisterVirtualCamera(*this);
}

void VirtualCamera::Activate(std::function<void()> onAnimationCompleted) {
  if (_rigCamera) _rigCamera->SetEnabled(true);
  if (!Animated) return;
  _onAnimationCompleted = std::move(onAnimationCompleted);
  if (Animator) {
    // The animator is scene data set after creation: listen for its end event from the first activation.
    if (_listenedAnimator.RawPointer() != Animator.RawPointer()) {
      if (_listenedAnimator && _clipEventHandler) _listenedAnimator->ClipEventRaised -= _clipEventHandler;
      _clipEventHandler = [this](const engine::AnimationClipEvent& e) {
        if (e.functionName == AnimationCompletedEvent) AnimationCompleted();
      };
      Animator->ClipEventRaised += _clipEventHandler;
      _listenedAnimator = Animator;
    }
    Animator->SetEnabled(true);
    Animator->Play(Animator->CurrentState(), -1, 0);
  }
}

void VirtualCamera::DeActivate() {
  if (_rigCamera) _rigCamera->SetEnabled(false);
  if (Animated && Animator) Animator->SetEnabled(false);
}

void VirtualCamera::AnimationCompleted() {
  if (_onAnimationCompleted) {
    // Runs from a copy, since the callback may activate this camera again and so replace the
    // member while it executes.
    auto callback = _onAnimationCompleted;
    callback();
  }
}

}  // namespace varnhold
