/*
 * Passes the session's requests on to the scene manager, the asset manager or a hook. Awake
 * publishes the component under ISessionWorld and OnDestroy withdraws it. Managers are looked up
 * at each call, so no pointer to one is kept here. When the manager or hook is missing, plain
 * actions log or do nothing, queries answer false or empty, and the routines throw
 * std::logic_error.
 */
#include "ui/maps/scene_session_world.h"

#include <stdexcept>

#include "core/assets/asset_manager.h"
#include "core/scenes/scene_manager.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// The text in what completes the warning, so callers pass a phrase ending in "with": an unset
// ClearGuidePath logs "Nothing to clear the guide path with".
void Run(const std::function<void()>& hook, const char* what) {
  if (hook) {
    hook();
  } else {
    Logger::Instance().LogWarn(std::string("Nothing to ") + what);
  }
}

}  // namespace

void SceneSessionWorld::Awake() {
  engine().singletons().Set(typeid(ISessionWorld), engine::Ref<engine::Component>(this));
}

void SceneSessionWorld::OnDestroy() {
  // Withdraws only its own registration; if another instance has registered since, that one stays.
  if (engine().singletons().Get(typeid(ISessionWorld)).get() == this) {
    engine().singletons().Set(typeid(ISessionWorld), {});
  }
}

void SceneSessionWorld::ShowLoadingScreenForMapChange() {
  SceneManager* scenes = SceneManager::Instance();
  if (!scenes) {
    Logger::Instance().LogError("No scene manager to show the loading screen");
    return;
  }
  scenes->ShowLoadingScreenStreamer(true, false);
  scenes->ResetProgress();
}

void SceneSessionWorld::ClearGuidePath() { Run(Hooks.ClearGuidePath, "clear the guide path with"); }
void SceneSessionWorld::ResetEntityManagers() { Run(Hooks.ResetEntityManagers, "reset the entity managers with"); }
void SceneSessionWorld::KillCurrentHelper() { Run(Hooks.KillCurrentHelper, "end the helper's step with"); }

engine::Routine SceneSessionWorld::LoadAfterPlayerDataReceived() {
  if (!Hooks.LoadAfterPlayerDataReceived) throw std::logic_error("No player manager to load the player");
  // Held in a local, so the routine lives in this coroutine's frame while it is awaited.
  auto load = Hooks.LoadAfterPlayerDataReceived();
  co_yield load;
}

std::optional<Guid> SceneSessionWorld::LocalPlayerServerGuid() const {
  // An unset hook reads the same as a hook that finds no guid.
  return Hooks.LocalPlayerServerGuid ? Hooks.LocalPlayerServerGuid() : std::nullopt;
}

engine::Routine SceneSessionWorld::DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress) {
  AssetManager* assets = AssetManager::Instance();
  if (!assets) throw std::logic_error("No asset manager to download with");
  auto download = assets->DownloadBundles(std::move(keys), showDownloadProgress);
  co_yield download;
}

engine::Routine SceneSessionWorld::LoadInitialScenes(std::vector<std::string> names) {
  SceneManager* scenes = SceneManager::Instance();
  if (!scenes) throw std::logic_error("No scene manager to load scenes with");
  auto load = scenes->LoadInitialScenes(std::move(names));
  co_yield load;
}

void SceneSessionWorld::SetupCreateCharacterLighting() {
  Run(Hooks.SetupCreateCharacterLighting, "set the lighting up with");
}

bool SceneSessionWorld::IsSceneLayerLoaded(const std::string& layer) const {
  SceneManager* scenes = SceneManager::Instance();
  // Without a scene manager no layer counts as loaded.
  return scenes && scenes->IsSceneLayerLoaded(layer);
}

void SceneSessionWorld::FadeInSceneFade() { Run(Hooks.FadeInSceneFade, "fade the scene in with"); }

void SceneSessionWorld::UnloadSceneByLayer(const std::string& layer) {
  if (SceneManager* scenes = SceneManager::Instance()) scenes->UnloadSceneByLayer(layer);
}

}  // namespace varnhold
