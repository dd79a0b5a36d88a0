#include "entities/body_templates.h"

#include <functional>
#include <vector>

#include "core/services/network_entity_component.h"
#include "engine/anim/animator.h"
#include "engine/box_collider.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/dissolve.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/players/mount_controller.h"
#include "entities/players/player_pet_controller.h"
#include "entities/characters/riding_rig.h"
#include "entities/appearance/bone_scales.h"
#include "engine/physics/cloth.h"
#include "entities/bodies/projectile.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/players/player_actions_controller.h"
#include "entities/statics/static_entity_controller.h"
#include "entities/statics/static_entity_kinds.h"
#include "entities/statics/trigger_entity_controller.h"
#include "entities/statics/work_entity_controllers.h"
#include "entities/statics/world_object_actions.h"
#include "ui/framework/hud_manager.h"
#include "world/render/rarity_ray_effect.h"

namespace varnhold {

namespace {

using Builder = std::function<engine::SceneObject&(engine::Scene&, engine::Transform*)>;

engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name) {
  return parent.scene().CreateObject(name, &parent);
}

engine::SceneObject& Mesh(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& mesh = Child(parent, name);
  mesh.AddComponent<engine::Renderer>();
  return mesh;
}

// The fade of a body; it collects the body's renderers each time it fades, so parts added later count.
engine::SceneObject& Fading(engine::SceneObject& body) {
  body.AddComponent<Dissolve>();
  return body;
}

// The name and health shown above a body: a world-space canvas that faces the camera.
engine::SceneObject& NamePlate(engine::SceneObject& body, float height) {
  engine::SceneObject& plate = Child(body, "NamePlate");
  plate.transform().SetLocalPosition({0, height, 0});
  plate.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
  plate.AddComponent<UiFaceCamera>();
  engine::SceneObject& name = Child(plate, "Name");
  name.AddComponent<engine::Label>();
  return plate;
}

// The action row's entries of a body: operations of the body's own components by name. A body with
// actions is a world object: a tap's ray finds it on that layer.
void AddActions(engine::SceneObject& body, std::vector<WorldObjectActions::ActionEntry> entries) {
  body.AddComponent<WorldObjectActions>().Entries = std::move(entries);
  if (body.tag == "Player") return;  // a player's body keeps its player layer
  if (const int layer = body.scene().engine().render().LayerNameToNumber(BodyTemplates::WorldObjectLayer);
      layer >= 0)
    body.layer = layer;
}

// A character: animated, hit by taps and projectiles through its collider, moved by its path.
engine::SceneObject& Character(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                               float height) {
  engine::SceneObject& body = scene.CreateObject(name, parent);
  body.AddComponent<NetworkEntityComponent>();
  body.AddComponent<engine::Animator>();
  auto& collider = body.AddComponent<engine::SphereCollider>();
  collider.SetRadius(0.5f);
  collider.SetCenter({0, height / 2, 0});
  auto& rigidbody = body.AddComponent<engine::Rigidbody>();
  rigidbody.isKinematic = true;
  Mesh(body, "Mesh");
  Mesh(body, "Quad");  // the blob shadow
  NamePlate(body, height + 0.3f);
  // Before the controllers, which look for the body's fade when they are made.
  return Fading(body);
}

// Where a character's shots leave, at hand height; the ranged attack's clip event fires it.
void AddLaunchPoint(engine::SceneObject& body, IProjectileFirer& firer, float height) {
  engine::SceneObject& point = Child(body, "ProjectileEmitter");
  point.transform().SetLocalPosition({0.3f, height, 0.3f});
  point.AddComponent<ProjectileEmitter>()._projectileFirer = engine::Ref<IProjectileFirer>(&firer);
}

// The attack clips of a character: the combat state loops while the body fights and goes back to idle when
// the fight ends; a ranged clip raises the shot at its release moment.
void AddAttackClips(engine::Animator& animator, const std::string& rangedState,
                    const std::string& rangedWhile, float loopSeconds, float release) {
  animator.AddBoolTransition("Combat", "Combat");
  animator.AddBoolTransition("Combat", "Idle", false, "Combat");
  animator.SetStateLength("Combat", loopSeconds, true);
  if (rangedState.empty()) return;
  if (!rangedWhile.empty()) animator.AddSubState("Combat", rangedWhile, rangedState);
  animator.SetStateLength(rangedState, loopSeconds, true);
  animator.AddClipEvent(rangedState, release, {"Fire", 0, 0, ""});
}

engine::Transform* FindBone(engine::SceneObject& under, const std::string& name) {
  if (under.name == name) return &under.transform();
  for (engine::SceneObject* child : under.children())
    if (engine::Transform* found = FindBone(*child, name)) return found;
  return nullptr;
}

// The rider rig of a player body: the riding layer, the sequence clips that call the rider at their start
// and end, and the cloak bones put back after a ride.
void AddRiderRig(engine::SceneObject& body, engine::SceneObject& skeleton) {
  auto& animator = *body.GetComponent<engine::Animator>();
  animator.AddLayer("Mounted");
  for (const char* curve : {"IKLeftFoot", "IKRightFoot", "IKLeftHand", "IKRightHand"})
    animator.DeclareFloat(curve, 0, true);
  animator.DeclareFloat(SimpleRider::WalkSpeedParameter, 1);
  animator.DeclareFloat(SimpleRider::RunSpeedParameter, 1);
  animator.AddBoolTransition("Mount", "MountStart");
  animator.SetStateLength("MountStart", 0.6f);
  animator.AddBehaviour("MountStart", std::make_shared<AnimatorBehaviourMessage>("Start_Mounting", "End_Mounting"));
  animator.AddBoolTransition("Mount", "DismountStart", false);
  animator.SetStateLength("DismountStart", 0.5f);
  animator.AddBehaviour("DismountStart",
                        std::make_shared<AnimatorBehaviourMessage>("Start_Dismounting", "End_Dismounting"));
  auto& rider = body.AddComponent<SimpleRider>();
  rider.LeftHand = FindBone(skeleton, "Bip001 L Hand");
  rider.RightHand = FindBone(skeleton, "Bip001 R Hand");
  rider.LeftReinOffset = {0, 0, 0.05f};
  rider.RightReinOffset = {0, 0, 0.05f};
  rider.Setup();
  // Inactive while it is filled in, so that it takes the cloak bones' rest pose when it wakes.
  skeleton.SetActive(false);
  auto& helper = skeleton.AddComponent<SkeletonHelper>();
  helper.CloakBone1 = FindBone(skeleton, "Cloak1");
  helper.CloakBone2 = FindBone(skeleton, "Cloak2");
  helper.CloakBone3 = FindBone(skeleton, "Cloak3");
  helper.CloakBone4 = FindBone(skeleton, "Cloak4");
  skeleton.SetActive(true);
}

engine::SceneObject& BuildPlayer(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = Character(scene, parent, "PlayerCharacter", 1.8f);
  engine::SceneObject& rig = Child(body, "Rig");
  for (const char* part : {"Head", "UpperBody", "LowerBody", "Feet", "Hair"}) Mesh(rig, part);
  engine::SceneObject& cape = Mesh(rig, "Cape");
  cape.SetActive(false);  // shown by the equipment that has one
  cape.AddComponent<engine::Cloth>();
  // Dressed from its looks and items: the parts hang on the shared skeleton.
  engine::SceneObject& skeleton = CharacterSkeleton::Build(body);
  // The parts that share a material are merged into one mesh.
  PlayerSlots::AddTo(body);
  body.AddComponent<SkinSelector>();
  body.AddComponent<CharacterDataComponent>();
  // The scenery's sound triggers answer the local body by this tag, zone colliders by this layer; a remote
  // player's spawn sets its own.
  body.tag = "Player";
  if (const int layer = scene.engine().render().LayerNameToNumber("LocalPlayer"); layer >= 0)
    body.layer = layer;
  // Before the character components, which find the rider when they are made.
  AddRiderRig(body, skeleton);
  // The bow's draw is the ranged attack: the arrow leaves a little past the middle of the pull.
  AddAttackClips(*body.GetComponent<engine::Animator>(), "BowAttack", "Draw", 1.0f, 0.55f);
  body.AddComponent<CharacterAnimationController>();
  body.AddComponent<CharacterActionsController>();
  body.AddComponent<PlayerActionsController>();
  AddActions(body, {{ActionTypes::Attack, "Attack"}, {ActionTypes::Info, "Info"}});
  AddLaunchPoint(body, body.AddComponent<PlayerProjectileFirer>(), 1.4f);
  return body;
}

engine::SceneObject& BuildEnemy(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = Character(scene, parent, "Enemy", 1.2f);
  Mesh(body, "Weapon");
  AddAttackClips(*body.GetComponent<engine::Animator>(), "", "", 1.2f, 0);
  body.AddComponent<CharacterAnimationController>();
  body.AddComponent<CharacterActionsController>();
  body.AddComponent<NpcEnemyController>();
  AddActions(body, {{ActionTypes::Attack, "Attack"}, {ActionTypes::Info, "Info"}});
  return body;
}

engine::SceneObject& BuildRangedEnemy(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = BuildEnemy(scene, parent);
  // Every attack of a ranged enemy is a throw, released half way through its swing.
  AddAttackClips(*body.GetComponent<engine::Animator>(), "Combat", "", 1.2f, 0.5f);
  auto& firer = body.AddComponent<NpcProjectileFirer>();
  firer._ammoItem = AmmoItemDefinition(BodyTemplates::RangedEnemyAmmoItemId);
  AddLaunchPoint(body, firer, 1.0f);
  return body;
}

// An arrow or bolt in flight: the item pool's body with its projectile and a trail behind it.
engine::SceneObject& BuildProjectile(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("Projectile", parent);
  body.AddComponent<NetworkEntityComponent>();
  body.AddComponent<Projectile>();
  Mesh(body, "Shaft");
  Child(body, "Trail").AddComponent<engine::TrailRenderer>().emitting = false;
  return body;
}

// A townsperson at a stall; the controller gives its service and the action that opens it.
template <class Controller>
engine::SceneObject& BuildTownsperson(engine::Scene& scene, engine::Transform* parent, const char* name,
                                      std::vector<WorldObjectActions::ActionEntry> actions) {
  engine::SceneObject& body = Character(scene, parent, name, 1.8f);
  Mesh(body, "Stall");
  body.AddComponent<CharacterAnimationController>();
  body.AddComponent<CharacterActionsController>();
  body.AddComponent<Controller>();
  if (!actions.empty()) AddActions(body, std::move(actions));
  return body;
}

engine::SceneObject& BuildVillager(engine::Scene& scene, engine::Transform* parent) {
  return BuildTownsperson<NpcController>(scene, parent, "Villager", {});
}
engine::SceneObject& BuildMerchant(engine::Scene& scene, engine::Transform* parent) {
  return BuildTownsperson<NpcMerchantController>(scene, parent, "Merchant",
                                                 {{ActionTypes::OpenShop, "OpenShop"}});
}
engine::SceneObject& BuildBanker(engine::Scene& scene, engine::Transform* parent) {
  return BuildTownsperson<NpcBankController>(scene, parent, "Banker", {{ActionTypes::OpenBank, "OpenBank"}});
}
engine::SceneObject& BuildGemArtisan(engine::Scene& scene, engine::Transform* parent) {
  return BuildTownsperson<NpcGemArtisanController>(scene, parent, "GemArtisan",
                                                   {{ActionTypes::Socket, "OpenGemArtisan"}});
}
engine::SceneObject& BuildMarketplaceClerk(engine::Scene& scene, engine::Transform* parent) {
  return BuildTownsperson<NpcMarketPlaceController>(scene, parent, "MarketplaceClerk",
                                                    {{ActionTypes::Open, "OpenMarketplace"}});
}
engine::SceneObject& BuildEnhancer(engine::Scene& scene, engine::Transform* parent) {
  return BuildTownsperson<NpcRecipeController>(scene, parent, "Enhancer",
                                               {{ActionTypes::Open, "OpenRecipeWindow"}});
}

// A resource node or station: its glimmer plays while it is in the world; its name shows when selected.
// The parts of a static object's body after its name plate: glimmer, collider, mesh, controller, actions.
template <class Controller>
engine::SceneObject& StaticObjectParts(engine::SceneObject& body,
                                       std::vector<WorldObjectActions::ActionEntry> actions) {
  body.AddComponent<NetworkEntityComponent>();
  auto& glimmer = body.AddComponent<engine::ParticleSystem>();
  glimmer.loop = true;
  glimmer.duration = 2.0f;
  glimmer.burstCount = 4;
  glimmer.startLifetime = 1.5f;
  auto& collider = body.AddComponent<engine::BoxCollider>();
  collider.SetCenter({0, 0.5f, 0});
  Mesh(body, "Mesh");
  body.GetComponentInChildren<engine::Canvas>(true)->SetEnabled(false);
  body.AddComponent<Controller>();
  if (!actions.empty()) AddActions(body, std::move(actions));
  return body;
}

// A resource node or station: its glimmer plays while it is in the world; its name shows when selected.
template <class Controller = StaticEntityController>
engine::SceneObject& BuildStaticObject(engine::Scene& scene, engine::Transform* parent, const char* name,
                                       std::vector<WorldObjectActions::ActionEntry> actions) {
  engine::SceneObject& body = scene.CreateObject(name, parent);
  NamePlate(body, 1.5f);
  return StaticObjectParts<Controller>(body, std::move(actions));
}

engine::SceneObject& BuildResourceNode(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject(scene, parent, "ResourceNode", {});
}
engine::SceneObject& BuildTree(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<WorkEntityController>(
      scene, parent, "Tree",
      {{ActionTypes::Woodcutting, "WorkAction"}, {ActionTypes::HireLumberjack, "HireWorker"}});
}
engine::SceneObject& BuildFishingSpot(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<WorkEntityController>(
      scene, parent, "FishingSpot",
      {{ActionTypes::Fishing, "WorkAction"}, {ActionTypes::HireFisher, "HireWorker"}});
}
engine::SceneObject& BuildOreSeam(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<DepletableEntityController>(
      scene, parent, "OreSeam", {{ActionTypes::Mine, "WorkAction"}, {ActionTypes::HireMiner, "HireWorker"}});
}
engine::SceneObject& BuildGatherPlant(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<ExhaustibleEntityController>(scene, parent, "GatherPlant",
                                                        {{ActionTypes::Gather, "WorkAction"}});
}
engine::SceneObject& BuildBenefit(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<BenefitEntityController>(scene, parent, "Benefit",
                                                    {{ActionTypes::Sleep, "InteractWithEntity"}});
}
engine::SceneObject& BuildRecipeStation(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<RecipeEntityController>(scene, parent, "RecipeStation",
                                                   {{ActionTypes::Cooking, "InteractWithEntity"}});
}
engine::SceneObject& BuildEntrance(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<UndergroundEntranceController>(
      scene, parent, "Entrance", {{ActionTypes::UndergroundEntrance, "InteractWithEntity"}});
}
engine::SceneObject& BuildHomePortal(engine::Scene& scene, engine::Transform* parent) {
  return BuildStaticObject<HomePortalController>(scene, parent, "HomePortal",
                                                 {{ActionTypes::PortalEntrance, "InteractWithEntity"}});
}
engine::SceneObject& BuildRiftPortal(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("RiftPortal", parent);
  // The level range under the name, before the controller that looks for it.
  engine::SceneObject& plate = NamePlate(body, 1.5f);
  Child(plate, RiftPortalController::LevelChild).AddComponent<engine::Label>();
  return StaticObjectParts<RiftPortalController>(body, {{ActionTypes::PortalEntrance, "InteractWithEntity"}});
}

engine::SceneObject& BuildTrigger(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("Trigger", parent);
  body.AddComponent<NetworkEntityComponent>();
  // The local player's body is the only one on this layer that the zone answers.
  if (const int layer = scene.engine().render().LayerNameToNumber("LocalPlayer"); layer >= 0) body.layer = layer;
  body.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
  body.AddComponent<TriggerEntityController>();
  return body;
}

engine::SceneObject& BuildLabel(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("Label", parent);
  body.AddComponent<NetworkEntityComponent>();
  NamePlate(body, 2.0f);
  return body;
}

engine::Transform& RigPoint(engine::SceneObject& parent, const std::string& name, engine::Vector3 local) {
  engine::SceneObject& point = Child(parent, name);
  point.transform().SetLocalPosition(local);
  return point.transform();
}

// A mount and its rig: the seat and the limb targets, placed by their per-character offsets, the reins, two
// triggers (one a side) and the rider's cloak and cloth adjustments per gender.
engine::SceneObject& BuildMount(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("Mount", parent);
  body.AddComponent<engine::Animator>();
  Mesh(body, "Mesh");
  engine::SceneObject& saddle = Child(body, "Saddle");
  saddle.transform().SetLocalPosition({0, 1.4f, 0});
  auto& offsets = body.AddComponent<MountPointsOffsets>();
  engine::Transform& seat = RigPoint(saddle, "SeatOffset", {});
  offsets.MountPointOffset = &seat;
  // Each limb target is its own offset, as the seat is: the rider's offsets move the target itself, and a
  // walking mount keeps one transform per limb current, not two.
  auto limb = [&](const std::string& name, engine::Vector3 at, engine::Transform*& offset) -> engine::Transform* {
    engine::Transform& target = RigPoint(saddle, name, at);
    offset = &target;
    return &target;
  };
  auto& mount = body.AddComponent<SimpleMount>();
  mount.Animal = &body.transform();
  mount.MountPoint = &seat;
  mount.MountBase = &body.transform();
  mount.FootLeftIK = limb("FootLeftIK", {-0.35f, -0.7f, 0.1f}, offsets.LeftFootOffset);
  mount.FootRightIK = limb("FootRightIK", {0.35f, -0.7f, 0.1f}, offsets.RightFootOffset);
  mount.KneeLeftIK = limb("KneeLeftIK", {-0.4f, -0.3f, 0.4f}, offsets.LeftKneeOffset);
  mount.KneeRightIK = limb("KneeRightIK", {0.4f, -0.3f, 0.4f}, offsets.RightKneeOffset);
  mount.HandLeftIK = limb("HandLeftIK", {-0.15f, 0.4f, 0.45f}, offsets.LeftHandOffset);
  mount.HandRightIK = limb("HandRightIK", {0.15f, 0.4f, 0.45f}, offsets.RightHandOffset);
  mount.LeftRein = &RigPoint(body, "LeftRein", {-0.1f, 1.5f, 0.9f});
  mount.RightRein = &RigPoint(body, "RightRein", {0.1f, 1.5f, 0.9f});
  mount.MonturaSpineOffset = &RigPoint(body, "SpineOffset", {0, 1.8f, 1.2f});
  mount.mountIdle = "MountIdle";
  mount.UseRiderSpeedModifiers = true;
  mount.RiderWalkSpeedMultiplier = 0.8f;
  mount.RiderRunSpeedMultiplier = 0.9f;
  mount.straightSpine = true;
  mount.smoothSM = 2;
  int side = 1;
  for (const char* name : {"MountTriggerLeft", "MountTriggerRight"}) {
    engine::SceneObject& zone = Child(body, name);
    zone.transform().SetLocalPosition({side == 1 ? -0.8f : 0.8f, 0.5f, 0});
    zone.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    auto& trigger = zone.AddComponent<RiderMountTrigger>();
    trigger.MountID = side;
    trigger.DismountID = side == 1 ? 0 : 3;  // the left side gets off the way it got on
    trigger.Direction = {side == 1 ? 1.f : -1.f, 0, 0};
    trigger.DismountAdjustment = {side == 1 ? -0.8f : 0.8f, 0, 0};
    mount.MountTriggers.push_back(&trigger);
    ++side;
  }
  for (GenderType gender : {GenderType::Male, GenderType::Female}) {
    engine::SceneObject& capsuleObject = Child(saddle, gender == GenderType::Male ? "MaleRiderCapsule" : "FemaleRiderCapsule");
    auto& capsule = capsuleObject.AddComponent<engine::CapsuleCollider>();
    capsule.SetIsTrigger(true);  // only the rider's cloth collides with it
    capsule.SetRadius(gender == GenderType::Male ? 0.45f : 0.4f);
    capsule.SetHeight(1.2f);
    RiderAdjustments adjustments;
    adjustments.Gender = gender;
    adjustments.RotateCloak1 = adjustments.RotateCloak2 = true;
    adjustments.Cloak1Rotation = {-35, 0, 0};
    adjustments.Cloak2Rotation = {-20, 0, 0};
    adjustments.MountCollider = &capsule;
    mount.RiderAdjustmentsList.push_back(adjustments);
  }
  mount.PointsOffsets = &offsets;
  mount.Setup();
  Fading(body);
  body.AddComponent<CharacterAnimationController>();
  body.AddComponent<MountController>();
  return body;
}

engine::SceneObject& BuildPet(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("Pet", parent);
  body.AddComponent<engine::Animator>();
  Mesh(body, "Mesh");
  Fading(body);
  auto& pet = body.AddComponent<PlayerPetController>();
  pet.FollowOffset = {0.7f, 0, -0.4f};
  pet.TargetOffset = {0.55f, 0, 0.15f};
  return body;
}

engine::SceneObject& BuildLevelUpEffect(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& burst = scene.CreateObject("LevelUp", parent);
  auto& ring = burst.AddComponent<engine::ParticleSystem>();
  ring.loop = false;
  ring.duration = 1.5f;
  ring.burstCount = 24;
  ring.startLifetime = 1.0f;
  engine::SceneObject& sparks = Child(burst, "Sparks");
  auto& s = sparks.AddComponent<engine::ParticleSystem>();
  s.loop = false;
  s.duration = 1.5f;
  s.burstCount = 12;
  s.startLifetime = 1.5f;
  return burst;
}

// The ray stands on the chest in its own space; its material and length follow the rarity it is given.
engine::SceneObject& BuildLootChest(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = scene.CreateObject("LootChest", parent);
  body.AddComponent<NetworkEntityComponent>();
  Mesh(body, "Chest");
  // Taps and the quick-loot button find the chest by its collider.
  body.AddComponent<engine::BoxCollider>();
  engine::SceneObject& rayObject = Child(body, "RarityRay");
  rayObject.transform().SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
  rayObject.AddComponent<engine::LineRenderer>().useWorldSpace = false;
  auto& ray = rayObject.AddComponent<RarityRayEffect>();
  for (const auto& member : EnumTraits<ItemRarity>::Members())
    ray.RarityMaterials.push_back(std::make_shared<engine::Material>(std::string("RarityRay") + member.Name));
  return body;
}

}  // namespace

engine::SceneObject& BodyTemplates::MakePlayerBody(engine::Scene& scene, engine::Transform* parent) {
  return BuildPlayer(scene, parent);
}

engine::SceneObject& BodyTemplates::MakeLootChestBody(engine::Scene& scene, engine::Transform* parent) {
  return BuildLootChest(scene, parent);
}

engine::SceneObject& BodyTemplates::MakeMountBody(engine::Scene& scene, engine::Transform* parent) {
  return BuildMount(scene, parent);
}

engine::SceneObject& BodyTemplates::MakeTownspersonBody(engine::Scene& scene, engine::Transform* parent,
                                                       const std::string& name,
                                                       std::vector<WorldObjectActions::ActionEntry> actions) {
  engine::SceneObject& body = Character(scene, parent, name, 1.8f);
  Mesh(body, "Stall");
  body.AddComponent<CharacterAnimationController>();
  body.AddComponent<CharacterActionsController>();
  if (!actions.empty()) AddActions(body, std::move(actions));
  return body;
}

void BodyTemplates::Register(engine::AssetSystem& assets, NamePlateDecorator decorateNamePlate) {
  const std::pair<const char*, Builder> builders[] = {
      {PlayerBody, BuildPlayer},
      {EnemyBody, BuildEnemy},
      {RangedEnemyBody, BuildRangedEnemy},
      {ProjectileBody, BuildProjectile},
      {VillagerBody, BuildVillager},
      {MerchantBody, BuildMerchant},
      {BankerBody, BuildBanker},
      {GemArtisanBody, BuildGemArtisan},
      {MarketplaceClerkBody, BuildMarketplaceClerk},
      {EnhancerBody, BuildEnhancer},
      {ResourceNodeBody, BuildResourceNode},
      {TreeBody, BuildTree},
      {FishingSpotBody, BuildFishingSpot},
      {OreSeamBody, BuildOreSeam},
      {GatherPlantBody, BuildGatherPlant},
      {BenefitBody, BuildBenefit},
      {RecipeStationBody, BuildRecipeStation},
      {EntranceBody, BuildEntrance},
      {HomePortalBody, BuildHomePortal},
      {RiftPortalBody, BuildRiftPortal},
      {TriggerBody, BuildTrigger},
      {LabelBody, BuildLabel},
      {MountBody, BuildMount},
      {PetBody, BuildPet},
      {LevelUpEffect, BuildLevelUpEffect},
      {LootChestBody, BuildLootChest},
  };
  CharacterSkeleton::RegisterParts(assets);
  for (const auto& [name, builder] : builders) {
    // A structured binding cannot be captured by every compiler we build with: copy the builder.
    const auto build = builder;
    if (!decorateNamePlate) {
      assets.RegisterPrefab(name, build);
      continue;
    }
    assets.RegisterPrefab(
        name,
        [build, decorateNamePlate](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& body = build(scene, parent);
          for (engine::SceneObject* child : body.children()) {
            if (child->name == "NamePlate") decorateNamePlate(body, *child);
          }
          return body;
        });
  }
}

std::shared_ptr<engine::PrefabAsset> BodyTemplates::LevelUpEffectTemplate() {
  return std::make_shared<engine::PrefabAsset>(LevelUpEffect, BuildLevelUpEffect);
}

}  // namespace varnhold
