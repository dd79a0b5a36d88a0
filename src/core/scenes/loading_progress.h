#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {
class Engine;
}

namespace varnhold {

// The progress figures that the loading bars combine, one registry per running client (its engine).
// Every loader, pool and manager that reports loading progress joins it under a fixed name while it
// exists; the bars and their resets read nothing else. A figure whose owner is gone (or that never
// joined) reads 0, and the owner's entry leaves with it. The start-up asks for its loaders by these
// names too. Main thread only.
class LoadingProgress {
 public:
  static constexpr const char* SceneManager = "SceneManager";
  static constexpr const char* AssetManager = "AssetManager";
  static constexpr const char* SoundManager = "SoundManager";
  static constexpr const char* ItemDefinitionManager = "ItemDefinitionManager";
  static constexpr const char* NpcDefinitionManager = "NpcDefinitionManager";
  static constexpr const char* StaticObjectDefinitionManager = "StaticObjectDefinitionManager";
  static constexpr const char* CharacterDataManager = "CharacterDataManager";
  static constexpr const char* HintManager = "HintManager";
  static constexpr const char* WeaponTypeDefinitionManager = "WeaponTypeDefinitionManager";
  static constexpr const char* CalculatorTypeDefinitionManager = "CalculatorTypeDefinitionManager";
  static constexpr const char* StatusEffectDefinitionManager = "StatusEffectDefinitionManager";
  static constexpr const char* MobGroupManager = "MobGroupManager";
  static constexpr const char* LanguageManager = "LanguageManager";
  static constexpr const char* PvpSkullDefinitionManager = "PvpSkullDefinitionManager";
  static constexpr const char* EntityIconManager = "EntityIconManager";
  static constexpr const char* Zones = "Zones";
  static constexpr const char* QuestDefinitions = "QuestDefinitions";
  static constexpr const char* QuestChains = "QuestChains";
  static constexpr const char* QuestControllers = "QuestControllers";
  static constexpr const char* News = "News";
  static constexpr const char* TaskQuests = "TaskQuests";
  static constexpr const char* MapLinks = "MapLinks";
  static constexpr const char* Cinematics = "Cinematics";
  static constexpr const char* PetPool = "PetPool";
  static constexpr const char* MountPool = "MountPool";
  static constexpr const char* EffectsPool = "EffectsPool";
  static constexpr const char* PlayerPool = "PlayerPool";
  static constexpr const char* ItemObjectPool = "ItemObjectPool";
  // The map pools of NPCs and static objects.
  static constexpr const char* NpcPool = "NpcPool";
  static constexpr const char* StaticObjectPool = "StaticObjectPool";
  // The grid runtime's map data, and its initialisation apart.
  static constexpr const char* GridSystemRuntime = "GridSystemRuntime";
  static constexpr const char* GridSystemRuntimeInit = "GridSystemRuntime.ProgressInit";
  // The world streamer.
  static constexpr const char* StreamerManager = "StreamerManager";

  // Joins the registry of the owner's engine; replaces an earlier registration under the name.
  static void Register(const std::string& name, engine::Component& owner, std::function<float()> get,
                       std::function<void()> reset);
  // The usual figure: a progress field of the owner, which a reset zeroes.
  static void Register(const std::string& name, engine::Component& owner, float& progress);
  // Only the owner's own registration goes.
  static void Unregister(const std::string& name, const engine::Component& owner);

  // Of the current engine's registry.
  static float Get(const std::string& name);
  static void Reset(const std::string& name);
  static bool IsRegistered(const std::string& name);

  // One figure's part in a loading bar.
  struct Share {
    const char* Name;
    float Weight;
  };
  // The sum of weight times figure over the shares, divided by the sum of their weights.
  static float Fraction(std::span<const Share> shares);

 private:
  struct Figure {
    engine::Ref<engine::Component> owner;
    std::function<float()> get;
    std::function<void()> reset;
  };

  static LoadingProgress* Current();
  static LoadingProgress& Of(engine::Engine& engine);
  // The live figure under the name; an entry whose owner has gone is dropped on the way.
  const Figure* Find(const std::string& name);

  std::map<std::string, Figure> _figures;
};

}  // namespace varnhold
