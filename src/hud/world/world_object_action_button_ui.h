#pragma once

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "shared/text/attributes.h"

namespace varnhold {

// The new-player helper's listener on a button: told of every tap so the tutorial can move on. The helper
// puts a component implementing it on the buttons it watches.
class IButtonTapListener {
 public:
  virtual ~IButtonTapListener() = default;
  virtual void OnClick() = 0;
};

// One button of the world-object action row, standing for one kind of action.
class WorldObjectActionButtonUI : public engine::Component {
 public:
  static constexpr const char* kAnimationState = "ActionButtonAnimation";

  ActionTypes ActionType = ActionTypes::None;
  // Smaller numbers come first and win a double tap.
  std::int32_t Priority = 0;

  void Awake() override;
  // Plays the appear animation once the frame has ended, after the button has been laid out.
  engine::Routine Restart();
  // The helper's listener on this button, or null.
  IButtonTapListener* HelperTapListener() const;

 private:
  engine::Ref<engine::Animator> _animator;
};

}  // namespace varnhold
