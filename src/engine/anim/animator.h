#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/sleeper_inputs.h"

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

// The limbs an inverse-kinematics pass places, and the knee hints that bend the legs.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1 };

// What the last inverse-kinematics pass asked of the skeleton. Headless: kept so that callers can read it.
struct AnimatorIKState {
  struct Goal {
    Vector3 position{};
    Quaternion rotation{};
    float positionWeight = 0;
    float rotationWeight = 0;
  };
  struct Hint {
    Vector3 position{};
    float positionWeight = 0;
  };
  struct LookAt {
    Vector3 position{};
    float weight = 0, bodyWeight = 0, headWeight = 0, eyesWeight = 0, clampWeight = 0;
  };
  Goal goals[4];
  Hint hints[2];
  LookAt lookAt;
};

// A state machine driven by named parameters. Headless: it records what was asked; a state given a
// length runs that long (scaled by the playback speed) and then raises StateCompleted (where an animation
// event would call back into the game), unless it loops. Parameters are kept by their name hash.
// Between a completed state (or one without a clip) and the next Play the frame's update sleeps.
class Animator : public Component {
 public:
  // The id of a parameter or state name; the same name always gives the same id, and no name gives 0.
  static int StringToHash(std::string_view name);

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetBool(int id, bool value);
  bool GetBool(int id) const;
  // Changes whenever a bool parameter or the set of declared parameters changes, so that a reader can
  // keep what it read while it holds.
  std::uint64_t BoolsVersion() const { return _boolsVersion; }
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Plays the state from normalizedTime (0: the start); the old state's behaviours see it exit first.
  // Layer -1 and 0 are the base layer; a higher layer only keeps the state it shows.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);

  // Layers above the base one (index 0), in the order authored; -1 for a name the controller lacks.
  int AddLayer(const std::string& name);
  int GetLayerIndex(std::string_view name) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;
  // The state a layer shows; empty for an unknown layer.
  const std::string& LayerState(int layer) const;

  // Advances the state machine by deltaTime seconds at once (0: settles a state just played).
  void Update(float deltaTime);

  // A float parameter with the value it starts from; one driven by an animation curve takes the clip's
  // values while its state plays, so a reset leaves it alone.
  void DeclareFloat(const std::string& name, float defaultValue, bool drivenByCurve = false);
  bool IsParameterControlledByCurve(std::string_view name) const;
  // Every declared float that no curve drives back to its default.
  void ResetFloatsToDefaults();

  // Inverse kinematics: what the body's limb placement asks each frame after the state machine stepped.
  void SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    ik.goals[static_cast<int>(goal)].position = position;
  }
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    ik.goals[static_cast<int>(goal)].rotation = rotation;
  }
  void SetIKPositionWeight(AvatarIKGoal goal, float w) {
    ik.goals[static_cast<int>(goal)].positionWeight = w;
  }
  void SetIKRotationWeight(AvatarIKGoal goal, float w) {
    ik.goals[static_cast<int>(goal)].rotationWeight = w;
  }
  void SetIKHintPosition(AvatarIKHint hint, Vector3 position) {
    ik.hints[static_cast<int>(hint)].position = position;
  }
  void SetIKHintPositionWeight(AvatarIKHint hint, float w) {
    ik.hints[static_cast<int>(hint)].positionWeight = w;
  }
  void SetLookAtPosition(Vector3 position) { ik.lookAt.position = position; }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                       float clampWeight) {
    ik.lookAt = {ik.lookAt.position, weight, bodyWeight, headWeight, eyesWeight, clampWeight};
  }
  AnimatorIKState ik;

  // Authoring. A controller that declares its parameters ignores every other one (reads give the
  // default), as a real animator without that parameter does; without declarations all are accepted.
  void DeclareParameter(const std::string& name);
  bool HasParameter(int id) const;
  // How long a state runs before it completes; states without a length never complete.
  void SetStateLength(const std::string& state, float seconds, bool loop = false);
  // The state is played whenever the bool parameter turns true (or, with onValue false, turns false);
  // with from set, only while that state (or one of its sub-states) is the current one.
  void AddBoolTransition(const std::string& parameter, const std::string& state, bool onValue = true,
                         const std::string& from = {});
  // While the bool parameter is true, playing the state plays the sub-state instead (a weapon's own clip
  // under a shared state); the first sub-state added whose bool holds wins.
  void AddSubState(const std::string& state, const std::string& parameter, const std::string& subState);
  // The state's clip raises the event each time its time passes normalizedTime (0 to 1 of one loop): on
  // every loop of a looping state, once before a timed state completes.
  void AddClipEvent(const std::string& state, float normalizedTime, AnimationClipEvent clipEvent);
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
  // The playback speed; a change of it wakes the readers.
  Tracked<float, Animator> speed{this, 1};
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

  // The components that read this animator's playback speed, or bools named below, while they sleep: a
  // change of either wakes them, and so does a declaration (which changes what the reads give).
  Readers readers;
  void InputChanged() { readers.WakeAll(); }
  void WakeReadersOnBool(int id);

 private:
  struct Layer {
    std::string name;
    float weight = 0;
    std::string state;
  };
  struct FloatDefault {
    float value = 0;
    bool drivenByCurve = false;
  };
  void Step(float deltaTime);
  std::vector<Layer> _layers;
  std::map<std::string, FloatDefault, std::less<>> _floatDefaults;
  struct TimedClipEvent {
    float normalizedTime = 0;
    AnimationClipEvent clipEvent;
  };
  struct SubState {
    int parameter = 0;
    std::string state;
  };
  struct State {
    float length = 0;
    bool loop = false;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    std::vector<TimedClipEvent> clipEvents;
    std::vector<SubState> subStates;
    // The state this one stands in for, when it is a sub-state.
    std::string parent;
  };
  struct Transition {
    std::string state;
    std::string from;
  };
  void RaiseClipEvents(const State& state, float before, float after);
  bool IsCurrentOrSubState(const std::string& state) const;
  void Record(const std::string& entry);
  const std::string& NameOf(int id) const;
  const State* CurrentStateData() const;
  // The state of that name, added when there is none.
  State& StateNamed(const std::string& state);
  void ExitCurrent();
  template <class F>
  void EachBehaviour(const State& state, F call);

  // A bool parameter's value and whether the controller declares the id (of any type), in rising id
  // order: a body's few dozen lie in one small block, looked up by halving.
  struct Parameter {
    int id = 0;
    bool declared = false;
    bool value = false;
    bool wakesReaders = false;
  };
  const Parameter* FindParameter(int id) const;
  Parameter& ParameterSlot(int id);

  std::vector<Parameter> _parameters;
  bool _anyDeclared = false;
  std::uint64_t _boolsVersion = 0;
  std::unordered_map<int, std::string> _names;
  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, bool> _triggers;
  // Never erased: a state's place stays put, so the current one's is kept.
  std::map<std::string, State> _states;
  mutable const State* _currentData = nullptr;
  mutable bool _currentDataKnown = false;
  std::unordered_map<int, std::vector<Transition>> _boolTransitions;
  std::unordered_map<int, std::vector<Transition>> _boolFallTransitions;
  std::string _current;
  float _stateTime = 0;
  bool _timed = false;
  bool _completed = false;
};

}  // namespace engine
