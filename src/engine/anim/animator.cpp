#include "engine/anim/animator.h"

#include "engine/engine.h"

namespace engine {

void Animator::SetBool(const std::string& name, bool value) {
  _bools[name] = value;
  history.push_back("SetBool:" + name + (value ? "=true" : "=false"));
}

bool Animator::GetBool(const std::string& name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
  _floats[name] = value;
  history.push_back("SetFloat:" + name);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.f : it->second;
}

void Animator::SetInteger(const std::string& name, int value) {
  _ints[name] = value;
  history.push_back("SetInteger:" + name + "=" + std::to_string(value));
}

int Animator::GetInteger(const std::string& name) const {
  auto it = _ints.find(name);
  return it == _ints.end() ? 0 : it->second;
}

void Animator::SetTrigger(const std::string& name) {
  _triggers[name] = true;
  history.push_back("SetTrigger:" + name);
}

void Animator::ResetTrigger(const std::string& name) { _triggers[name] = false; }

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = _triggers.find(name);
  return it != _triggers.end() && it->second;
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
  lastPlayedState = state;
  ++playCount;
  history.push_back("Play:" + state);
  _current = state;
  auto it = _lengths.find(state);
  _remaining = it == _lengths.end() ? -1 : it->second * (1 - normalizedTime);
}

void Animator::SetStateLength(const std::string& state, float seconds) { _lengths[state] = seconds; }

void Animator::CompleteState() {
  if (_current.empty()) return;
  std::string done = _current;
  _remaining = -1;
  StateCompleted.Invoke(done);
}

void Animator::Update() {
  if (_remaining < 0) return;
  _remaining -= engine().time().deltaTime;
  if (_remaining <= 0) CompleteState();
}

}  // namespace engine
