/*
 * Loads and unloads scenes through addressable handles and records in LoadedScenes which scene
 * occupies which layer. The collection must load first: the group loaders wait for it, pick their
 * definitions from it and pass them to LoadScenes, which starts at most one scene per frame and
 * waits until all have ended. Initialize makes the layer slots in which those groups are recorded.
 * A layer's record can be held elsewhere too, so unloading resets the handle inside it and a
 * second holder finds nothing to release. Progress feeds the loading bars through LoadingProgress.
 */
#include "core/scenes/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/assets/addressable_resources.h"
#include "core/scenes/loading_progress.h"
#include "engine/platform/platform.h"
#include "engine/scenes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

// ---- LayerTable --------------------------------------------------------------------------------

bool SceneManager::LayerTable::Contains(const std::string& layer) const {
  return std::any_of(_slots.begin(), _slots.end(), [&](const auto& s) { return s.first == layer; });
}

// Unlike std::map, an unknown layer is an error and not a new slot, so the layer must have gone
// through Add before.
const SceneManager::SceneDataPtr& SceneManager::LayerTable::operator[](const std::string& layer) const {
  for (const auto& s : _slots) {
    if (s.first == layer) return s.second;
  }
  throw std::out_of_range("The scene layer '" + layer + "' is not defined");
}

// The reference holds only until the next Add, which may move the slots.
SceneManager::SceneDataPtr& SceneManager::LayerTable::operator[](const std::string& layer) {
  for (auto& s : _slots) {
    if (s.first == layer) return s.second;
  }
  throw std::out_of_range("The scene layer '" + layer + "' is not defined");
}

std::vector<std::string> SceneManager::LayerTable::Layers() const {
  std::vector<std::string> out;
  for (const auto& s : _slots) out.push_back(s.first);
  return out;
}

void SceneManager::LayerTable::Add(const std::string& layer) {
  if (!Contains(layer)) _slots.emplace_back(layer, nullptr);
}

// ---- lifecycle ---------------------------------------------------------------------------------

void SceneManager::Awake() {
  SceneSingleton<SceneManager>::Awake();
  // A second instance stops here, so it cannot take over the registered one's progress figure.
  if (Instance() != this) return;
  LoadingProgress::Register(
      LoadingProgress::SceneManager, *this, [this] { return Progress; }, [this] { Progress = 0; });
}

void SceneManager::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::SceneManager, *this);
  if (_sceneCollection) {
    _sceneCollection->Release();
    _sceneCollection.reset();
  }
  ReleaseLoadSceneWrapper();
  // Comes before the layers: this record may also sit on the loading layer, and its handle is
  // reset here, so the loop below does not release it twice.
  ReleaseLoadingScreen();
  if (LoadedScenes) {
    for (const auto& layer : LoadedScenes->Layers()) {
      SceneDataPtr& data = (*LoadedScenes)[layer];
      if (data && data->SceneHandle) {
        data->SceneHandle->Release();
        data->SceneHandle.reset();
      }
    }
  }
}

// Callers must be ready for null: no load may have been started, or it gave no asset.
std::shared_ptr<SceneCollectionDefinition> SceneManager::Collection() const {
  return _sceneCollection ? _sceneCollection->Result() : nullptr;
}

// ---- collection ----------------------------------------------------------------------------------

engine::Routine SceneManager::TryInitializeSceneDefinitions() {
  // Initialize and the group loaders all wait on this, so a valid collection is loaded once and
  // shared, while a wrapper that is not valid is replaced by a new load.
  if (_sceneCollection && _sceneCollection->IsValid()) co_return;
  // The wrapper it replaces goes back first, so nothing is left unreleased.
  if (_sceneCollection) _sceneCollection->Release();
  _sceneCollection =
      AddressableResources::LoadAssetAsync<SceneCollectionDefinition>(SceneCollectionDefinition::kAddress);
  auto wait = _sceneCollection->WaitForDone();
  co_yield wait;
}

engine::Routine SceneManager::Initialize() {
  auto load = TryInitializeSceneDefinitions();
  co_yield load;
  // Made before the check, so a failed collection leaves an empty table rather than none.
  LoadedScenes.emplace();
  auto collection = Collection();
  if (!collection) {
    Logger::Instance().LogError("The scene collection could not be loaded");
    co_return;
  }
  for (const auto& d : collection->Scenes) LoadedScenes->Add(d.Layer());
}

// ---- loading groups ------------------------------------------------------------------------------

namespace {

// The group's text at every step, 0 and 1 included, in the formatter's one percentage form.
std::string ScenesText(float progress) { return DotNetFormat("Loading Scenes.. {0:P0}", progress); }

}  // namespace

// Four scenes to load, two of them started at 1.0 and 0.5, give 1.5 / 4 = 0.375; those not yet
// started count as 0. With nothing to load the figure is 1.
void SceneManager::RecomputeProgress(const std::vector<SceneDataPtr>& started, int toLoad) {
  if (toLoad <= 0) {
    Progress = 1;
  } else {
    float sum = 0;
    for (const auto& s : started) {
      // The handle is gone once UnloadSceneByLayer has released the record in the meantime.
      if (s->SceneHandle) sum += s->SceneHandle->Handle().PercentComplete();
    }
    Progress = sum / static_cast<float>(toLoad);
  }
  LoadingText = ScenesText(Progress);
}

engine::Routine SceneManager::LoadScenes(std::vector<SceneDefinition> definitions) {
  Progress = 0;
  LoadingText = ScenesText(Progress);
  // Shared counters, because a load may call back after this routine's frame is gone.
  auto loaded = std::make_shared<int>(0);
  auto failed = std::make_shared<int>(0);
  int toLoad = static_cast<int>(definitions.size());
  std::vector<SceneDataPtr> started;
  engine::Ref<SceneManager> self(this);
  for (const auto& d : definitions) {
    if (engine().scenes().IsLoaded(d.Scene.m_Name)) {
      // Already loaded scenes leave the total: three definitions with one loaded make the wait
      // below end at two results.
      --toLoad;
    } else {
      const std::string layer = d.Layer();
      // The loading layer is left alone, so a loading screen on it stays up while the group loads.
      if (LoadedScenes && LoadedScenes->Contains(layer) && (*LoadedScenes)[layer] && layer != kLoadingLayer) {
        UnloadSceneByLayer(layer);
      }
      auto data = std::make_shared<SceneData>();
      data->SceneName = d.Scene.m_Name;
      data->SceneHandle =
          AddressableResources::LoadSceneAsync(d.Scene.m_Path, engine::LoadSceneMode::Additive, true);
      started.push_back(data);
      // The list above holds the record until the routine ends; the callback gets only a weak
      // pointer, since a strong one could tie record, handle and callback in a ring.
      std::weak_ptr<SceneData> weak = data;
      data->SceneHandle->OnCallback(
          [self, weak, layer, loaded, failed, name = d.Scene.m_Name](auto& wrapper) {
            if (wrapper.State() != AsyncOperationState::Ready) {
              // A scene that cannot load still ends the group, so the loading screen never hangs.
              ++*failed;
              Logger::Instance().LogError("Scene '" + name + "' failed to load");
              wrapper.Release();  // nothing is recorded for it, so nobody else would
              return;
            }
            // Counted before self and the layer are checked, so the wait ends even if the record
            // finds no slot.
            ++*loaded;
            auto data = weak.lock();
            if (self && data && self->LoadedScenes && self->LoadedScenes->Contains(layer)) {
              (*self->LoadedScenes)[layer] = data;
            }
          });
    }
    RecomputeProgress(started, toLoad);
    co_yield engine::NextFrame{};
  }
  // Failures count as ended; an empty or fully loaded group has toLoad 0 and passes straight
  // through.
  while (*loaded + *failed < toLoad) {
    co_yield AsyncWrapperConstants::WaitForSeconds();
    RecomputeProgress(started, toLoad);
  }
  Progress = 1;
  // Only the first definition so marked is made active, even if it was loaded before this group.
  for (const auto& d : definitions) {
    if (d.SetActiveScene) {
      auto activate = SetActiveScene(d.Scene.m_Name);
      co_yield activate;
      break;
    }
  }
}

engine::Routine SceneManager::LoadOnStartup() {
  auto init = TryInitializeSceneDefinitions();
  co_yield init;
  std::vector<SceneDefinition> group;
  // Without a collection the group stays empty, and LoadScenes then ends at once with Progress 1.
  if (auto c = Collection()) {
    for (const auto& d : c->Scenes) {
      if (d.LoadType == SceneLoadType::LoadOnStartup) group.push_back(d);
    }
  }
  auto load = LoadScenes(std::move(group));
  co_yield load;
}

engine::Routine SceneManager::LoadOnLogin() {
  auto init = TryInitializeSceneDefinitions();
  co_yield init;
  std::vector<SceneDefinition> group;
  if (auto c = Collection()) {
    for (const auto& d : c->Scenes) {
      if (d.LoadType == SceneLoadType::LoadOnLogin) group.push_back(d);
    }
  }
  // Unlike the startup group, this one also marks the loading layer when done.
  auto load = LoadInitialScenes(std::move(group));
  co_yield load;
}

engine::Routine SceneManager::LoadInitialScenes(std::vector<std::string> names) {
  auto init = TryInitializeSceneDefinitions();
  co_yield init;
  std::vector<SceneDefinition> group;
  if (auto c = Collection()) {
    for (const auto& d : c->Scenes) {
      // The group follows the collection's order, not that of names; a name the collection lacks
      // is skipped.
      if (std::find(names.begin(), names.end(), d.Scene.m_Name) != names.end()) group.push_back(d);
    }
  }
  auto load = LoadInitialScenes(std::move(group));
  co_yield load;
}

engine::Routine SceneManager::LoadInitialScenes(std::vector<SceneDefinition> definitions) {
  auto load = LoadScenes(std::move(definitions));
  co_yield load;
  if (LoadedScenes && LoadedScenes->Contains(kLoadingLayer)) {
    // This record has no handle, so a later UnloadSceneByLayer of the loading layer unloads
    // LoadGame by name through the engine.
    auto data = std::make_shared<SceneData>();
    data->SceneName = "LoadGame";
    (*LoadedScenes)[kLoadingLayer] = data;
  }
}

// Empties the layers of GameScene and HUD, then opens LoadScene. The definitions passed in are
// only named in the log. It ends one frame after starting that load, without waiting for it to
// finish.
engine::Routine SceneManager::BeginLoadScenes(std::vector<SceneDefinition> definitions) {
  auto init = TryInitializeSceneDefinitions();
  co_yield init;
  std::string names;
  for (const auto& d : definitions) {
    if (!names.empty()) names += ", ";
    names += d.Scene.m_Name;
  }
  Logger::Instance().LogInfo("Loading Scenes: '" + names);
  auto collection = Collection();
  if (!collection) throw SceneCollectionError("Cannot find 'GameScene' in SceneCollectionDefinition");
  UnloadSceneByLayer(collection->GetLayer("GameScene"));
  UnloadSceneByLayer(collection->GetLayer("HUD"));
  const SceneDefinition& loadScene = collection->GetDefinition("LoadScene");
  // An earlier LoadScene goes back first, as overwriting _loadScene would lose its handle
  // unreleased.
  ReleaseLoadSceneWrapper();
  _loadScene = std::make_shared<SceneData>();
  _loadScene->SceneName = loadScene.Scene.m_Name;
  _loadScene->SceneHandle =
      AddressableResources::LoadSceneAsync(loadScene.Scene.m_Path, engine::LoadSceneMode::Additive, true);
  co_yield engine::NextFrame{};
}

void SceneManager::ReleaseLoadSceneWrapper() {
  if (_loadScene && _loadScene->SceneHandle) _loadScene->SceneHandle->Release();
  _loadScene.reset();
}

// ---- single scenes and layers --------------------------------------------------------------------

bool SceneManager::CanLoadScene(const std::string& name, const SceneDefinition*& definition,
                                std::string& layer) {
  auto collection = Collection();
  if (!collection) throw SceneCollectionError("Cannot find '" + name + "' in SceneCollectionDefinition");
  // Points into the collection asset, so it is usable only while that stays loaded.
  definition = &collection->GetDefinition(name);
  layer = collection->GetLayer(name);
  if (!LoadedScenes) return true;
  const SceneDataPtr& current = (*LoadedScenes)[layer];
  // Only the same scene on its layer blocks a load; a different occupant does not.
  return !(current && current->SceneName == name);
}

// Null means the scene already holds its layer. Unlike LoadScenes, which records a scene when it
// is ready, this records it at once, so IsSceneLoaded is true while it still loads.
SceneManager::SceneDataPtr SceneManager::LoadScene(const std::string& name, bool unloadExistingLayer) {
  const SceneDefinition* definition = nullptr;
  std::string layer;
  if (!CanLoadScene(name, definition, layer)) return nullptr;
  if (unloadExistingLayer) UnloadSceneByLayer(layer);
  auto data = std::make_shared<SceneData>();
  data->SceneName = name;
  data->SceneHandle =
      AddressableResources::LoadSceneAsync(definition->Scene.m_Path, engine::LoadSceneMode::Additive, true);
  if (!LoadedScenes) LoadedScenes.emplace();
  LoadedScenes->Add(layer);
  (*LoadedScenes)[layer] = data;
  return data;
}

void SceneManager::UnloadSceneByLayer(const std::string& layer) {
  // Done before the table is looked at, since _loadScene is not recorded in it.
  if (layer == kLoadingLayer) ReleaseLoadSceneWrapper();
  if (!LoadedScenes || !LoadedScenes->Contains(layer)) return;
  SceneDataPtr& data = (*LoadedScenes)[layer];
  if (!data) return;
  // The copy keeps the record alive after its slot is cleared; clearing first means the layer
  // already reads empty while the release runs.
  SceneDataPtr record = data;
  data.reset();
  if (record->SceneHandle) {
    record->SceneHandle->Release();
    record->SceneHandle.reset();  // released once, whoever else holds the record
  } else if (engine().scenes().IsLoaded(record->SceneName)) {
    engine().scenes().UnloadAsync(record->SceneName);
  }
}

void SceneManager::UnloadSceneByNameOnLayer(const std::string& name, const std::string& layer) {
  if (!LoadedScenes || !LoadedScenes->Contains(layer)) return;
  const SceneDataPtr& data = (*LoadedScenes)[layer];
  // Leaves the layer alone if another scene has taken it since.
  if (data && data->SceneName == name) UnloadSceneByLayer(layer);
}

bool SceneManager::IsSceneLayerLoaded(const std::string& layer) const {
  return LoadedScenes && LoadedScenes->Contains(layer) && (*LoadedScenes)[layer] != nullptr;
}

// Looks at the layer records only, so a LoadScene opened by BeginLoadScenes does not count here,
// though IsLoading sees it once loaded.
bool SceneManager::IsSceneLoaded(const std::string& name) const {
  if (!LoadedScenes) return false;
  for (const auto& layer : LoadedScenes->Layers()) {
    const SceneDataPtr& data = (*LoadedScenes)[layer];
    if (data && data->SceneName == name) return true;
  }
  return false;
}

bool SceneManager::IsLoading() const {
  engine::Scenes& scenes = engine().scenes();
  // The LoadingSimple scene alone is not enough: its view must also be showing.
  if (scenes.IsLoaded("LoadingSimple") && LoadingStreamer && LoadingStreamer->IsCanvasActive()) return true;
  return scenes.IsLoaded("LoadGame") || scenes.IsLoaded("LoadScene");
}

void SceneManager::ShowLoadingScreenStreamer(bool changingMap, bool force) {
  if (IsLoading() && !force) return;
  auto collection = Collection();
  if (!collection) {
    Logger::Instance().LogError("Cannot find 'LoadingSimple' in SceneCollectionDefinition");
    return;
  }
  const SceneDefinition& definition = collection->GetDefinition("LoadingSimple");
  // A forced second screen replaces the first; the first's handle goes back.
  ReleaseLoadingScreen();
  auto data = std::make_shared<SceneData>();
  data->SceneName = "LoadingSimple";
  data->SceneHandle =
      AddressableResources::LoadSceneAsync(definition.Scene.m_Path, engine::LoadSceneMode::Additive, true);
  if (!LoadedScenes) LoadedScenes.emplace();
  LoadedScenes->Add(kLoadingLayer);
  (*LoadedScenes)[kLoadingLayer] = data;
  // Held here too: a group may replace the record on the layer while the view is up, and its handle must
  // still go back when the view is done.
  _loadingScreen = data;
  engine::Ref<SceneManager> self(this);
  std::weak_ptr<SceneData> weak = data;
  data->SceneHandle->OnCallback([self, weak, changingMap](auto& wrapper) {
    if (wrapper.State() != AsyncOperationState::Ready || !self) return;
    ILoadingStreamer* streamer = self->LoadingStreamer.get();
    if (!streamer) {
      Logger::Instance().LogError("The loading screen did not register its loading view");
      return;
    }
    // One handler at a time; it detaches itself, so the view's event holds nothing back.
    self->_loadingDone = engine::Event<>::Handler([self, weak, streamerRef = self->LoadingStreamer]() {
      if (!self) return;
      // streamerRef is the view the handler was added to; LoadingStreamer may be a different one
      // by now.
      if (auto* s = streamerRef.get()) s->onDone.RemoveListener(self->_loadingDone);
      if (self->LoadedScenes && self->LoadedScenes->Contains(kLoadingLayer))
        (*self->LoadedScenes)[kLoadingLayer].reset();
      auto data = weak.lock();
      if (data && data->SceneHandle) {
        // Resetting the handle in the shared record as well keeps ReleaseLoadingScreen from
        // releasing it again.
        data->SceneHandle->Release();
        data->SceneHandle.reset();
      }
      // A forced newer screen may be stored here by now, and it must stay.
      if (self->_loadingScreen == data) self->_loadingScreen.reset();
    });
    streamer->onDone.AddListener(self->_loadingDone);
    SceneManager* manager = self.get();
    // A map change shows the pools, the grid and the streamer; on the same map only the streamer
    // counts. Both lambdas test self before they use the raw manager pointer.
    if (changingMap) {
      streamer->Show(false, [manager, self] { return self ? manager->LoadedFraction() : 0.f; });
    } else {
      streamer->Show(false, [manager, self] { return self ? manager->SameMapLoadedFraction() : 0.f; });
    }
  });
}

void SceneManager::ReleaseLoadingScreen() {
  if (_loadingScreen && _loadingScreen->SceneHandle) {
    _loadingScreen->SceneHandle->Release();
    _loadingScreen->SceneHandle.reset();
  }
  _loadingScreen.reset();
}

// ---- fractions -----------------------------------------------------------------------------------

namespace {
using Share = LoadingProgress::Share;
// The weights add up to 2.1, not 1, and Fraction divides by that: a 0.3 share is about 14 percent
// of the bar, a 0.05 share about 2.4.
constexpr Share kFull[] = {
    {LoadingProgress::SceneManager, 0.3f},          {LoadingProgress::ItemDefinitionManager, 0.05f},
    {LoadingProgress::NpcDefinitionManager, 0.05f}, {LoadingProgress::StaticObjectDefinitionManager, 0.05f},
    {LoadingProgress::CharacterDataManager, 0.05f}, {LoadingProgress::PetPool, 0.05f},
    {LoadingProgress::EffectsPool, 0.05f},          {LoadingProgress::NpcPool, 0.3f},
    {LoadingProgress::PlayerPool, 0.05f},           {LoadingProgress::StaticObjectPool, 0.3f},
    {LoadingProgress::GridSystemRuntime, 0.2f},     {LoadingProgress::GridSystemRuntimeInit, 0.05f},
    {LoadingProgress::AssetManager, 0.3f},          {LoadingProgress::StreamerManager, 0.3f},
};
// These weights add up to 1.1: with both pools done and the rest at 0, the bar stands at 0.6 /
// 1.1, about 0.55.
constexpr Share kMap[] = {
    {LoadingProgress::NpcPool, 0.3f},
    {LoadingProgress::StaticObjectPool, 0.3f},
    {LoadingProgress::GridSystemRuntime, 0.2f},
    {LoadingProgress::StreamerManager, 0.3f},
};
// What a map load or reconnect starts again from zero.
constexpr const char* kMapFigures[] = {LoadingProgress::NpcPool, LoadingProgress::StaticObjectPool,
                                       LoadingProgress::GridSystemRuntime, LoadingProgress::StreamerManager};
// And what a full restart of the loading adds to that.
constexpr const char* kStartFigures[] = {LoadingProgress::ItemDefinitionManager,
                                         LoadingProgress::NpcDefinitionManager,
                                         LoadingProgress::StaticObjectDefinitionManager,
                                         LoadingProgress::CharacterDataManager,
                                         LoadingProgress::PetPool,
                                         LoadingProgress::EffectsPool,
                                         LoadingProgress::PlayerPool,
                                         LoadingProgress::AssetManager,
                                         LoadingProgress::GridSystemRuntimeInit};
}  // namespace

float SceneManager::FullLoadedFraction() const { return LoadingProgress::Fraction(kFull); }

float SceneManager::LoadedFraction() const { return LoadingProgress::Fraction(kMap); }

float SceneManager::SameMapLoadedFraction() const {
  return LoadingProgress::Get(LoadingProgress::StreamerManager);
}

void SceneManager::ResetProgress() {
  for (const char* name : kMapFigures) LoadingProgress::Reset(name);
}

// SceneManager is the one figure of kFull not reset here; LoadScenes sets it to 0 itself.
void SceneManager::ResetFullProgress() {
  for (const char* name : kStartFigures) LoadingProgress::Reset(name);
  ResetProgress();
}

// ---- active scene, restart, quit -----------------------------------------------------------------

engine::Routine SceneManager::SetActiveScene(std::string name) {
  // Past this wait only the routine's own copy of name is used, and no member.
  co_yield engine::EndOfFrame{};
  engine::Engine::Current().scenes().SetActive(name);
}

void SceneManager::ReloadGame() {
  // A throwing listener is logged and does not stop the reload.
  try {
    OnReloadGame.Invoke();
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
  }
  engine().scenes().Load("LoadGame", engine::LoadSceneMode::Single);
}

void SceneManager::Quit() {
  // Set first, so code that runs within the platform's Quit already sees it.
  _quitRequested = true;
  engine().platform().Quit();
}

}  // namespace varnhold
