#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/scenes/scene_definition.h"
#include "core/scenes/scene_singleton.h"
#include "engine/event.h"
#include "engine/routine.h"

namespace varnhold {

// The map-change loading view (it lives in the scene "LoadingSimple" and registers itself with the
// scene manager when created).
class ILoadingStreamer : public engine::Component {
 public:
  // Shows the view with a progress source (0 to 1); onDone is raised when it hides again.
  virtual void Show(bool showLogo, std::function<float()> loadingBarProgress) = 0;
  virtual bool IsCanvasActive() const = 0;
  // Raises onDone and hides the view; a routine that ends a frame later.
  virtual engine::Routine Hide() = 0;
  engine::Event<> onDone;
};

class SceneManager : public SceneSingleton<SceneManager> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.3f;
  static constexpr const char* kLoadingLayer = "Loading";

  struct SceneData {
    std::shared_ptr<AsyncSceneOperationWrapper> SceneHandle;  // null for a scene the engine loaded by name
    std::string SceneName;
  };
  using SceneDataPtr = std::shared_ptr<SceneData>;

  // One slot per layer, in collection order; an empty slot records nothing.
  class LayerTable {
   public:
    bool Contains(const std::string& layer) const;
    // Throws std::out_of_range for a layer the collection does not define.
    const SceneDataPtr& operator[](const std::string& layer) const;
    SceneDataPtr& operator[](const std::string& layer);
    std::vector<std::string> Layers() const;
    void Add(const std::string& layer);
    std::size_t size() const { return _slots.size(); }

   private:
    std::vector<std::pair<std::string, SceneDataPtr>> _slots;
  };

  float Progress = 0;
  std::string LoadingText;
  // Set by the local player's teleport to another map so that the map load shows the loading screen;
  // the map load clears it.
  bool PendingLoadingScreen = false;
  std::optional<LayerTable> LoadedScenes;
  engine::Ref<ILoadingStreamer> LoadingStreamer;
  // Raised when the client restarts, before the start-up scene replaces every scene.
  engine::Event<> OnReloadGame;

  void Awake() override;
  void OnDestroy() override;

  engine::Routine Initialize();
  engine::Routine TryInitializeSceneDefinitions();
  engine::Routine LoadOnStartup();
  engine::Routine LoadOnLogin();
  engine::Routine LoadInitialScenes(std::vector<std::string> names);
  engine::Routine LoadInitialScenes(std::vector<SceneDefinition> definitions);
  engine::Routine LoadScenes(std::vector<SceneDefinition> definitions);
  engine::Routine BeginLoadScenes(std::vector<SceneDefinition> definitions);

  SceneDataPtr LoadScene(const std::string& name, bool unloadExistingLayer);
  bool CanLoadScene(const std::string& name, const SceneDefinition*& definition, std::string& layer);
  void UnloadSceneByLayer(const std::string& layer);
  void UnloadSceneByNameOnLayer(const std::string& name, const std::string& layer);
  bool IsSceneLayerLoaded(const std::string& layer) const;
  bool IsSceneLoaded(const std::string& name) const;
  bool IsLoading() const;
  void ShowLoadingScreenStreamer(bool changingMap, bool force);

  void SetText(const std::string& text) { LoadingText = text; }
  void SetDownloadText(const std::string& text) { LoadingText = "Downloading Assets " + text; }
  void SetLoadingText(const std::string& item) { LoadingText = "Loading " + item; }

  float FullLoadedFraction() const;
  float LoadedFraction() const;
  float SameMapLoadedFraction() const;
  void ResetProgress();
  void ResetFullProgress();

  engine::Routine SetActiveScene(std::string name);
  void ReloadGame();
  void Quit();
  bool QuitRequested() const { return _quitRequested; }

  std::shared_ptr<SceneCollectionDefinition> Collection() const;
  const std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<SceneCollectionDefinition>>>&
  CollectionWrapper() const {
    return _sceneCollection;
  }

 private:
  void RecomputeProgress(const std::vector<SceneDataPtr>& started, int toLoad);
  void ReleaseLoadSceneWrapper();
  void ReleaseLoadingScreen();

  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<SceneCollectionDefinition>>> _sceneCollection;
  engine::Event<>::Handler _loadingDone;
  SceneDataPtr _loadingScreen;  // the "LoadingSimple" record until its view is done
  SceneDataPtr _loadScene;      // the "LoadScene" load that BeginLoadScenes starts, released with its layer
  bool _quitRequested = false;
};

}  // namespace varnhold
