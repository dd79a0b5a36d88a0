#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

// The progress figures that loading bars combine. Each loader or pool registers its own under a fixed
// name while it exists; a figure whose owner is gone (or that was never registered) reads 0.
// Main thread only.
struct LoadingProgress {
  static constexpr const char* SceneManager = "SceneManager";
  static constexpr const char* ItemDefinitionManager = "ItemDefinitionManager";
  static constexpr const char* NpcDefinitionManager = "NpcDefinitionManager";
  static constexpr const char* StaticObjectDefinitionManager = "StaticObjectDefinitionManager";
  static constexpr const char* CharacterDataManager = "CharacterDataManager";
  static constexpr const char* PetPool = "PetPool";
  static constexpr const char* EffectsPool = "EffectsPool";
  static constexpr const char* NpcPool = "NpcPool";
  static constexpr const char* PlayerPool = "PlayerPool";
  static constexpr const char* StaticObjectPool = "StaticObjectPool";
  static constexpr const char* GridSystemRuntime = "GridSystemRuntime";
  static constexpr const char* GridSystemRuntimeInit = "GridSystemRuntime.ProgressInit";
  static constexpr const char* AssetManager = "AssetManager";
  static constexpr const char* StreamerManager = "StreamerManager";

  // Replaces an earlier registration under the name.
  static void Register(const std::string& name, engine::Component& owner, std::function<float()> get,
                       std::function<void()> reset);
  static void Unregister(const std::string& name, const engine::Component& owner);
  static float Get(const std::string& name);
  static void Reset(const std::string& name);
};

}  // namespace varnhold
