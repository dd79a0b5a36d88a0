/*
 * Holds the lookup data for effect and buff types: their names and descriptions, how a buff's
 * amount is written, whether a buff shows on the HUD, and which effects can be used from the bag.
 * Both buff queries go through FindBuffTypeData and fall back to None or false when a type has no
 * row. The member lists and kBuffTypeData are separate, so a new buff type needs an entry in each,
 * and the compiler does not notice if one is left out.
 */
#include "shared/combat/effect_types.h"

#include <array>

namespace varnhold {

namespace {

struct BuffTypeData {
  BuffType Type;
  // Selects the wording in EffectHelpers: an amount of 10 reads "10%" as Percent, but "10% per
  // nearby Party Member" as PercentPerPartyMember.
  EffectStatCategory Category;
  bool ShowOnHud;
};

// StatDrink has one category here for the type as a whole; BuffStatEffectDefinition::Effects does
// not use it and picks a category for each stat instead.
constexpr std::array<BuffTypeData, 7> kBuffTypeData{{
    {BuffType::BoostCombatXp, EffectStatCategory::Percent, true},
    {BuffType::BoostGeneralXp, EffectStatCategory::Percent, true},
    {BuffType::PartyCombatXpBoost, EffectStatCategory::PercentPerPartyMember, true},
    {BuffType::PartyLootDropBoost, EffectStatCategory::PercentPerPartyMember, false},
    {BuffType::StatDrink, EffectStatCategory::Value, true},
    {BuffType::MembershipXpBoost, EffectStatCategory::Percent, true},
    {BuffType::MembershipLootDropBoost, EffectStatCategory::Percent, false},
}};

// Returns the first matching row, so a second row for the same type would have no effect. The
// pointer leads into a constant table and stays valid; callers must handle the null result for a
// type without a row.
const BuffTypeData* FindBuffTypeData(BuffType type) {
  for (const auto& data : kBuffTypeData) {
    if (data.Type == type) return &data;
  }
  return nullptr;
}

}  // namespace

// Each entry holds the value, its identifier and its display text. The texts describe the effect
// rather than repeat the identifier, as with AddHealth, which reads "Heal Health".
std::span<const EnumMember<EffectType>> EnumTraits<EffectType>::Members() {
  using enum EffectType;
  // "overriden" marks the types whose effect kinds describe themselves.
  static constexpr std::array<EnumMember<EffectType>, 22> kMembers{{
      {AddHealth, "AddHealth", "Heal Health"},
      {ChangeAvatar, "ChangeAvatar", "Change Avatar"},
      {ChangeName, "ChangeName", "Change Name"},
      {ExtractSkin, "ExtractSkin", "Extract Skin"},
      {ReduceSkillXp, "ReduceSkillXp", "Reduce XP"},
      {SetMobEpRewardPercentModifier, "SetMobEpRewardPercentModifier", "EP received from mobs"},
      {ChangePvpThreat, "ChangePvpThreat", "Change Threat"},
      {ReduceEquipmentDurability, "ReduceEquipmentDurability", "Equipment durability lost on death"},
      {SetSkullTimer, "SetSkullTimer", "In-game active duration"},
      {TakeEpPercentAndGiveToTarget, "TakeEpPercentAndGiveToTarget", "EP lost on death"},
      {SpeedUpTask, "SpeedUpTask", "Speed Up Worker"},
      {SpawnStaticObject, "SpawnStaticObject", "Spawn Static Object"},
      {SetDamagedItemEffectPercentage, "SetDamagedItemEffectPercentage", "Damaged item stat reduction"},
      {DropPercentageOfBagItems, "DropPercentageOfBagItems", "Drop bag items on death chance"},
      {ReduceCombatXp, "ReduceCombatXp", "Combat Xp lost on death"},
      {SetWorldSkull, "SetWorldSkull", "overriden"},
      {SetBuff, "SetBuff", "overriden"},
      {SetPartyBuff, "SetPartyBuff", "overriden"},
      {SummonMount, "SummonMount", "Summon Mount"},
      {IncreaseSkillXp, "IncreaseSkillXp", "Increase XP"},
      {SetBuffStat, "SetBuffStat", "overriden"},
      {ChangeFaction, "ChangeFaction", "Change Faction"},
  }};
  return kMembers;
}

// These texts become the display name of the effect kinds that carry a buff, since their
// Description() asks for the buff's description and not the effect type's.
std::span<const EnumMember<BuffType>> EnumTraits<BuffType>::Members() {
  using enum BuffType;
  static constexpr std::array<EnumMember<BuffType>, 7> kMembers{{
      {BoostCombatXp, "BoostCombatXp", "Combat XP"},
      {BoostGeneralXp, "BoostGeneralXp", "General XP"},
      {PartyCombatXpBoost, "PartyCombatXpBoost", "Party Combat XP Boost"},
      {PartyLootDropBoost, "PartyLootDropBoost", "Party Loot Boost"},
      {StatDrink, "StatDrink", "Stat Drink"},
      {MembershipXpBoost, "MembershipXpBoost", "Membership Xp Boost"},
      {MembershipLootDropBoost, "MembershipLootDropBoost", "Membership Loot Boost"},
  }};
  return kMembers;
}

// The entries have no display text, only the identifier.
std::span<const EnumMember<EffectStatCategory>> EnumTraits<EffectStatCategory>::Members() {
  using enum EffectStatCategory;
  static constexpr std::array<EnumMember<EffectStatCategory>, 5> kMembers{{
      {None, "None"},
      {Time, "Time"},
      {Value, "Value"},
      {Percent, "Percent"},
      {PercentPerPartyMember, "PercentPerPartyMember"},
  }};
  return kMembers;
}

// PartyLootDropBoost, for example, gives PercentPerPartyMember, while MembershipLootDropBoost
// gives Percent.
EffectStatCategory BuffTypeEffectStatCategory(BuffType buffType) {
  const auto* data = FindBuffTypeData(buffType);
  return data ? data->Category : EffectStatCategory::None;
}

bool BuffTypeShowBuffOnHud(BuffType buffType) {
  const auto* data = FindBuffTypeData(buffType);
  // The null test has to come first, as it keeps a type without a row from being dereferenced.
  return data && data->ShowOnHud;
}

// A list of what is allowed, so a new effect type is refused until it is added here. SetBuff and
// SetBuffStat are usable from the bag, whereas SetPartyBuff falls through to the default and is
// not.
bool EffectTypeUseableInBag(EffectType effectType) {
  switch (effectType) {
    case EffectType::AddHealth:
    case EffectType::ChangeAvatar:
    case EffectType::ChangeName:
    case EffectType::ExtractSkin:
    case EffectType::ReduceSkillXp:
    case EffectType::SetBuff:
    case EffectType::SummonMount:
    case EffectType::IncreaseSkillXp:
    case EffectType::SetBuffStat:
    case EffectType::ChangeFaction:
      return true;
    default:
      return false;
  }
}

}  // namespace varnhold
