/*
 * Runs a state machine by name: a changed bool may fire a transition into Play, Play leaves the
 * old state and enters the new one, and Step advances the time, raises the clip events passed,
 * calls the behaviours and completes a state that does not loop. Listeners and behaviours may call
 * Play in the middle of this, so the walks compare playCount with the value they started from and
 * stop when it differs. The current state's data is cached until Play or a newly added state makes
 * it stale. Layers above the base one run none of this.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

int Animator::StringToHash(std::string_view name) {
  if (name.empty()) return 0;
  // FNV-1a; 0 is kept for "no parameter".
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  if (h == 0) h = 1;
  return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  return nameHash == Animator::StringToHash(name);
}

void Animator::Record(const std::string& entry) { history.push_back(entry); }

template <class F>
void Animator::EachBehaviour(const State& state, F call) {
  // By index and only while the state stays current: a behaviour may play another state or add one.
  const int serial = playCount;
  for (std::size_t i = 0; i < state.behaviours.size() && playCount == serial; ++i) call(*state.behaviours[i]);
}

const std::string& Animator::NameOf(int id) const {
  static const std::string kUnknown = "?";
  // An id that was only ever used as a number has no name stored, so history shows it as "?".
  auto it = _names.find(id);
  return it == _names.end() ? kUnknown : it->second;
}

const Animator::Parameter* Animator::FindParameter(int id) const {
  auto it = std::lower_bound(_parameters.begin(), _parameters.end(), id,
                             [](const Parameter& p, int key) { return p.id < key; });
  return it != _parameters.end() && it->id == id ? &*it : nullptr;
}

Animator::Parameter& Animator::ParameterSlot(int id) {
  auto it = std::lower_bound(_parameters.begin(), _parameters.end(), id,
                             [](const Parameter& p, int key) { return p.id < key; });
  // Inserting at the lower bound keeps the ids rising, which both binary searches rely on. The
  // insertion can move the other entries, so a reference from an earlier call must not be kept
  // across this one.
  if (it == _parameters.end() || it->id != id) it = _parameters.insert(it, Parameter{id});
  return *it;
}

void Animator::DeclareParameter(const std::string& name) {
  const int id = StringToHash(name);
  Parameter& p = ParameterSlot(id);
  // The slot may already exist undeclared, made by SetBool or WakeReadersOnBool. Declaring it a
  // second time changes no read, so the version stays and nobody is woken.
  if (!p.declared) {
    ++_boolsVersion;
    readers.WakeAll();
  }
  p.declared = true;
  _anyDeclared = true;
  _names.try_emplace(id, name);
}

bool Animator::HasParameter(int id) const {
  if (id == 0) return false;
  // Until the first declaration every nonzero id is accepted; from then on, undeclared ones read
  // false even if a value was stored earlier.
  if (!_anyDeclared) return true;
  const Parameter* p = FindParameter(id);
  return p && p->declared;
}

void Animator::SetBool(const std::string& name, bool value) {
  const int id = StringToHash(name);
  _names.try_emplace(id, name);
  SetBool(id, value);
}

bool Animator::GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }

void Animator::WakeReadersOnBool(int id) {
  // Makes the slot without declaring it, so a reader can register before the parameter is first
  // set or declared.
  if (id != 0) ParameterSlot(id).wakesReaders = true;
}

void Animator::SetBool(int id, bool value) {
  // An ignored parameter leaves no value, no history entry and no transition behind.
  if (!HasParameter(id)) return;
  Parameter& parameter = ParameterSlot(id);
  bool& slot = parameter.value;
  const bool rose = value && !slot;
  const bool fell = !value && slot;
  // Stored before the readers wake and before a transition plays, because Play reads the bools to
  // choose a sub-state.
  slot = value;
  if (rose || fell) {
    ++_boolsVersion;
    if (parameter.wakesReaders) readers.WakeAll();
  }
  if (recordHistory) Record("SetBool:" + NameOf(id) + (value ? "=true" : "=false"));
  // Transitions fire on a change only: setting true twice plays the target once, though history
  // gets both requests.
  if (!rose && !fell) return;
  const auto& table = rose ? _boolTransitions : _boolFallTransitions;
  auto it = table.find(id);
  if (it == table.end()) return;
  // The first transition whose source fits wins and the rest are not tried. AddBoolTransition
  // keeps the one without a source last, so it serves as the fallback.
  for (const Transition& transition : it->second) {
    if (!transition.from.empty() && !IsCurrentOrSubState(transition.from)) continue;
    Play(transition.state);
    return;
  }
}

bool Animator::IsCurrentOrSubState(const std::string& state) const {
  if (_current == state) return true;
  const State* s = CurrentStateData();
  // Looks one level up only: a sub-state of a sub-state does not count as its grandparent.
  return s && s->parent == state;
}

bool Animator::GetBool(int id) const {
  if (!HasParameter(id)) return false;
  const Parameter* p = FindParameter(id);
  return p && p->value;
}

void Animator::SetFloat(const std::string& name, float value) {
  _floats[name] = value;
  if (recordHistory) Record("SetFloat:" + name);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.f : it->second;
}

void Animator::SetInteger(const std::string& name, int value) {
  _ints[name] = value;
  if (recordHistory) Record("SetInteger:" + name + "=" + std::to_string(value));
}

int Animator::GetInteger(const std::string& name) const {
  auto it = _ints.find(name);
  return it == _ints.end() ? 0 : it->second;
}

void Animator::SetTrigger(const std::string& name) {
  _triggers[name] = true;
  if (recordHistory) Record("SetTrigger:" + name);
}

void Animator::ResetTrigger(const std::string& name) { _triggers[name] = false; }

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = _triggers.find(name);
  return it != _triggers.end() && it->second;
}

const Animator::State* Animator::CurrentStateData() const {
  // A separate flag is needed because null is a valid cached answer: the current name may have no
  // authored data.
  if (!_currentDataKnown) {
    auto it = _states.find(_current);
    _currentData = it == _states.end() ? nullptr : &it->second;
    _currentDataKnown = true;
  }
  return _currentData;
}

Animator::State& Animator::StateNamed(const std::string& state) {
  auto [it, added] = _states.try_emplace(state);
  // The current state may be the one just added, and then have a clip to step.
  if (added) {
    _currentDataKnown = false;
    Wake();
  }
  return it->second;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  info.nameHash = StringToHash(_current);
  if (const State* s = CurrentStateData()) {
    info.length = s->length;
    info.loop = s->loop;
    // The time of a looping state is not wrapped: 3 s into a 2 s loop gives 1.5, one full loop and
    // half of the next. A zero length reads 0 instead of dividing by zero.
    info.normalizedTime = s->length > 0 ? _stateTime / s->length : 0;
  }
  return info;
}

void Animator::ExitCurrent() {
  const State* s = CurrentStateData();
  if (!s || s->behaviours.empty()) return;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  EachBehaviour(*s, [&](StateMachineBehaviour& b) { b.OnStateExit(*this, info, 0); });
}

int Animator::AddLayer(const std::string& name) {
  if (const int existing = GetLayerIndex(name); existing >= 0) return existing;
  _layers.push_back({name, 0, {}});
  // The base layer takes index 0 without being stored, so the size after adding is the new layer's
  // index: the first one added gets 1.
  return static_cast<int>(_layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < _layers.size(); ++i)
    if (_layers[i].name == name) return static_cast<int>(i + 1);
  return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 1 && layer <= static_cast<int>(_layers.size())) _layers[layer - 1].weight = weight;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer == 0) return 1;
  return layer >= 1 && layer <= static_cast<int>(_layers.size()) ? _layers[layer - 1].weight : 0;
}

const std::string& Animator::LayerState(int layer) const {
  static const std::string kNoLayerState;
  if (layer <= 0) return _current;
  return layer <= static_cast<int>(_layers.size()) ? _layers[layer - 1].state : kNoLayerState;
}

void Animator::DeclareFloat(const std::string& name, float defaultValue, bool drivenByCurve) {
  _floatDefaults.insert_or_assign(name, FloatDefault{defaultValue, drivenByCurve});
  // Declaring also overwrites the current value, including one set earlier through SetFloat.
  _floats[name] = defaultValue;
}

bool Animator::IsParameterControlledByCurve(std::string_view name) const {
  auto it = _floatDefaults.find(name);
  return it != _floatDefaults.end() && it->second.drivenByCurve;
}

void Animator::ResetFloatsToDefaults() {
  for (const auto& [name, declared] : _floatDefaults)
    if (!declared.drivenByCurve) _floats[name] = declared.value;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (layer >= 1) {
    // Only the name is kept: playCount, behaviours and the base state stay untouched, and an
    // unknown layer is ignored.
    if (layer <= static_cast<int>(_layers.size())) _layers[layer - 1].state = state;
    if (recordHistory) Record("Play:" + state + "@" + std::to_string(layer));
    return;
  }
  std::string shown = state;
  if (auto it = _states.find(state); it != _states.end()) {
    // One replacement only: the chosen sub-state's own sub-states are not looked at.
    for (const SubState& sub : it->second.subStates) {
      if (!GetBool(sub.parameter)) continue;
      shown = sub.state;
      break;
    }
  }
  lastPlayedState = shown;
  // Tells any walk over behaviours or clip events that led to this call to stop once control
  // returns to it.
  ++playCount;
  Wake();
  if (recordHistory) Record("Play:" + shown);
  // Must come before _current changes, since the exit calls take their state and timing from it.
  ExitCurrent();
  _current = shown;
  _currentDataKnown = false;
  _completed = false;
  const State* s = CurrentStateData();
  _timed = s != nullptr;
  // Starting a 2 s state at 0.5 sets the time to 1 s; clip events before that point are not raised
  // for this play.
  _stateTime = s ? s->length * normalizedTime : 0;
  if (!s || s->behaviours.empty()) return;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  // Comes last, so that a behaviour which plays another state from here finds this one fully set
  // up.
  EachBehaviour(*s, [&](StateMachineBehaviour& b) { b.OnStateEnter(*this, info, 0); });
}

void Animator::SetStateLength(const std::string& state, float seconds, bool loop) {
  State& s = StateNamed(state);
  s.length = seconds;
  s.loop = loop;
}

void Animator::AddBoolTransition(const std::string& parameter, const std::string& state, bool onValue,
                                 const std::string& from) {
  const int id = StringToHash(parameter);
  _names.try_emplace(id, parameter);
  auto& transitions = (onValue ? _boolTransitions : _boolFallTransitions)[id];
  // One transition per source state: a later one replaces it.
  std::erase_if(transitions, [&](const Transition& t) { return t.from == from; });
  // A transition from a named state is tried before one from any state, as the more specific rule.
  auto at = from.empty() ? transitions.end()
                         : std::find_if(transitions.begin(), transitions.end(),
                                        [](const Transition& t) { return t.from.empty(); });
  transitions.insert(at, Transition{state, from});
}

void Animator::AddSubState(const std::string& state, const std::string& parameter,
                           const std::string& subState) {
  const int id = StringToHash(parameter);
  _names.try_emplace(id, parameter);
  StateNamed(state).subStates.push_back({id, subState});
  // Adds the sub-state if it is new. It holds a single parent, so adding it under a second state
  // makes transitions from the first stop matching it.
  StateNamed(subState).parent = state;
}

void Animator::AddClipEvent(const std::string& state, float normalizedTime, AnimationClipEvent clipEvent) {
  StateNamed(state).clipEvents.push_back({std::clamp(normalizedTime, 0.f, 1.f), std::move(clipEvent)});
}

void Animator::RaiseClipEvents(const State& state, float before, float after) {
  // A zero step ends here, so settling a state with Update(0) raises nothing.
  if (state.clipEvents.empty() || state.length <= 0 || after <= before) return;
  // Each loop's events in time order; a listener that plays another state ends the walk.
  const int serial = playCount;
  const auto firstLoop = static_cast<long long>(std::floor(before / state.length));
  // Example: a 2 s loop stepping from 3 to 5 covers loops 1 and 2. An event at 0.25 falls at 2.5,
  // already passed, and at 4.5, which is raised.
  const auto lastLoop = state.loop ? static_cast<long long>(std::floor(after / state.length)) : 0;
  std::vector<const TimedClipEvent*> ordered;
  for (const TimedClipEvent& e : state.clipEvents) ordered.push_back(&e);
  std::stable_sort(ordered.begin(), ordered.end(), [](const TimedClipEvent* a, const TimedClipEvent* b) {
    return a->normalizedTime < b->normalizedTime;
  });
  for (long long loop = std::max(0LL, firstLoop); loop <= lastLoop; ++loop) {
    for (const TimedClipEvent* e : ordered) {
      const float at = (static_cast<float>(loop) + e->normalizedTime) * state.length;
      // Passed in this step: after the time before it, up to and including the time now.
      if (at <= before && !(before == 0 && at == 0)) continue;
      if (at > after) continue;
      ClipEventRaised.Invoke(e->clipEvent);
      if (playCount != serial) return;
    }
  }
}

void Animator::AddBehaviour(const std::string& state, std::shared_ptr<StateMachineBehaviour> behaviour) {
  if (behaviour) StateNamed(state).behaviours.push_back(std::move(behaviour));
}

void Animator::CompleteState() {
  if (_current.empty()) return;
  // Copied because a listener may play another state, which overwrites _current during the call.
  std::string done = _current;
  // Set before the listeners run: if one of them plays a state, Play clears the flag and that must
  // stand.
  _completed = true;
  StateCompleted.Invoke(done);
}

void Animator::Update() {
  Step(engine().time().deltaTime);
  // A state without a clip, or one that has completed, steps no more until a state is played or the
  // current one is given its clip: the frame leaves the animator alone until then.
  if (_completed || !CurrentStateData()) Sleep();
}

void Animator::Update(float deltaTime) {
  if (recordHistory) Record("Update:" + std::to_string(deltaTime));
  Step(deltaTime);
}

void Animator::Step(float deltaTime) {
  const State* s = CurrentStateData();
  if (!s || _completed) return;
  const float before = _stateTime;
  _stateTime += deltaTime * speed;
  if (!s->clipEvents.empty()) {
    const int serial = playCount;
    RaiseClipEvents(*s, before, s->loop ? _stateTime : std::min(_stateTime, s->length));
    // After a Play, s no longer describes the current state; after a CompleteState by a listener,
    // going on would complete it a second time.
    if (playCount != serial || _completed) return;
  }
  if (!s->behaviours.empty()) {
    const int serial = playCount;
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    EachBehaviour(*s, [&](StateMachineBehaviour& b) { b.OnStateUpdate(*this, info, 0); });
    if (playCount != serial) return;
  }
  // Checked last, so an event at the very end of the clip is raised before StateCompleted.
  if (!s->loop && _stateTime >= s->length) CompleteState();
}

}  // namespace engine
