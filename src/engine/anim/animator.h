#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"

namespace engine {

class Animator;

enum class AnimatorCullingMode {
  AlwaysAnimate,
  // Off screen the state machine still runs but bones are not moved.
  CullUpdateTransforms,
  CullCompletely,
};

// Where the current state of a layer stands: normalizedTime counts 1 per completed loop.
struct AnimatorStateInfo {
  int nameHash = 0;
  float normalizedTime = 0;
  float length = 0;  // seconds of one loop at playback speed 1
  bool loop = false;
  bool IsName(std::string_view name) const;
};

// A point of an animation clip that calls back into the game, as authored in the clip: the name of the
// operation and its argument.
struct AnimationClipEvent {
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};

// Logic attached to one state of an animator's state machine; the animator calls it when the state is
// entered, on every frame while it plays, and when it is left.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layer*/) {}
};
enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

// A state machine driven by named parameters. Headless: it records what was asked; a state given a
// length runs that long (scaled by the playback speed) and then raises StateCompleted (where an animation
// event would call back into the game), unless it loops. Parameters are kept by their name hash.
class Animator : public Component {
 public:
  // The id of a parameter or state name; the same name always gives the same id, and no name gives 0.
  static int StringToHash(std::string_view name);

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetBool(int id, bool value);
  bool GetBool(int id) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Plays the state from normalizedTime (0: the start); the old state's behaviours see it exit first.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);

  // Authoring. A controller that declares its parameters ignores every other one (reads give the
  // default), as a real animator without that parameter does; without declarations all are accepted.
  void DeclareParameter(const std::string& name);
  bool HasParameter(int id) const;
  // How long a state runs before it completes; states without a length never complete.
  void SetStateLength(const std::string& state, float seconds, bool loop = false);
  // The state is played whenever the bool parameter turns true.
  void AddBoolTransition(const std::string& parameter, const std::string& state);
  void AddBehaviour(const std::string& state, std::shared_ptr<StateMachineBehaviour> behaviour);
  // Completes the current state now.
  void CompleteState();
  bool IsPlaying(const std::string& state) const { return _current == state && _timed && !_completed; }
  const std::string& CurrentState() const { return _current; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

  // The controller asset's name (content decides which controller a body uses).
  std::string controllerName;
  // The skeleton description the controller drives (content decides, like the controller).
  std::string avatarName;
  float speed = 1;
  bool applyRootMotion = true;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // Kept as set; the headless animator always runs on game time.
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  std::string lastPlayedState;
  int playCount = 0;
  // With recordHistory, every request in order: "Play:<state>", "SetBool:<name>=true" ... Off by default:
  // bodies change their parameters all session long.
  bool recordHistory = false;
  std::vector<std::string> history;
  Event<std::string> StateCompleted;
  // A clip of the current state reached one of its events. Content names the operation: receivers
  // decide what a name may reach.
  Event<const AnimationClipEvent&> ClipEventRaised;
  void RaiseClipEvent(const AnimationClipEvent& clipEvent) { ClipEventRaised.Invoke(clipEvent); }

  void Update() override;

 private:
  struct State {
    float length = 0;
    bool loop = false;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
  };
  void Record(const std::string& entry);
  const std::string& NameOf(int id) const;
  const State* CurrentStateData() const;
  void ExitCurrent();
  template <class F>
  void EachBehaviour(const State& state, F call);

  std::unordered_map<int, bool> _bools;
  std::unordered_map<int, std::string> _names;
  std::unordered_set<int> _declared;
  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, bool> _triggers;
  std::map<std::string, State> _states;
  std::unordered_map<int, std::string> _boolTransitions;
  std::string _current;
  float _stateTime = 0;
  bool _timed = false;
  bool _completed = false;
};

}  // namespace engine
