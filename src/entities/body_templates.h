#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/asset_system.h"
#include "entities/statics/world_object_actions.h"

namespace varnhold {

// The body templates of the content pack: scene-object builders that the pack's prefab entries name.
// Each carries the parts that the pools switch while a body sleeps (name canvas, billboard, animator,
// renderers, collider, rigid body, particles); the controllers of the entities join them as they are
// built.
struct BodyTemplates {
  static constexpr const char* PlayerBody = "PlayerBody";
  static constexpr const char* EnemyBody = "EnemyBody";
  // An enemy that shoots: its launch point fires the pack's reed arrow.
  static constexpr const char* RangedEnemyBody = "RangedEnemyBody";
  static constexpr std::int32_t RangedEnemyAmmoItemId = 126;
  // The flying body of an ammunition item.
  static constexpr const char* ProjectileBody = "ProjectileBody";
  // Townsfolk without a service: quest givers, passers-by.
  static constexpr const char* VillagerBody = "VillagerBody";
  static constexpr const char* MerchantBody = "MerchantBody";
  static constexpr const char* BankerBody = "BankerBody";
  static constexpr const char* GemArtisanBody = "GemArtisanBody";
  static constexpr const char* MarketplaceClerkBody = "MarketplaceClerkBody";
  static constexpr const char* EnhancerBody = "EnhancerBody";
  static constexpr const char* ResourceNodeBody = "ResourceNodeBody";
  static constexpr const char* TreeBody = "TreeBody";
  static constexpr const char* FishingSpotBody = "FishingSpotBody";
  static constexpr const char* OreSeamBody = "OreSeamBody";
  static constexpr const char* GatherPlantBody = "GatherPlantBody";
  static constexpr const char* BenefitBody = "BenefitBody";
  static constexpr const char* RecipeStationBody = "RecipeStationBody";
  static constexpr const char* EntranceBody = "EntranceBody";
  static constexpr const char* HomePortalBody = "HomePortalBody";
  static constexpr const char* RiftPortalBody = "RiftPortalBody";
  // A zone the local player walks into: a trigger sphere on the local player's layer.
  static constexpr const char* TriggerBody = "TriggerBody";
  static constexpr const char* LabelBody = "LabelBody";
  static constexpr const char* MountBody = "MountBody";
  static constexpr const char* PetBody = "PetBody";
  static constexpr const char* LevelUpEffect = "LevelUpEffect";
  // A loot chest with the light ray of its best item's rarity.
  static constexpr const char* LootChestBody = "LootChestBody";

  // The layer of the bodies a tap can target that are no players (NPCs, static objects, chests).
  static constexpr const char* WorldObjectLayer = "WorldObject";

  // What the modules above the entities add to a body's name plate (the HUD's view), once per body made.
  using NamePlateDecorator = std::function<void(engine::SceneObject& body, engine::SceneObject& plate)>;

  // Registers every builder under its name (idempotent); with a decorator, each body's name plate gets it.
  static void Register(engine::AssetSystem& assets, NamePlateDecorator decorateNamePlate = {});
  // A player body and a mount body made in place, for scenes that set riders up by hand.
  static engine::SceneObject& MakePlayerBody(engine::Scene& scene, engine::Transform* parent);
  // The loot chest with its ray, for compositions that add the chest's inventory.
  static engine::SceneObject& MakeLootChestBody(engine::Scene& scene, engine::Transform* parent);
  static engine::SceneObject& MakeMountBody(engine::Scene& scene, engine::Transform* parent);
  // A townsperson without its controller, for the modules above that add theirs (the givers of quests
  // and tasks); the action entries name the controller's operations.
  static engine::SceneObject& MakeTownspersonBody(engine::Scene& scene, engine::Transform* parent,
                                                  const std::string& name,
                                                  std::vector<WorldObjectActions::ActionEntry> actions);
  // The level-up burst as a template in hand, for the effects pool's configuration.
  static std::shared_ptr<engine::PrefabAsset> LevelUpEffectTemplate();
};

}  // namespace varnhold
