#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/async_op.h"
#include "engine/event.h"
#include "engine/scene_object.h"

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

// Authored content is code: a scene builder fills a fresh scene; a prefab builder makes one object tree
// under a parent (or at the root of the scene) and returns its root.
using SceneBuilder = std::function<void(Scene&)>;
using PrefabBuilder = std::function<SceneObject&(Scene&, Transform* parent)>;

// The scene registry: named scenes whose contents are builders, loaded additively or in single mode.
// Main thread only.
class Scenes {
 public:
  // The name of the scene that holds objects kept across single-mode loads.
  static constexpr const char* kKeptSceneName = "DontDestroyOnLoad";

  explicit Scenes(Engine& engine);
  ~Scenes();
  Scenes(const Scenes&) = delete;
  Scenes& operator=(const Scenes&) = delete;

  // loadFrames: frames an asynchronous load takes (at least 1).
  void Register(std::string name, SceneBuilder builder, std::string path = {}, int loadFrames = 1);
  bool IsRegistered(const std::string& name) const;
  // The registered name for a name or a path, empty when neither is known.
  std::string Resolve(const std::string& nameOrPath) const;
  // "Can this scene be loaded yet": registered and not held back (a scene held back stands for content
  // the installed package does not have yet).
  void SetLoadable(const std::string& name, bool loadable);
  bool CanLoad(const std::string& name) const;
  // Test control: the scene's loads fail.
  void SetFailing(const std::string& name, bool failing);

  // Completes in a later frame's async-completion step, or at once through WaitForCompletion. An
  // unknown or held-back scene fails. Single mode unloads every loaded scene but the kept one first.
  AsyncOp<Scene*> LoadAsync(const std::string& name, LoadSceneMode mode, bool activate = true);
  // Synchronous: the scene is there when this returns (null on failure, logged).
  Scene* Load(const std::string& name, LoadSceneMode mode);
  // Unloads in the next async-completion step; fails when the scene is not loaded.
  AsyncOp<bool> UnloadAsync(const std::string& name);
  // At once: the scene's objects are destroyed at the end of the frame. Refuses the last loaded scene.
  bool Unload(Scene& scene);

  Scene* GetByName(const std::string& name) const;
  bool IsLoaded(const std::string& name) const;
  std::vector<Scene*> Loaded() const;

  // The active scene changes at the end of the frame.
  void SetActive(const std::string& name);
  Scene* Active() const;

  // Moves a root object (or the root of its tree) to the kept scene.
  void KeepAcrossLoads(SceneObject& object);

  // After the new scene's objects got Awake and OnEnable.
  Event<Scene*, LoadSceneMode> sceneLoaded;
  Event<Scene*> sceneUnloaded;

 private:
  struct Entry {
    SceneBuilder builder;
    std::string path;
    int loadFrames = 1;
    bool loadable = true;
    bool failing = false;
  };
  struct Pending {
    std::shared_ptr<detail::AsyncOpCore> core;
    int framesLeft = 1;
    int frames = 1;
  };
  Scene* Build(const std::string& name, LoadSceneMode mode);
  void UnloadAllButKept();
  void RunCompletions();
  void ApplyActive();

  Engine& _engine;
  std::map<std::string, Entry> _entries;
  std::vector<Pending> _pending;
  std::vector<std::unique_ptr<Scene>> _unloaded;  // kept so that pointers handed out stay valid
  std::string _pendingActive;
  int _completionHook = 0;
  int _endOfFrameHook = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace engine
