/*
 * Builds scenes from registered builders and unloads them again, at once or through queued
 * operations. An asynchronous request stores a finish function in _pending; RunCompletions counts
 * its frames down and completes it, ending in the same Build or Unload that synchronous callers
 * use. The scene list and the active scene belong to the engine and are edited here directly.
 * Unloaded scenes move to _unloaded instead of being freed, so raw Scene pointers stay valid as
 * long as this object lives.
 */
#include "engine/scenes.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine.h"

namespace engine {

// Both hooks capture this, so the destructor must remove them before the object goes.
Scenes::Scenes(Engine& engine) : _engine(engine) {
  _completionHook = _engine.AddFrameHook(Engine::FramePhase::AsyncCompletions, [this] { RunCompletions(); });
  _endOfFrameHook = _engine.AddFrameHook(Engine::FramePhase::EndOfFrame, [this] { ApplyActive(); });
}

Scenes::~Scenes() {
  _engine.RemoveFrameHook(_completionHook);
  _engine.RemoveFrameHook(_endOfFrameHook);
  // Callers may still hold these operations. The replaced finish function captures nothing, so
  // completing one later reports a failure without reaching this object.
  for (auto& p : _pending) {
    p.core->finish = [](detail::AsyncOpCore& c) {
      c.status = OpStatus::Failed;
      c.exception = std::make_exception_ptr(std::runtime_error("The engine shut down"));
    };
  }
}

void Scenes::Register(std::string name, SceneBuilder builder, std::string path, int loadFrames) {
  // Registering a name again replaces builder, path and frame count but leaves the loadable and
  // failing flags as they were.
  Entry& e = _entries[std::move(name)];
  e.builder = std::move(builder);
  e.path = std::move(path);
  // RunCompletions divides by this count, so 0 or a negative number becomes 1.
  e.loadFrames = std::max(1, loadFrames);
}

bool Scenes::IsRegistered(const std::string& name) const { return _entries.count(name) > 0; }

std::string Scenes::Resolve(const std::string& nameOrPath) const {
  if (_entries.count(nameOrPath)) return nameOrPath;
  // A registered name wins over an equal path. If two entries share a path, the first in name
  // order is returned.
  for (const auto& [name, e] : _entries) {
    if (!e.path.empty() && e.path == nameOrPath) return name;
  }
  return {};
}

void Scenes::SetLoadable(const std::string& name, bool loadable) {
  auto it = _entries.find(name);
  if (it != _entries.end()) it->second.loadable = loadable;
}

bool Scenes::CanLoad(const std::string& name) const {
  auto it = _entries.find(name);
  return it != _entries.end() && it->second.loadable;
}

void Scenes::SetFailing(const std::string& name, bool failing) {
  auto it = _entries.find(name);
  if (it != _entries.end()) it->second.failing = failing;
}

Scene* Scenes::Build(const std::string& name, LoadSceneMode mode) {
  auto it = _entries.find(name);
  if (it == _entries.end()) throw std::runtime_error("Scene '" + name + "' is not registered");
  if (!it->second.loadable) throw std::runtime_error("Scene '" + name + "' cannot be loaded yet");
  if (it->second.failing) throw std::runtime_error("Scene '" + name + "' failed to load");
  // The checks above come first, so a refused load leaves the current scenes in place.
  if (mode == LoadSceneMode::Single) UnloadAllButKept();
  Scene& scene = _engine.CreateScene(name, it->second.path);
  // A copy, because a builder that registers its own scene name again would otherwise replace the
  // function while it runs.
  SceneBuilder builder = it->second.builder;
  try {
    if (builder) builder(scene);
  } catch (...) {
    Unload(scene);
    throw;
  }
  // Set before sceneLoaded, so listeners to a single-mode load already find the new scene active.
  if (mode == LoadSceneMode::Single) _engine.SetActiveScene(scene);
  try {
    // A throwing listener is logged and the load still counts as successful.
    sceneLoaded.Invoke(&scene, mode);
  } catch (...) {
    _engine.log().Exception(std::current_exception());
  }
  return &scene;
}

AsyncOp<Scene*> Scenes::LoadAsync(const std::string& name, LoadSceneMode mode, bool activate) {
  (void)activate;  // scenes are built complete; activation needs no separate step here
  auto op = AsyncOp<Scene*>::Make(name);
  auto it = _entries.find(name);
  // An unknown name still gets an operation, due in one frame; Build then throws, so the error
  // arrives through the operation and not from this call.
  int frames = it == _entries.end() ? 1 : it->second.loadFrames;
  // Expires together with this object, which lets the finish function check that this is still
  // valid before using it.
  std::weak_ptr<int> alive = _alive;
  op.Core()->finish = [this, alive, name, mode](detail::AsyncOpCore& core) {
    if (alive.expired()) throw std::runtime_error("The engine shut down");
    Scene* scene = Build(name, mode);
    static_cast<detail::AsyncOpCoreT<Scene*>&>(core).result = scene;
    core.status = OpStatus::Succeeded;
  };
  _pending.push_back({op.Core(), frames, frames});
  return op;
}

Scene* Scenes::Load(const std::string& name, LoadSceneMode mode) {
  try {
    return Build(name, mode);
  } catch (...) {
    _engine.log().Exception(std::current_exception());
    return nullptr;
  }
}

AsyncOp<bool> Scenes::UnloadAsync(const std::string& name) {
  auto op = AsyncOp<bool>::Make(name);
  std::weak_ptr<int> alive = _alive;
  op.Core()->finish = [this, alive, name](detail::AsyncOpCore& core) {
    if (alive.expired()) throw std::runtime_error("The engine shut down");
    // Looked up on completion, not on request, since the scene may have been unloaded in between.
    Scene* scene = GetByName(name);
    if (!scene) throw std::runtime_error("Scene '" + name + "' is not loaded");
    if (!Unload(*scene)) throw std::runtime_error("Scene '" + name + "' cannot be unloaded");
    static_cast<detail::AsyncOpCoreT<bool>&>(core).result = true;
    core.status = OpStatus::Succeeded;
  };
  _pending.push_back({op.Core(), 1, 1});
  return op;
}

bool Scenes::Unload(Scene& scene) {
  auto& list = _engine._scenes;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it == list.end()) return false;
  // The kept scene does not count. With the kept scene and one other, loaded is 1 and the other is
  // refused; with two others it is 2 and either may go.
  int loaded = 0;
  for (const auto& s : list) {
    if (s->name != kKeptSceneName) ++loaded;
  }
  if (loaded <= 1 && scene.name != kKeptSceneName) {
    _engine.log().Error("Cannot unload the last loaded scene '" + scene.name + "'");
    return false;
  }
  scene._loaded = false;
  for (SceneObject* root : scene.RootObjects()) _engine.Destroy(root);
  // Ownership is taken before the erase, so the scene reference stays valid for the checks and the
  // event below.
  std::unique_ptr<Scene> owned = std::move(*it);
  list.erase(it);
  if (_engine._activeScene == &scene) {
    Scene* next = nullptr;
    for (const auto& s : list) {
      if (s->name != kKeptSceneName) {
        next = s.get();
        break;
      }
    }
    _engine._activeScene = next ? next : list.front().get();
  }
  _unloaded.push_back(std::move(owned));
  try {
    sceneUnloaded.Invoke(&scene);
  } catch (...) {
    _engine.log().Exception(std::current_exception());
  }
  return true;
}

void Scenes::UnloadAllButKept() {
  // The scene to come counts as loaded, so the last one may go here.
  auto& list = _engine._scenes;
  // Collected first, because the loop below erases from the list it would otherwise be walking.
  std::vector<Scene*> doomed;
  for (const auto& s : list) {
    if (s->name != kKeptSceneName) doomed.push_back(s.get());
  }
  for (Scene* s : doomed) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == s; });
    s->_loaded = false;
    for (SceneObject* root : s->RootObjects()) _engine.Destroy(root);
    _unloaded.push_back(std::move(*it));
    list.erase(it);
    try {
      sceneUnloaded.Invoke(s);
    } catch (...) {
      _engine.log().Exception(std::current_exception());
    }
  }
  // Without a kept scene the list is now empty, and the next line needs a first element.
  if (list.empty()) _engine.CreateScene(kKeptSceneName);
  _engine._activeScene = list.front().get();
}

Scene* Scenes::GetByName(const std::string& name) const {
  for (const auto& s : _engine._scenes) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

bool Scenes::IsLoaded(const std::string& name) const { return GetByName(name) != nullptr; }

std::vector<Scene*> Scenes::Loaded() const {
  std::vector<Scene*> out;
  for (const auto& s : _engine._scenes) out.push_back(s.get());
  return out;
}

// Only the last request before the end of the frame counts. The name is not checked until then, so
// it may belong to a scene that loads later in the same frame.
void Scenes::SetActive(const std::string& name) { _pendingActive = name; }

Scene* Scenes::Active() const { return _engine._activeScene; }

void Scenes::ApplyActive() {
  if (_pendingActive.empty()) return;
  // Taken out before the lookup, so a name that is not loaded is reported once and not tried again
  // each frame.
  std::string name = std::move(_pendingActive);
  _pendingActive.clear();
  if (Scene* s = GetByName(name)) {
    _engine._activeScene = s;
  } else {
    _engine.log().Error("Cannot make scene '" + name + "' active: it is not loaded");
  }
}

void Scenes::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  Scene* kept = GetByName(kKeptSceneName);
  if (!kept) kept = &_engine.CreateScene(kKeptSceneName);
  if (&root->scene() == kept) return;
  // Ownership passes from the old place to the kept scene's root list; the scene is changed for
  // the whole tree in between.
  std::unique_ptr<SceneObject> owned = root->DetachFromParent();
  if (!owned) return;
  root->SetSceneRecursive(*kept);
  kept->_roots.push_back(std::move(owned));
}

void Scenes::RunCompletions() {
  for (auto& p : _pending) {
    --p.framesLeft;
    // For a load of 4 frames, the first pass leaves 3 and reports (4 - 3) / 4 = 0.25; the fourth
    // reports 1.
    p.core->SetProgress(static_cast<float>(p.frames - std::max(0, p.framesLeft)) /
                        static_cast<float>(p.frames));
  }
  // Completions may start new loads; those wait for the next frame.
  std::vector<std::shared_ptr<detail::AsyncOpCore>> due;
  for (auto& p : _pending) {
    if (p.framesLeft <= 0 || p.core->done) due.push_back(p.core);
  }
  // Removed before any completion runs, because a finish function may add to _pending. Operations
  // already done, such as those waited for, leave the queue here too.
  std::erase_if(_pending, [](const Pending& p) { return p.framesLeft <= 0 || p.core->done; });
  for (auto& core : due) AsyncOpBase::CompleteNow(core);
}

}  // namespace engine
