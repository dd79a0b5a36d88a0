#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/audio/audio.h"
#include "engine/engine_time.h"
#include "engine/fx/floating_text.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/device_profile.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_object.h"
#include "engine/singleton_slots.h"
#include "engine/thread_pool.h"
#include "engine/thread_timer.h"
#include "engine/ui/ui_system.h"

namespace engine {

class HttpClient;
class Scenes;
class AssetSystem;
class Sprites;
class DataAssetRegistry;

struct EngineOptions {
  float frameSeconds = 1.f / 60;  // real time per frame on the manual clock
  bool realClock = false;         // the app: frames take the time they really take
  bool realTimers = false;        // worker-thread timers count real time
  int poolThreads = 4;
  // Stored settings are kept in memory only when empty.
  std::filesystem::path persistentDataPath;
  std::string prefsFileName = "settings.json";
  // What the device reports: platform, memory, screen, quality levels, the rating outcome.
  DeviceProfile device;
};

// Owns every registry of the platform layer. The newest engine is the current one until it goes; each
// test makes its own. Main thread only, apart from what says otherwise.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Throws std::logic_error without an engine.
  static Engine& Current();
  // Callable from any thread.
  static Engine* TryCurrent();

  const EngineOptions& options() const { return _options; }
  Time& time() { return _time; }
  const Time& time() const { return _time; }
  // Changes whenever a component is added to any object of this engine: a search for a component that
  // found nothing holds while it stays the same (and, below an object, while ParentingVersion does).
  std::uint64_t componentsAdded() const { return _nextOrder; }
  Clock& clock() { return *_clock; }
  Log& log() { return _log; }
  KeyValueStore& prefs() { return *_prefs; }
  SingletonSlots& singletons() { return _singletons; }
  ThreadPool& pool() { return *_pool; }
  TimerService& timers() { return *_timers; }
  std::shared_ptr<TimerService> timerService() const { return _timers; }
  RoutineScheduler& routines() { return *_routines; }
  UiSystem& ui() { return *_ui; }
  Input& input() { return _ui->input(); }
  GestureHost& gestures() { return _ui->gestures(); }
  Tweens& tweens() { return *_tweens; }
  FloatingText& floatingText() { return *_floatingText; }
  // The HTTP(S) client, made on first use; its completions arrive in the async-completion step.
  HttpClient& http();
  // The scene registry, the asset system (content packs, handles), sprite services and data-asset classes.
  Scenes& scenes() { return *_sceneRegistry; }
  AssetSystem& assets() { return *_assets; }
  Sprites& sprites() { return *_sprites; }
  DataAssetRegistry& dataAssets() { return *_dataAssets; }
  Platform& platform() { return *_platform; }
  Render& render() { return *_render; }
  Audio& audio() { return *_audio; }
  const std::filesystem::path& persistentDataPath() const { return _options.persistentDataPath; }

  // Scenes: one exists from the start and is active.
  Scene& activeScene() { return *_activeScene; }
  void SetActiveScene(Scene& scene) { _activeScene = &scene; }
  Scene& CreateScene(std::string name, std::string path = {});
  Scene* FindScene(const std::string& name) const;
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

  // One frame: Start for new components, physics steps (FixedUpdate, then physics waits), Update (the
  // dispatcher drains there), the pointer and gestures, routines, tweens, async completions, LateUpdate,
  // end-of-frame waits, and the deferred destroys.
  void Frame();
  void RunFrames(int frames);
  // Runs frames until pred holds (tested before each frame); false when maxFrames ran without it.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);
  // A stall: real time passes without a frame.
  void AdvanceRealTime(double seconds);
  bool InFrame() const { return _inFrame; }

  enum class FramePhase { PhysicsStep, Tweens, AsyncCompletions, EndOfFrame };
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  void Destroy(Object* object);
  void DestroyImmediate(Object* object);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Scenes;
  struct Hook {
    int id;
    FramePhase phase;
    // Shared, so that a pass can hold a hook that removes itself or another one while it runs.
    std::shared_ptr<const std::function<void()>> run;
  };

  // The frame's phases: components not started yet, then per physics step, per frame and after the
  // frame's updates. Each list holds, in registration order, the components that take part in the phase
  // and are active and enabled now (started ones only, past the start list); it follows every change of
  // those (enabling, activation of the object or a parent, reparenting, destruction, the start) as it
  // happens, so a pass sees the change at once.
  enum PhaseIndex { kStartList, kFixedList, kUpdateList, kLateList, kPhaseLists };
  struct PhaseEntry {
    std::uint64_t order;
    Component* component;  // null: left the list during a pass, removed once no pass runs
    // Kept in its place while the component sleeps, so that waking it is a flag and not an insertion.
    bool asleep = false;
  };
  struct PhaseList {
    std::vector<PhaseEntry> entries;
    std::size_t holes = 0;
    // Counts insertions before the end and compactions: a running pass finds its place again by order.
    std::uint64_t shifts = 0;
  };

  void Register(Component& component);
  // Puts the component in the lists it belongs in now and takes it out of the others.
  void SyncPhases(Component& component);
  void UnlistComponent(Component& component);
  void ListIn(PhaseList& list, Component& component);
  void UnlistFrom(PhaseList& list, Component& component);
  void CompactPhaseLists();
  // Marks the component's entries in the per-frame lists asleep or awake.
  void MarkAsleep(Component& component, bool asleep);
  template <class F>
  void RunPhase(PhaseIndex phase, F f);
  // A failing hook is logged on the exception channel and the frame goes on.
  template <class F>
  void Guard(F&& f) {
    try {
      f();
    } catch (...) {
      _log.Exception(std::current_exception());
    }
  }
  void RunHooks(FramePhase phase);
  void RunDestroys();
  void DestroyNow(Object* object);
  void DestroyObjectTree(SceneObject& object);
  void DestroyComponent(Component& component);

  EngineOptions _options;
  Log _log;
  Log* _previousLog = nullptr;
  Engine* _previous = nullptr;
  std::unique_ptr<Clock> _clock;
  Time _time;
  double _lastFrameReal = 0;
  double _physicsAccumulator = 0;
  std::unique_ptr<KeyValueStore> _prefs;
  SingletonSlots _singletons;
  std::unique_ptr<ThreadPool> _pool;
  std::shared_ptr<TimerService> _timers;
  std::unique_ptr<RoutineScheduler> _routines;
  std::unique_ptr<UiSystem> _ui;
  std::unique_ptr<Tweens> _tweens;
  std::unique_ptr<FloatingText> _floatingText;
  std::unique_ptr<HttpClient> _http;
  std::unique_ptr<DataAssetRegistry> _dataAssets;
  std::unique_ptr<Sprites> _sprites;
  std::unique_ptr<Scenes> _sceneRegistry;
  std::unique_ptr<AssetSystem> _assets;
  std::unique_ptr<Platform> _platform;
  std::unique_ptr<Render> _render;
  std::unique_ptr<Audio> _audio;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _activeScene = nullptr;
  std::array<PhaseList, kPhaseLists> _phaseLists;
  std::uint64_t _nextOrder = 1;
  int _phasePasses = 0;
  std::vector<Ref<Object>> _pendingDestroy;
  // The roots of the trees being torn down. An OnDisable or OnDestroy that destroys an object of such a
  // tree at once leaves it to that teardown, which still walks the object.
  std::vector<const SceneObject*> _treesTornDown;
  std::vector<Hook> _hooks;
  // The hooks of the running pass; kept from frame to frame so that a pass allocates nothing.
  std::vector<std::shared_ptr<const std::function<void()>>> _hookPass;
  int _hookPassDepth = 0;
  int _nextHookId = 1;
  bool _inFrame = false;
  bool _shuttingDown = false;
};

}  // namespace engine
