#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include "core/services/inetwork_entity.h"
#include "engine/engine.h"
#include "engine/math_types.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "shared/util/guid.h"

namespace varnhold {

// What the character actions ask of the managers around them. Each is implemented by a scene component
// that registers itself in the engine's singleton slot of its interface while it lives.
template <class T>
T* RegisteredService() {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  return e->singletons().GetKept<T>();
}

// Spawned entities by server id: the players, NPCs and static entities of the spawn managers.
class IEntityDirectory {
 public:
  virtual ~IEntityDirectory() = default;
  static IEntityDirectory* Instance() { return RegisteredService<IEntityDirectory>(); }

  virtual INetworkEntity* GetPlayerData(const Guid& serverId) const = 0;
  virtual INetworkEntity* GetNpc(const Guid& serverId) const = 0;
  virtual INetworkEntity* GetEntity(const Guid& serverId) const = 0;
};

// The local player's change of map (the player manager).
class ILocalPlayerMapLoader {
 public:
  virtual ~ILocalPlayerMapLoader() = default;
  static ILocalPlayerMapLoader* Instance() { return RegisteredService<ILocalPlayerMapLoader>(); }

  // Loads the map around worldPosition; onLoading runs once the map is in.
  virtual engine::Routine LoadMap(engine::Vector3 worldPosition, std::int32_t mapId, std::int32_t configId,
                                  bool fadeIn, std::function<void()> onLoading) = 0;
};

// The world object the player has tapped (the input manager).
class ITargetSelection {
 public:
  virtual ~ITargetSelection() = default;
  static ITargetSelection* Instance() { return RegisteredService<ITargetSelection>(); }
  // Drops the selection when it is that object (or any selection of nothing, for null).
  virtual void RemoveSpecificTarget(engine::SceneObject* target) = 0;
};

}  // namespace varnhold
