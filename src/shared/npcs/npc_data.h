/*
 * Holds the plain data that describes an NPC: a common block with movement and interaction
 * settings, and smaller blocks with what a particular kind needs. A block tied to a kind names it
 * through its static SupportedTypes. Code that only knows INpc reads the common block through it.
 * Apart from CanRandomWalk the blocks carry no logic of their own, and their member initialisers
 * set what a new block starts with. The EnumTraits specialisations at the end pair the enum values
 * with their names.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shared/text/enum_traits.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "shared/util/server_object_data.h"
#include "shared/stats/stats.h"

namespace varnhold {

// Defined with the effects.
class EffectDefinition;

enum class NpcTypes : std::int32_t {
  None = 0,
  Merchant = 100,
  Enemy = 200,
  Bank = 300,
  Recipe = 400,
  Quest = 500,
  Marketplace = 600,
  GemArtisan = 700,
  TaskQuest = 800,
  Background = 900,
};

// None is 5, not 0, so a zeroed value means Physical; a field that should start without an element
// has to say so.
enum class ElementType : std::int32_t {
  Physical = 0,
  Poison = 1,
  Fire = 2,
  Cold = 3,
  Eldrith = 4,
  None = 5,
  Arcane = 6,
};

enum class Stance : std::int32_t {
  Aggressive = 0,
  Controlled = 1,
  Defensive = 2,
};

enum class RecipeSubType : std::int32_t {
  Standard = 0,
  Enhancement = 1,
};

// The common block of every NPC definition.
struct NpcData {
  std::string Name;
  NpcTypes Type = NpcTypes::None;
  bool AllowMovement = true;
  bool SpawnInSafePosition = true;
  bool IgnoreLineOfSight = false;
  // Has no effect while AllowMovement is false; CanRandomWalk tests both.
  bool AllowRandomWalk = true;
  std::int32_t RandomWalkRadius = 5;
  float NpcSpeed = 2.0f;
  std::int32_t InteractDistance = 2;
  // The NPC exists only while the remote switch named by RemoteKey is on.
  bool CheckRemoteKeyEnabled = false;
  std::string RemoteKey;
  // The kinds an NPC of this definition may take; the definition kind writes them.
  std::vector<NpcTypes> SupportedItemTypes;

  // With AllowMovement off this is false even though AllowRandomWalk starts as true.
  bool CanRandomWalk() const { return AllowMovement && AllowRandomWalk; }
};

// What shared code reads of an NPC definition.
class INpc : public IServerObjectData {
 public:
  // The return type is qualified because the method has the same name as the struct and hides it
  // inside this class.
  virtual const varnhold::NpcData& NpcData() const = 0;
};

// An NPC named inside another definition.
struct NpcDefinition {
  // Null until set, so check it before use. Copies of this definition share the same NPC object.
  std::shared_ptr<INpc> Npc;
  std::int32_t NpcId = 0;
};

struct MerchantNpcData {
  std::vector<MerchantItemDefinition> MerchantItems;

  static const std::vector<NpcTypes>& SupportedTypes();
};

struct EnemyNpcData {
  // Twice the 2.0 that NpcSpeed starts with in the common block.
  float NpcRunSpeed = 4.0f;
  std::int32_t NpcAttackDistance = 2;
  std::int32_t AgroRadius = 0;
  bool IgnoreAgroLevelRange = false;
  bool AgroNearbyToMyTarget = false;
  std::int32_t AgroNearbyToMyTargetRadius = 30;
  std::int32_t RespawnTimeInSec = 60;
  std::int32_t ExperienceBase = 1;
  bool IsBoss = false;
  bool DoesDamage = true;
  std::int32_t CombatLevel = 1;
  // Chosen from 0 to 5.
  std::int32_t Tier = 0;
  StatList Stats;
  bool HasLootPack = true;
  // Starts null while HasLootPack starts true, so the flag alone does not show that there is a
  // pack to read.
  std::shared_ptr<ItemLootDefinition> LootPackItem;
  float HpFactor = 1.0f;
  // The member takes the name of its type, so the type must be written with its namespace here and
  // in the next field.
  varnhold::ElementType ElementType = varnhold::ElementType::Physical;
  // Set to None explicitly, as a zeroed value would read as a second Physical element.
  varnhold::ElementType ExtraElementType = varnhold::ElementType::None;
  Stance StanceType = Stance::Controlled;
  WeaponClass NpcWeaponClass = WeaponClass::Melee;
  // The earlier form of EffectsOnDeath, kept for older data.
  std::vector<BenefitDefinition> BenefitsOnDeath;
  // Each element keeps its concrete kind.
  std::vector<std::shared_ptr<EffectDefinition>> EffectsOnDeath;

  static const std::vector<NpcTypes>& SupportedTypes();
};

// Has no data of its own; the block only ties itself to its kind.
struct BankNpcData {
  static const std::vector<NpcTypes>& SupportedTypes();
};

struct RecipeNpcData {
  RecipeSubType SubType = RecipeSubType::Standard;
  std::vector<ItemMaxAmountDefinition> Recipes;

  static const std::vector<NpcTypes>& SupportedTypes();
};

struct QuestNpcData {
  // The NPC's quest-controller graph.
  std::string QuestControllerId;

  static const std::vector<NpcTypes>& SupportedTypes();
};

struct MarketplaceNpcData {
  static const std::vector<NpcTypes>& SupportedTypes();
};

struct GemArtisanNpcData {
  std::vector<ItemMaxAmountDefinition> Recipes;

  static const std::vector<NpcTypes>& SupportedTypes();
};

struct TaskQuestNpcData {
  static const std::vector<NpcTypes>& SupportedTypes();
};

struct BackgroundNpcData {
  static const std::vector<NpcTypes>& SupportedTypes();
};

struct InteractableNpcData {
  // When false, a player whose PvP status is Invader may not interact with the NPC.
  bool InteractableByInvaders = false;
};

template <>
struct EnumTraits<NpcTypes> {
  static std::span<const EnumMember<NpcTypes>> Members() {
    using enum NpcTypes;
    // A new kind needs its enumerator, a row here and a larger array size; the compiler does not
    // report an enumerator without a row.
    static constexpr std::array<EnumMember<NpcTypes>, 10> kMembers{{
        {None, "None"},
        {Merchant, "Merchant"},
        {Enemy, "Enemy"},
        {Bank, "Bank"},
        {Recipe, "Recipe"},
        {Quest, "Quest"},
        {Marketplace, "Marketplace"},
        {GemArtisan, "GemArtisan"},
        {TaskQuest, "TaskQuest"},
        {Background, "Background"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<ElementType> {
  static std::span<const EnumMember<ElementType>> Members() {
    using enum ElementType;
    // The rows follow the numeric order of the enum, which is why None stands before Arcane.
    static constexpr std::array<EnumMember<ElementType>, 7> kMembers{{
        {Physical, "Physical"},
        {Poison, "Poison"},
        {Fire, "Fire"},
        {Cold, "Cold"},
        {Eldrith, "Eldrith"},
        {None, "None"},
        {Arcane, "Arcane"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<Stance> {
  static std::span<const EnumMember<Stance>> Members() {
    using enum Stance;
    static constexpr std::array<EnumMember<Stance>, 3> kMembers{{
        {Aggressive, "Aggressive"},
        {Controlled, "Controlled"},
        {Defensive, "Defensive"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<RecipeSubType> {
  static std::span<const EnumMember<RecipeSubType>> Members() {
    using enum RecipeSubType;
    static constexpr std::array<EnumMember<RecipeSubType>, 2> kMembers{{
        {Standard, "Standard"},
        {Enhancement, "Enhancement"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
