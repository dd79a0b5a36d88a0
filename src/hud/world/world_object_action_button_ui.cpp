/*
 * Starts a button's appear animation at the end of the frame and finds the tap listener attached
 * to the same object.
 */
#include "hud/world/world_object_action_button_ui.h"

namespace varnhold {

void WorldObjectActionButtonUI::Awake() {
  _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

engine::Routine WorldObjectActionButtonUI::Restart() {
  co_yield engine::EndOfFrame{};
  if (_animator) _animator->Play(kAnimationState);
}

IButtonTapListener* WorldObjectActionButtonUI::HelperTapListener() const {
  for (const auto& component : object().components()) {
    if (component->IsDestroyed()) continue;
    // The interface is not a component type, so each live component is cast; the first match wins.
    if (auto* listener = dynamic_cast<IButtonTapListener*>(component.get())) return listener;
  }
  return nullptr;
}

}  // namespace varnhold
