#pragma once

#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

enum class EffectType : std::int32_t {
  AddHealth = 0,
  ChangeAvatar = 1,
  ChangeName = 2,
  ExtractSkin = 3,
  ReduceSkillXp = 4,
  SetMobEpRewardPercentModifier = 5,
  ChangePvpThreat = 6,
  ReduceEquipmentDurability = 7,
  SetSkullTimer = 8,
  TakeEpPercentAndGiveToTarget = 9,
  SpeedUpTask = 10,
  SpawnStaticObject = 11,
  SetDamagedItemEffectPercentage = 12,
  DropPercentageOfBagItems = 13,
  ReduceCombatXp = 14,
  SetWorldSkull = 15,
  SetBuff = 16,
  SetPartyBuff = 17,
  SummonMount = 18,
  IncreaseSkillXp = 19,
  SetBuffStat = 20,
  ChangeFaction = 30,
};

enum class BuffType : std::int32_t {
  BoostCombatXp = 20,
  BoostGeneralXp = 30,
  PartyCombatXpBoost = 2100,
  PartyLootDropBoost = 2110,
  StatDrink = 2120,
  MembershipXpBoost = 2200,
  MembershipLootDropBoost = 2210,
};

// How an effect's amount is meant, which decides how it is written.
enum class EffectStatCategory : std::int32_t {
  None = 0,
  Time = 1,
  Value = 2,
  Percent = 3,
  PercentPerPartyMember = 4,
};

template <>
struct EnumTraits<EffectType> {
  static std::span<const EnumMember<EffectType>> Members();
};
template <>
struct EnumTraits<BuffType> {
  static std::span<const EnumMember<BuffType>> Members();
};
template <>
struct EnumTraits<EffectStatCategory> {
  static std::span<const EnumMember<EffectStatCategory>> Members();
};

// Display data attached to the values beside their descriptions; an undefined value gives the fallback.
// The amount category of a buff type (None for an undefined value).
EffectStatCategory BuffTypeEffectStatCategory(BuffType buffType);
// Whether the HUD lists buffs of the type.
bool BuffTypeShowBuffOnHud(BuffType buffType);
// Whether an item with the effect can be used from the bag.
bool EffectTypeUseableInBag(EffectType effectType);

}  // namespace varnhold
