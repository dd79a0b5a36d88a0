#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "net/session_world.h"

namespace varnhold {

// The session's world over the scene manager and the asset manager. What belongs to managers that are
// not part of this layer (the entity managers, the guide path, the new-player helper, lighting and the
// HUD's fade) is reached through hooks that those managers set; an unset hook is logged when it is
// needed. Registers itself under ISessionWorld while it lives.
class SceneSessionWorld : public engine::Component, public ISessionWorld {
 public:
  struct HookSet {
    std::function<void()> ClearGuidePath;
    std::function<void()> ResetEntityManagers;
    std::function<void()> KillCurrentHelper;
    std::function<engine::Routine()> LoadAfterPlayerDataReceived;
    std::function<std::optional<Guid>()> LocalPlayerServerGuid;
    std::function<void()> SetupCreateCharacterLighting;
    std::function<void()> FadeInSceneFade;
  };

  HookSet Hooks;

  void Awake() override;
  void OnDestroy() override;

  void ShowLoadingScreenForMapChange() override;
  void ClearGuidePath() override;
  void ResetEntityManagers() override;
  void KillCurrentHelper() override;
  engine::Routine LoadAfterPlayerDataReceived() override;
  std::optional<Guid> LocalPlayerServerGuid() const override;
  engine::Routine DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress) override;
  engine::Routine LoadInitialScenes(std::vector<std::string> names) override;
  void SetupCreateCharacterLighting() override;
  bool IsSceneLayerLoaded(const std::string& layer) const override;
  void FadeInSceneFade() override;
  void UnloadSceneByLayer(const std::string& layer) override;
};

}  // namespace varnhold
