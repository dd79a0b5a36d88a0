#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// One loader of the world road that another part of the client provides (zones, quests, pools, the grid,
// the world streamer...). The start-up asks for it by its name in the loading bars' registry
// (LoadingProgress), where its owner's progress stands; an absent one is skipped.
class IStartupLoader {
 public:
  virtual ~IStartupLoader() = default;
  virtual engine::Routine Load() = 0;
};

// What the start-up asks of the player manager once the world's data is loaded.
class IStartupPlayerManager {
 public:
  virtual ~IStartupPlayerManager() = default;
  // Waits for the local player to spawn, loads the remote configuration and the player's map, fades
  // the HUD in.
  virtual engine::Routine LoadAfterPlayerDataReceived() = 0;
};

// The registry of start-up loaders and the player manager's start-up part; lives in "Common".
class StartupServices : public SceneSingleton<StartupServices> {
 public:
  void Register(const std::string& name, std::shared_ptr<IStartupLoader> loader) {
    _loaders[name] = std::move(loader);
  }
  IStartupLoader* Get(const std::string& name) const {
    auto it = _loaders.find(name);
    return it == _loaders.end() ? nullptr : it->second.get();
  }
  std::shared_ptr<IStartupPlayerManager> PlayerManager;
  // Sets whether taps on the ground move the player.
  std::function<void(bool)> AllowMovement;
  bool MovementAllowed = false;

 private:
  std::map<std::string, std::shared_ptr<IStartupLoader>> _loaders;
};

// One of the world's managers (the grid runtime, the map links) on the start-up road: its own load;
// nothing once it is gone.
template <class Manager>
class WorldStartupLoader : public IStartupLoader {
 public:
  explicit WorldStartupLoader(engine::Ref<Manager> manager) : _manager(std::move(manager)) {}
  engine::Routine Load() override { return _manager ? _manager->Load() : Nothing(); }

 private:
  static engine::Routine Nothing() { co_return; }
  engine::Ref<Manager> _manager;
};

// A pool that the start-up fills: its LoadPool.
template <class Pool>
class PoolStartupLoader : public IStartupLoader {
 public:
  explicit PoolStartupLoader(engine::Ref<Pool> pool) : _pool(std::move(pool)) {}
  engine::Routine Load() override { return _pool ? _pool->LoadPool() : Nothing(); }

 private:
  static engine::Routine Nothing() { co_return; }
  engine::Ref<Pool> _pool;
};

}  // namespace varnhold
