/*
 * Builds the engine's services, drives them one frame at a time and tears scene objects down.
 * Register gives each component a rising order number, SyncPhases keeps it in the phase lists that
 * fit its state, and RunPhase walks a list in that order. Destroy only queues an object;
 * RunDestroys does the work at the end of Frame and in the destructor. Components may come and go
 * during a pass, so a leaving one turns into a null hole that is removed once no pass runs.
 */
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/asset_system.h"
#include "engine/data_asset.h"
#include "engine/http_client.h"
#include "engine/physics/physics.h"
#include "engine/scenes.h"
#include "engine/sprite.h"

namespace engine {

namespace {
std::atomic<Engine*> g_current{nullptr};
}

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
  // This engine becomes current before its services are built, so anything they look up through
  // Current() finds it. The destructor needs the replaced one to put it back.
  _previous = g_current.exchange(this, std::memory_order_acq_rel);
  _previousLog = SetCurrentLog(&_log);
  if (_options.realClock) {
    _clock = std::make_unique<RealClock>();
  } else {
    _clock = std::make_unique<ManualClock>();
  }
  _lastFrameReal = _clock->Now();
  _time.realtimeSinceStartup = _lastFrameReal;
  if (_options.persistentDataPath.empty()) {
    _prefs = std::make_unique<KeyValueStore>();
  } else {
    _prefs = std::make_unique<KeyValueStore>(_options.persistentDataPath / _options.prefsFileName, _log);
  }
  // A count of zero or less still gives one worker.
  _pool = std::make_unique<ThreadPool>(std::max(1, _options.poolThreads), &_log);
  _timers = _options.realTimers ? MakeRealTimerService(*_pool) : MakeManualTimerService();
  _routines = std::make_unique<RoutineScheduler>(_time, _log);
  _platform = std::make_unique<Platform>(_options.device);
  if (!_options.persistentDataPath.empty()) {
    _platform->protectedStorage = ProtectedStorage(_options.persistentDataPath / "protected");
  }
  _render = std::make_unique<Render>(_options.device);
  _audio = std::make_unique<Audio>(_time, _log);
  _ui = std::make_unique<UiSystem>();
  _tweens = std::make_unique<Tweens>();
  _floatingText = std::make_unique<FloatingText>();
  _activeScene = &CreateScene("Main");
  _dataAssets = std::make_unique<DataAssetRegistry>();
  _sprites = std::make_unique<Sprites>();
  _sceneRegistry = std::make_unique<Scenes>(*this);
  _assets = std::make_unique<AssetSystem>(*this);
}

Engine::~Engine() {
  _shuttingDown = true;
  // As on quitting: every object is disabled and destroyed, so components release what they hold.
  for (auto& scene : _scenes) {
    // This only queues the roots; the teardown itself waits for RunDestroys below.
    for (SceneObject* root : scene->RootObjects()) Destroy(root);
  }
  RunDestroys();
  // Whatever gets queued for destruction while the asset system goes is taken by the second
  // RunDestroys.
  _assets.reset();
  RunDestroys();
  _routines->StopEverything();
  // Real timers were built on the pool, so they stop before it does.
  _timers->Shutdown();
  _pool->Shutdown();
  // After the pool: asset downloads wait on their transfers from pool threads.
  _http.reset();
  _scenes.clear();
  _sceneRegistry.reset();
  for (auto& list : _phaseLists) list.entries.clear();
  _routines.reset();
  _singletons.Clear();
  Engine* self = this;
  // The previous engine comes back only if this one is still current; a newer engine that took
  // over stays in place.
  g_current.compare_exchange_strong(self, _previous, std::memory_order_acq_rel);
  SetCurrentLog(_previous ? _previousLog : nullptr);
}

HttpClient& Engine::http() {
  if (!_http) _http = std::make_unique<HttpClient>(*this);
  return *_http;
}

Engine& Engine::Current() {
  Engine* e = g_current.load(std::memory_order_acquire);
  if (!e) throw std::logic_error("No engine exists");
  return *e;
}

Engine* Engine::TryCurrent() { return g_current.load(std::memory_order_acquire); }

Scene& Engine::CreateScene(std::string name, std::string path) {
  _scenes.push_back(std::make_unique<Scene>(*this, std::move(name), std::move(path)));
  return *_scenes.back();
}

// Names need not be unique: the first match in the list wins, and null means there is none.
Scene* Engine::FindScene(const std::string& name) const {
  for (const auto& s : _scenes) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  return activeScene().CreateObject(std::move(name), parent);
}

// Orders start at 1 and are not reused, so an order identifies one component in every list, and
// RunPhase can use 0 for "nothing called yet".
void Engine::Register(Component& component) {
  component._order = _nextOrder++;
  SyncPhases(component);
}

namespace {
constexpr std::uint8_t kFrameCalls = detail::kFixedPhase | detail::kUpdatePhase | detail::kLatePhase;
}  // namespace

void Engine::SyncPhases(Component& c) {
  // Every change of what the lists follow comes through here.
  c.OnActivityOrPlacementChanged();
  std::uint8_t wanted = 0;
  const SceneObject* o = c._object;
  if (o && c._enabled && !c.IsDestroyed() && !c.IsDestroyPending() && o->_activeInHierarchy &&
      !o->_destroyPendingInHierarchy) {
    // The per-frame lists hold started components only, so that a pass calls each entry without asking.
    wanted = c._started ? c._phases & kFrameCalls : c._phases & detail::kStartPhase;
  }
  // Bit i stands for list i. A component that moves from the start list (1) to the update list (4)
  // gives 1 ^ 4 = 5, so the loop below touches just those two lists.
  const std::uint8_t change = wanted ^ c._listed;
  if (!change) return;
  // Coming back into the frame (enabled, activated) wakes a sleeping component; moving on from the start
  // list to the per-frame ones does not.
  if (wanted && !c._listed) c._asleep = false;
  for (int i = 0; i < kPhaseLists; ++i) {
    const auto bit = static_cast<std::uint8_t>(1u << i);
    if (!(change & bit)) continue;
    if (wanted & bit) {
      ListIn(_phaseLists[static_cast<std::size_t>(i)], c);
    } else {
      UnlistFrom(_phaseLists[static_cast<std::size_t>(i)], c);
    }
  }
  c._listed = wanted;
}

void Engine::UnlistComponent(Component& c) {
  for (int i = 0; i < kPhaseLists; ++i) {
    if (c._listed & (1u << i)) UnlistFrom(_phaseLists[static_cast<std::size_t>(i)], c);
  }
  c._listed = 0;
}

namespace {
// Binary search, which needs entries in ascending order. Holes keep their order number, so they
// don't disturb it.
template <class Entries>
auto FirstAtOrAfter(Entries& entries, std::uint64_t order) {
  return std::lower_bound(entries.begin(), entries.end(), order,
                          [](const auto& e, std::uint64_t o) { return e.order < o; });
}
}  // namespace

void Engine::ListIn(PhaseList& list, Component& c) {
  auto& entries = list.entries;
  // Sleep skips the per-frame calls only: Start still comes.
  const bool asleep = c._asleep && &list != &_phaseLists[kStartList];
  if (entries.empty() || entries.back().order < c._order) {
    // Appending moves no earlier entry, so a running pass keeps its index and shifts stays as it
    // is.
    entries.push_back({c._order, &c, asleep});
    return;
  }
  auto it = FirstAtOrAfter(entries, c._order);
  // SyncPhases calls this only for a list the component is not in, so an equal order is the hole
  // it left earlier. Refilling it moves nothing.
  if (it != entries.end() && it->order == c._order) {
    it->component = &c;
    it->asleep = asleep;
    --list.holes;
    return;
  }
  entries.insert(it, {c._order, &c, asleep});
  ++list.shifts;
}

// The hint remembers where the entry was last found. Insertions and compactions can move it, so it
// counts only if that slot still holds this component; otherwise a search finds the entry and
// renews the hint.
void Engine::MarkAsleep(Component& c, bool asleep) {
  for (int i = kFixedList; i < kPhaseLists; ++i) {
    if (!(c._listed & (1u << i))) continue;
    auto& entries = _phaseLists[static_cast<std::size_t>(i)].entries;
    std::uint32_t& hint = c._entryHints[i - kFixedList];
    if (hint < entries.size() && entries[hint].component == &c) {
      entries[hint].asleep = asleep;
      continue;
    }
    auto it = FirstAtOrAfter(entries, c._order);
    if (it == entries.end() || it->order != c._order || it->component != &c) continue;
    it->asleep = asleep;
    hint = static_cast<std::uint32_t>(it - entries.begin());
  }
}

void Engine::UnlistFrom(PhaseList& list, Component& c) {
  auto it = FirstAtOrAfter(list.entries, c._order);
  if (it == list.entries.end() || it->order != c._order) return;
  // The slot stays, because erasing it would shift the entries under a pass that walks by index.
  it->component = nullptr;
  ++list.holes;
  // Many leaving at once outside a frame (a scene unloaded) should not leave the lists mostly holes.
  if (_phasePasses == 0 && list.holes > 256 && list.holes * 2 > list.entries.size()) {
    // Both limits must be passed: 300 holes among 500 entries are cleared out here, 300 among 700
    // wait for the end of the frame.
    std::erase_if(list.entries, [](const PhaseEntry& e) { return !e.component; });
    list.holes = 0;
    ++list.shifts;
  }
}

void Engine::CompactPhaseLists() {
  // A frame run from inside a component's callback gets here while the outer pass is still
  // walking; the holes then wait for the outer frame.
  if (_phasePasses > 0) return;
  for (auto& list : _phaseLists) {
    if (!list.holes) continue;
    std::erase_if(list.entries, [](const PhaseEntry& e) { return !e.component; });
    list.holes = 0;
    ++list.shifts;
  }
}

template <class F>
void Engine::RunPhase(PhaseIndex phase, F f) {
  PhaseList& list = _phaseLists[phase];
  // Components added meanwhile wait for the next frame.
  const std::uint64_t end = _nextOrder;
  ++_phasePasses;
  std::uint64_t shifts = list.shifts;
  std::uint64_t last = 0;
  std::size_t i = 0;
  for (;;) {
    // Example: order 7 at index 4 was just called, so i is 5. Inserting order 3 ahead of it moves
    // 7 to index 5, and it would be called twice; searching for order 8 gives index 6 instead.
    if (list.shifts != shifts) {
      shifts = list.shifts;
      i = static_cast<std::size_t>(FirstAtOrAfter(list.entries, last + 1) - list.entries.begin());
    }
    if (i >= list.entries.size()) break;
    // Copied, since the callback may add entries and so reallocate the vector.
    const PhaseEntry entry = list.entries[i++];
    if (entry.order >= end) break;
    last = entry.order;
    if (entry.component && !entry.asleep) Guard([&] { f(*entry.component); });
  }
  --_phasePasses;
}

void Engine::Frame() {
  _inFrame = true;
  if (!_options.realClock) _clock->Advance(_options.frameSeconds);
  const double now = _clock->Now();
  const double unscaled = std::max(0.0, now - _lastFrameReal);
  _lastFrameReal = now;
  _time.unscaledDeltaTime = static_cast<float>(unscaled);
  // The cap comes before the scale: a 0.5 s frame with the default maximum of 1/3 and a timeScale
  // of 2 gives about 0.67, while unscaledDeltaTime stays 0.5.
  _time.deltaTime = std::min(static_cast<float>(unscaled), _time.maximumDeltaTime) * _time.timeScale;
  _time.time += _time.deltaTime;
  _render->SetShaderTime(_time.time);
  _time.unscaledTime = static_cast<float>(now);
  _time.realtimeSinceStartup = now;
  ++_time.frameCount;

  RunPhase(kStartList, [this](Component& c) {
    if (c._started) return;
    // Set before Start runs, so the component is already in its per-frame lists and takes part in
    // this frame's later passes. A Start that throws is logged and not tried again.
    c._started = true;
    SyncPhases(c);
    c.Start();
  });

  if (_time.fixedDeltaTime > 0) {
    _physicsAccumulator += _time.deltaTime;
    // With steps of 0.02 and frames of 1/60, the first frame runs no step, and the second reaches
    // 0.033, runs one and keeps 0.013. Time left after 100 steps also stays for the next frame.
    for (int steps = 0; _physicsAccumulator >= _time.fixedDeltaTime && steps < 100; ++steps) {
      _physicsAccumulator -= _time.fixedDeltaTime;
      RunPhase(kFixedList, [](Component& c) { c.FixedUpdate(); });
      Guard([this] { Physics::StepTriggers(*this); });
      RunHooks(FramePhase::PhysicsStep);
      _routines->ResumePhysicsStep();
    }
  }

  RunPhase(kUpdateList, [](Component& c) { c.Update(); });
  Guard([&] { _ui->LayoutCanvases(); });
  Guard([&] { _ui->DispatchPointer(); });
  Guard([&] { _ui->gestures().Dispatch(); });
  _routines->ResumeFrame();
  Guard([&] { _tweens->Update(_time.deltaTime, _time.unscaledDeltaTime); });
  Guard([&] { _floatingText->Update(_time.deltaTime, _time.frameCount); });
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::AsyncCompletions);
  RunPhase(kLateList, [](Component& c) { c.LateUpdate(); });
  // What is drawn, and what the next frame's taps meet, is laid out as this frame left it.
  Guard([&] { _ui->LayoutCanvases(); });
  Guard([&] { _render->UpdateCullingGroups(); });
  Guard([&] { _render->RenderCameras(); });
  _routines->ResumeEndOfFrame();
  RunHooks(FramePhase::EndOfFrame);
  // Comes after rendering and the end-of-frame waits, so objects queued during the frame last
  // until here. The compaction that follows also clears the holes they leave.
  RunDestroys();
  CompactPhaseLists();
  _ui->EndFrame();
  _inFrame = false;
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    Frame();
  }
  // Tested once more, so a condition met by the last frame counts; with maxFrames at 0 this is the
  // only test.
  return pred();
}

void Engine::AdvanceRealTime(double seconds) {
  if (seconds <= 0) return;
  // The next Frame measures this as part of its real time, so a 5 s stall shows in full in
  // unscaledDeltaTime but is capped in deltaTime.
  _clock->Advance(seconds);
  _time.realtimeSinceStartup = _clock->Now();
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  int id = _nextHookId++;
  _hooks.push_back({id, phase, std::make_shared<const std::function<void()>>(std::move(hook))});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
  // Hooks added or removed by a hook take effect at the next pass. A hook that runs a frame itself gets a
  // pass of its own.
  std::vector<std::shared_ptr<const std::function<void()>>> nested;
  // A nested pass needs its own vector: sharing _hookPass would add to and clear the one the outer
  // loop is walking.
  auto& run = _hookPassDepth == 0 ? _hookPass : nested;
  for (const auto& h : _hooks) {
    if (h.phase == phase) run.push_back(h.run);
  }
  ++_hookPassDepth;
  for (const auto& f : run) {
    try {
      (*f)();
    } catch (...) {
      _log.Exception(std::current_exception());
    }
  }
  --_hookPassDepth;
  // Lets go of hooks removed during the pass but keeps the vector's storage.
  run.clear();
}

void Engine::Destroy(Object* object) {
  if (!object || object->IsDestroyed() || object->_destroyPending) return;
  object->_destroyPending = true;
  // Held as a Ref, so an object destroyed at once in the meantime is skipped when the queue is
  // run.
  _pendingDestroy.emplace_back(object);
  // Nothing on its way out gets further frame calls.
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    so->RefreshHierarchyState();
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    SyncPhases(*c);
  }
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || object->IsDestroyed()) return;
  DestroyNow(object);
}

void Engine::RunDestroys() {
  // Callbacks may queue more objects; those form the next batch, and the loop ends only when none
  // are left.
  while (!_pendingDestroy.empty()) {
    auto batch = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    for (auto& ref : batch) {
      if (Object* o = ref.get()) DestroyNow(o);
    }
  }
}

void Engine::DestroyNow(Object* object) {
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    DestroyObjectTree(*so);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponent(*c);
  } else {
    object->MarkDestroyed();
  }
}

void Engine::DestroyComponent(Component& c) {
  if (c.IsDestroyed()) return;
  c._destroyPending = true;
  SyncPhases(c);
  _routines->StopAll(&c);
  if (c._enableDelivered) {
    c._enableDelivered = false;
    Guard([&] { c.OnDisable(); });
  }
  if (c._awoken) Guard([&] { c.OnDestroy(); });
  // OnDisable or OnDestroy may have started new routines.
  _routines->StopAll(&c);
  c.MarkDestroyed();
  auto& list = c._object->_components;
  auto it = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Taken out of the list first, so the component's destructor runs when the list no longer has
    // it. The reference c is dead after this block.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
  }
}

// Works in passes over the whole tree: every OnDisable comes before the first OnDestroy, and
// nothing is marked destroyed until both are done, so callbacks can still reach their neighbours.
void Engine::DestroyObjectTree(SceneObject& root) {
  if (root.IsDestroyed()) return;
  // Checks the ancestors too, as the object may lie anywhere inside a tree already being torn
  // down.
  for (const SceneObject* o = &root; o; o = o->_parent) {
    if (std::find(_treesTornDown.begin(), _treesTornDown.end(), o) != _treesTornDown.end()) return;
  }
  _treesTornDown.push_back(&root);
  struct Done {
    std::vector<const SceneObject*>& roots;
    ~Done() { roots.pop_back(); }
  } done{_treesTornDown};
  std::vector<SceneObject*> tree;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    // Pushed in reverse so that the first child is popped first, which puts parents before
    // children and siblings in order.
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
  }
  // Refs, because a callback may destroy another component of the tree at once; the later passes
  // skip it.
  std::vector<Ref<Component>> components;
  for (SceneObject* o : tree) {
    o->_destroyPending = true;
    for (auto& c : o->_components) components.emplace_back(c.get());
  }
  root.RefreshHierarchyState();
  for (auto& ref : components) {
    Component* c = ref.get();
    if (!c) continue;
    _routines->StopAll(c);
    if (c->_enableDelivered) {
      c->_enableDelivered = false;
      Guard([&] { c->OnDisable(); });
    }
  }
  for (auto& ref : components) {
    Component* c = ref.get();
    if (c && c->_awoken) Guard([&] { c->OnDestroy(); });
  }
  for (auto& ref : components) {
    if (Component* c = ref.get()) {
      _routines->StopAll(c);
      c->MarkDestroyed();
    }
  }
  for (SceneObject* o : tree) o->MarkDestroyed();
  // Declared last, so the tree is freed on return before its root leaves _treesTornDown.
  std::unique_ptr<SceneObject> owned = root.DetachFromParent();
}

void Destroy(Object* object) {
  if (!object) return;
  if (Engine* e = Engine::TryCurrent()) {
    e->Destroy(object);
  } else {
    DestroyImmediate(object);
  }
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  if (Engine* e = Engine::TryCurrent()) e->DestroyImmediate(object);
}

}  // namespace engine
