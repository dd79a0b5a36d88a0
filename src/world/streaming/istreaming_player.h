#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace varnhold {

// What the world streamer and the map change ask of the player manager, which registers itself under this
// interface.
class IStreamingPlayer {
 public:
  virtual ~IStreamingPlayer() = default;

  static IStreamingPlayer* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IStreamingPlayer>();
  }

  // False from the start of a map change until the player stands at the new position: the streamers
  // queue and start nothing meanwhile.
  virtual bool LocalPositionSet() const = 0;
  virtual void SetLocalPositionSet(bool value) = 0;
  // The transform that moves for the local player (its mount while mounted, else its body); null
  // before the local player exists.
  virtual engine::Transform* LocalPlayerActiveTransform() const = 0;
  // Places the local player through its character-actions controller; false when it has none.
  virtual bool SetLocalPlayerMapPosition(engine::Vector3 position, std::int32_t mapId) = 0;
  // Spawns the announced local player's body once; later calls find it spawned.
  virtual void SpawnLocalPlayer() = 0;
  // The local player's body at its tile's world position on the loaded ground.
  virtual void FixLocalPlayerHeight() = 0;
};

}  // namespace varnhold
