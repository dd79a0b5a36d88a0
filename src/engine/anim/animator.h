#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"

namespace engine {

// A state machine driven by named parameters. Headless: it records what was asked; a state given a
// length finishes after that much game time and raises StateCompleted (where an animation event would
// call back into the game).
class Animator : public Component {
 public:
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Plays the state from normalizedTime (0: the start).
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);

  // Authoring: how long a state runs before it completes; states without a length never complete.
  void SetStateLength(const std::string& state, float seconds);
  // Completes the current state now.
  void CompleteState();
  bool IsPlaying(const std::string& state) const { return _current == state && _remaining >= 0; }

  std::string lastPlayedState;
  int playCount = 0;
  // Every request in order: "Play:<state>", "SetBool:<name>=true", "SetTrigger:<name>" ...
  std::vector<std::string> history;
  Event<std::string> StateCompleted;

  void Update() override;

 private:
  std::map<std::string, bool> _bools;
  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, bool> _triggers;
  std::map<std::string, float> _lengths;
  std::string _current;
  float _remaining = -1;
};

}  // namespace engine
