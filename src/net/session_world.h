#pragma once

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "shared/util/guid.h"

namespace varnhold {

// What the session asks of the world when a connection is lost and comes back: the entity managers, the
// guide path, the new-player helper and the scene loads. The game's world layer registers itself under
// this interface (engine singleton slot typeid(ISessionWorld)); without one, the session only logs what
// it could not do.
class ISessionWorld {
 public:
  virtual ~ISessionWorld() = default;

  static ISessionWorld* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<ISessionWorld>();
  }

  // The loading screen for a map change (not forced) with the loading progress reset.
  virtual void ShowLoadingScreenForMapChange() = 0;
  virtual void ClearGuidePath() = 0;
  // The player, NPC, static-entity and chest managers remove their entities.
  virtual void ResetEntityManagers() = 0;
  // Ends the new-player helper's current step.
  virtual void KillCurrentHelper() = 0;
  // The player manager's map load and local-player spawn once the player data has arrived.
  virtual engine::Routine LoadAfterPlayerDataReceived() = 0;
  // The local player's server id once the local player exists.
  virtual std::optional<Guid> LocalPlayerServerGuid() const = 0;

  // Character creation's loads.
  virtual engine::Routine DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress) = 0;
  virtual engine::Routine LoadInitialScenes(std::vector<std::string> names) = 0;
  // Fog and sky without a sky material, white ambient, no immediate switch; then the shadow settings.
  virtual void SetupCreateCharacterLighting() = 0;
  virtual bool IsSceneLayerLoaded(const std::string& layer) const = 0;
  virtual void FadeInSceneFade() = 0;
  virtual void UnloadSceneByLayer(const std::string& layer) = 0;
};

}  // namespace varnhold
