#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// One loader of the world road that another part of the client provides (zones, quests, pools, the grid,
// the world streamer...). The start-up asks for it by name; an absent one is skipped and counts 0 on the
// loading bar.
class IStartupLoader {
 public:
  virtual ~IStartupLoader() = default;
  virtual float Progress() const = 0;
  // The map-loading part of the grid runtime reports its initialisation apart.
  virtual float ProgressInit() const { return Progress(); }
  virtual engine::Routine Load() = 0;
};

// Names the start-up asks for.
struct StartupLoaderNames {
  static constexpr const char* Zones = "Zones";
  static constexpr const char* QuestDefinitions = "QuestDefinitions";
  static constexpr const char* QuestChains = "QuestChains";
  static constexpr const char* QuestControllers = "QuestControllers";
  static constexpr const char* News = "News";
  static constexpr const char* TaskQuests = "TaskQuests";
  static constexpr const char* MapLinks = "MapLinks";
  static constexpr const char* GridRuntime = "GridRuntime";
  static constexpr const char* PetPool = "PetPool";
  static constexpr const char* MountPool = "MountPool";
  static constexpr const char* EffectsPool = "EffectsPool";
  static constexpr const char* PlayerPool = "PlayerPool";
  static constexpr const char* ItemObjectPool = "ItemObjectPool";
  static constexpr const char* WorldStreamer = "WorldStreamer";
  static constexpr const char* NpcMapPool = "NpcMapPool";
  static constexpr const char* StaticObjectMapPool = "StaticObjectMapPool";
  static constexpr const char* Cinematics = "Cinematics";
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

// A loader that reads one data asset: its text on the loading screen while it runs, its tables built
// by the given function.
class DataAssetStartupLoader : public IStartupLoader, public DefinitionLoader {
 public:
  DataAssetStartupLoader(engine::Ref<engine::Object> owner, std::string address, std::string loadingText,
                         std::function<void(engine::DataAsset&)> build = {})
      : _owner(std::move(owner)),
        _address(std::move(address)),
        _text(std::move(loadingText)),
        _build(std::move(build)) {}
  float Progress() const override { return DefinitionLoader::Progress; }
  engine::Routine Load() override;

 private:
  engine::Ref<engine::Object> _owner;
  std::string _address;
  std::string _text;
  std::function<void(engine::DataAsset&)> _build;
};

// One of the world's managers (the grid runtime, the map links) on the start-up road: its own load and
// progress; nothing once it is gone.
template <class Manager>
class WorldStartupLoader : public IStartupLoader {
 public:
  explicit WorldStartupLoader(engine::Ref<Manager> manager) : _manager(std::move(manager)) {}
  float Progress() const override { return _manager ? _manager->Progress : 0.f; }
  float ProgressInit() const override {
    if constexpr (requires(const Manager& m) { m.ProgressInit; }) {
      return _manager ? _manager->ProgressInit : 0.f;
    } else {
      return Progress();
    }
  }
  engine::Routine Load() override { return _manager ? _manager->Load() : Nothing(); }

 private:
  static engine::Routine Nothing() { co_return; }
  engine::Ref<Manager> _manager;
};

// A pool that the start-up fills: its LoadPool, its loading progress.
template <class Pool>
class PoolStartupLoader : public IStartupLoader {
 public:
  explicit PoolStartupLoader(engine::Ref<Pool> pool) : _pool(std::move(pool)) {}
  float Progress() const override { return _pool ? _pool->Progress : 0.f; }
  engine::Routine Load() override { return _pool ? _pool->LoadPool() : Nothing(); }

 private:
  static engine::Routine Nothing() { co_return; }
  engine::Ref<Pool> _pool;
};

}  // namespace varnhold
