/*
 * Holds the data of static objects: one general record, and records for gathering, recipes,
 * charges, benefits, spawners and triggers. The records share no base class; what links a record
 * to a StaticObjectType is the list its SupportedTypes returns. The methods derive answers from
 * the fields and change nothing. Minimum lookups hand out pointers into the record's own vectors,
 * so the record must outlive them unchanged. The EnumTraits tables at the end give the enum values
 * their text names.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/characters/character_data.h"
#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"
#include "shared/npcs/npc_data.h"
#include "shared/util/server_object_data.h"
#include "shared/stats/stats.h"

namespace varnhold {

// Defined with the effects.
class EffectDefinition;

// The 13 types are spread over the SupportedTypes lists without overlap, so each belongs to one
// record. A new type needs a place in one list and a row in the table below, whose size must grow
// with it.
enum class StaticObjectType : std::int32_t {
  General = 0,
  Rock = 1,
  FishingSpot = 2,
  Recipe = 3,
  ChargeableObject = 4,
  BenefitObject = 5,
  Tree = 6,
  Plant = 7,
  EntitySpawner = 8,
  Collectable = 9,
  Trigger = 10,
  RiftPortal = 11,
  HomePortal = 12,
};

// A ResourceLevel may carry any of these, Depleted and Unknown included; the lookup only compares
// values.
enum class ResourceStage : std::int32_t {
  High = 0,
  Medium = 1,
  Low = 2,
  Depleted = 3,
  Unknown = 4,
};

enum class EntitySpawnerType : std::int32_t {
  StaticEntity = 0,
  Task = 1,
  Enemy = 2,
  PackItem = 3,
};

enum class TriggerType : std::int32_t {
  Normal = 0,
  Quest = 1,
};

// The interface of static-object definitions.
class IStaticObject : public IServerObjectData {};

// The lowest requirement of a list of yields is that of its first element after a stable sort by
// requirement value, so the first of equal values wins. None for an empty list.
const ItemWorkDefinition* MinimumItemOf(const std::vector<ItemWorkDefinition>& items);

struct StaticObjectData {
  std::string Name;
  StaticObjectType Type = StaticObjectType::General;
  std::int32_t InteractDistance = 2;
  UserLevel MinUserLevel = UserLevel::Standard;
  // Both dates hold text by default, so a filled date alone does not show that a range was set.
  bool HasSpawnDateRange = false;
  // Day before month: the first number is too large for a month.
  std::string StartDate = "31/01/2020";
  std::string EndDate = "31/01/2020";
  bool HasSpawnDuration = false;
  std::int32_t SpawnDurationInMinutes = 0;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

struct WorkStaticObjectData {
  WeaponTypes RequiredEquippedWeaponType = WeaponTypes::None;
  std::int32_t MaxWorkTime = 15;
  std::int32_t MinWorkTime = 5;
  bool WorkersAllowed = true;
  std::vector<ItemWorkDefinition> Items;

  // Empty only when Items is empty; a list whose items name no skill or stat still gives a value
  // here, unlike in ExhaustibleStaticObjectData.
  std::optional<StatValue> MinimumRequirement() const;
  const ItemWorkDefinition* MinimumItem() const;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

// One stage of a depletable node.
struct ResourceLevel {
  // The end of the stage, higher than its start.
  std::int32_t EndPercent = 0;
  std::int32_t StartPercent = 0;
  std::vector<ItemWorkDefinition> RewardItems;
  // The member bears its type's name, so the type is written with its namespace to tell the two
  // apart.
  varnhold::ResourceStage ResourceStage = varnhold::ResourceStage::High;

  // The same search as in WorkStaticObjectData, over this stage's RewardItems.
  std::optional<StatValue> MinimumRequirement() const;
  const ItemWorkDefinition* MinimumItem() const;
};

struct DepletableStaticObjectData {
  WeaponTypes RequiredEquippedWeaponType = WeaponTypes::None;
  std::int32_t MaxWorkTime = 15;
  std::int32_t MinWorkTime = 5;
  std::int32_t MaxResource = 5000;
  std::int32_t DepletionPerUse = 10;
  std::int32_t RechargePerSecond = 1;
  bool WorkersAllowed = true;
  std::vector<ResourceLevel> ResourceLevels;

  // On the first resource level of that stage; a node without one is an authoring error, logged,
  // and has no minimum.
  std::optional<StatValue> MinimumRequirement(ResourceStage resourceStage) const;
  const ItemWorkDefinition* MinimumItem(ResourceStage resourceStage) const;

  static const std::vector<StaticObjectType>& SupportedTypes();

 private:
  // Both lookups above go through here, so each call logs a missing stage once. The result points
  // into ResourceLevels, or is null when no level matches.
  const ResourceLevel* FindLevel(ResourceStage resourceStage) const;
};

struct ExhaustibleStaticObjectData {
  WeaponTypes RequiredEquippedWeaponType = WeaponTypes::None;
  std::int32_t MaxWorkTime = 15;
  std::int32_t MinWorkTime = 5;
  bool HasSpawnRadius = false;
  std::int32_t SpawnRadius = 0;
  bool UseLineOfSightToSpawn = false;
  bool Respawns = false;
  std::int32_t MaxRespawnTime = 60;
  std::int32_t MinRespawnTime = 30;
  std::int32_t MaxItemCount = 4;
  std::int32_t MinItemCount = 1;
  std::int32_t ItemCountLevelStep = 10;
  std::int32_t ItemCountBaseChance = 20;
  std::int32_t ItemCountAdditionalChancePerStep = 10;
  std::int32_t ItemCountMaxChance = 50;
  std::vector<ItemWorkDefinition> Items;

  // None also when no item has a requirement at all.
  std::optional<StatValue> MinimumRequirement() const;
  // Looks at all Items whether or not they name a skill or stat, so it can give an item even when
  // MinimumRequirement gives none.
  const ItemWorkDefinition* MinimumItem() const;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

struct RecipeStaticObjectData {
  RecipeSubType SubType = RecipeSubType::Standard;
  std::vector<ItemMaxAmountDefinition> Recipes;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

struct ChargeableStaticObjectData {
  // Null until set; copies of the record share one cost object.
  std::shared_ptr<ItemAmountDefinition> CostToUse;
  bool UseOnMap = false;
  bool RestrictToZoneLevel = false;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

// EffectDefinition is only declared in this header, which is enough for shared_ptr; code that
// looks inside an effect needs its definition. Copies of the record share the effects.
struct BenefitStaticObjectData {
  // The older form of Effects.
  std::vector<BenefitDefinition> Benefits;
  // Each element keeps its concrete kind.
  std::vector<std::shared_ptr<EffectDefinition>> Effects;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

struct EntitySpawnerStaticObjectData {
  std::string ZoneName;
  bool HasSpawnRadius = false;
  std::int32_t SpawnRadius = 0;
  // Not consulted by the two methods below, which go by AutoSpawnTimes alone; a caller to whom it
  // matters tests it first.
  bool AutoSpawned = false;
  // "HH:mm", one per daily spawn.
  std::vector<std::string> AutoSpawnTimes;
  EntitySpawnerType SpawnerType = EntitySpawnerType::StaticEntity;
  std::int32_t SpawnObjectServerId = 0;

  // The nearest spawn time strictly after `now`, on now's calendar date or the next day. None, logged,
  // when the spawner has no readable spawn time; unreadable entries are logged and skipped.
  std::optional<DateTime> GetNextAutoSpawnDateTime(DateTime now) const;
  // Milliseconds from now to that spawn, above 0 because the spawn is strictly later: at 07:59:30
  // with a spawn at 08:00 it is 30000. Empty when there is no next spawn, which has then been
  // logged.
  std::optional<double> GetTimeUntilNextAutoSpawnInMilliseconds(DateTime now) const;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

struct TriggerStaticObjectData {
  TriggerType Type = TriggerType::Normal;
  std::string QuestId;

  static const std::vector<StaticObjectType>& SupportedTypes();
};

template <>
struct EnumTraits<StaticObjectType> {
  static std::span<const EnumMember<StaticObjectType>> Members() {
    using enum StaticObjectType;
    // The size is written by hand: more than 13 rows fail to compile until it is raised.
    static constexpr std::array<EnumMember<StaticObjectType>, 13> kMembers{{
        {General, "General"},
        {Rock, "Rock"},
        {FishingSpot, "FishingSpot"},
        {Recipe, "Recipe"},
        {ChargeableObject, "ChargeableObject"},
        {BenefitObject, "BenefitObject"},
        {Tree, "Tree"},
        {Plant, "Plant"},
        {EntitySpawner, "EntitySpawner"},
        {Collectable, "Collectable"},
        {Trigger, "Trigger"},
        {RiftPortal, "RiftPortal"},
        {HomePortal, "HomePortal"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<ResourceStage> {
  static std::span<const EnumMember<ResourceStage>> Members() {
    using enum ResourceStage;
    // These rows also carry a second text and a colour, given as hex digits or as a colour name;
    // the other tables here give the name alone.
    static constexpr std::array<EnumMember<ResourceStage>, 5> kMembers{{
        {High, "High", "High", "#00ff00"},
        {Medium, "Medium", "Medium", "yellow"},
        {Low, "Low", "Low", "#ff0000"},
        {Depleted, "Depleted", "Depleted", "#AAAAAA"},
        {Unknown, "Unknown", "Unknown", "white"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<EntitySpawnerType> {
  static std::span<const EnumMember<EntitySpawnerType>> Members() {
    using enum EntitySpawnerType;
    static constexpr std::array<EnumMember<EntitySpawnerType>, 4> kMembers{{
        {StaticEntity, "StaticEntity"},
        {Task, "Task"},
        {Enemy, "Enemy"},
        {PackItem, "PackItem"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<TriggerType> {
  static std::span<const EnumMember<TriggerType>> Members() {
    using enum TriggerType;
    static constexpr std::array<EnumMember<TriggerType>, 2> kMembers{{
        {Normal, "Normal"},
        {Quest, "Quest"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
