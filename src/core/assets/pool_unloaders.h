#pragma once

#include <functional>
#include <string>

#include "engine/scene_object.h"

namespace varnhold {

// The pools that hold objects made from bundle templates (the player pool and the two map pools)
// register how they unload, so the asset manager can empty them without knowing their types. A pool
// whose owner is gone is skipped. Main thread only.
struct PoolUnloaders {
  static constexpr const char* PlayerPool = "PlayerPool";
  static constexpr const char* NpcPool = "NpcPool";
  static constexpr const char* StaticObjectPool = "StaticObjectPool";

  static void Register(const std::string& name, engine::Component& owner, std::function<void()> unload);
  static void Unregister(const std::string& name, const engine::Component& owner);
  // Returns whether a live pool was unloaded.
  static bool Unload(const std::string& name);
};

}  // namespace varnhold
