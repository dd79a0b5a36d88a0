#pragma once

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/event.h"
#include "engine/scene_object.h"

namespace varnhold {

// A named point that animation clips and states fire (an effect, a sound); listeners attach to PlayEvent.
class AnimationEvent : public engine::Component {
 public:
  std::string EventId;
  engine::Event<> PlayEvent;

  // From animation clip events.
  void Play() { PlayEvent.Invoke(); }
};

// Fires the body's AnimationEvent of the same id once per loop of its state, at the fraction Interval
// of each loop.
class AnimationEventBehaviour : public engine::StateMachineBehaviour {
 public:
  std::string EventId;
  float Interval = 0;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                    int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layer) override;

 private:
  void FindEvent(engine::Animator& animator);

  engine::Ref<AnimationEvent> _animationEvent;
  int _currentLoopIndex = 0;
};

// Hides the hand-held meshes while its state plays (the hands are busy with a tool).
class DisableWeaponMeshesBehaviour : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                    int layer) override;
};

// Shows the hand-held meshes again when its state ends.
class EnableWeaponMeshesBehaviour : public engine::StateMachineBehaviour {
 public:
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                   int layer) override;
};

}  // namespace varnhold
