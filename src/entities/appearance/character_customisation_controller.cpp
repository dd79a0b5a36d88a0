/*
 * Turns the object around its vertical axis as the player pans. _yaw holds the angle that the
 * first LateUpdate sets and OnPan then changes, and ApplyYaw writes it to the transform.
 */
#include "entities/appearance/character_customisation_controller.h"

#include <algorithm>

#include "engine/engine.h"

namespace varnhold {

namespace {
using PreviewPanHandler = engine::Event<engine::GestureRecognizer*>::Handler;
}  // namespace

void CharacterCustomisationController::Start() { _yaw = 0; }

void CharacterCustomisationController::LateUpdate() {
  if (_started) return;
  _started = true;
  _yaw = StartRotation;
  ApplyYaw();
}

void CharacterCustomisationController::ApplyYaw() { transform().SetRotation(engine::Quaternion::Euler(0, _yaw, 0)); }

void CharacterCustomisationController::OnEnable() {
  // Created once and reused; OnDisable removes both the handler and the gesture, so enabling again
  // does not stack handlers.
  if (!_pan) _pan = std::make_shared<engine::PanGestureRecognizer>();
  _pan->StateUpdated += PreviewPanHandler(this, &CharacterCustomisationController::OnPan);
  engine().gestures().AddGesture(_pan);
}

void CharacterCustomisationController::OnDisable() {
  if (!_pan) return;
  _pan->StateUpdated -= PreviewPanHandler(this, &CharacterCustomisationController::OnPan);
  engine().gestures().RemoveGesture(_pan);
}

void CharacterCustomisationController::OnPan(engine::GestureRecognizer* gesture) {
  auto* pan = dynamic_cast<engine::PanGestureRecognizer*>(gesture);
  if (!pan || !RotationEnabled || pan->State() != engine::GestureRecognizerState::Executing) return;
  // At least 1, so a screen width of zero cannot cause a division by zero.
  const float width = static_cast<float>(std::max(1, engine().platform().screenWidth));
  // Relative to the screen width: with a speed of 200, dragging across half the screen takes 100
  // off the yaw at any resolution.
  _yaw -= RotationSpeed * (pan->DeltaX() / width);
  ApplyYaw();
}

}  // namespace varnhold
