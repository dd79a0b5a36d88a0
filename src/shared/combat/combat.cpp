/*
 * Holds the tables that tie weapon-skill bits to weapon classes and trained skills, and reads a
 * selection mask against them. GetSelectedSkillsForWeaponClass joins them: it takes the flags of a
 * class, tests each against the mask and maps those that are set to skills. The tables are
 * function-local statics, so the returned references and spans stay valid after the call. A new
 * flag has to be entered in the member list, the class table and both maps, since nothing derives
 * one from another.
 */
#include "shared/combat/combat.h"

#include <array>

namespace varnhold {

std::span<const EnumMember<CombatStyleType>> EnumTraits<CombatStyleType>::Members() {
  using enum CombatStyleType;
  // The count has to grow with the list; more entries than it allows do not compile.
  static constexpr std::array<EnumMember<CombatStyleType>, 3> kMembers{{
      {Controlled, "Controlled"},
      {Aggressive, "Aggressive"},
      {Defensive, "Defensive"},
  }};
  return kMembers;
}

using WCS = Combat::WeaponClassSkillType;

std::span<const EnumMember<WCS>> EnumTraits<WCS>::Members() {
  static constexpr std::array<EnumMember<WCS>, 7> kMembers{{
      {WCS::MeleeStrength, "MeleeStrength"},
      {WCS::MeleeDexterity, "MeleeDexterity"},
      {WCS::MeleeDefence, "MeleeDefence"},
      {WCS::RangedDexterity, "RangedDexterity"},
      {WCS::RangedDefence, "RangedDefence"},
      {WCS::MagicIntellect, "MagicIntellect"},
      {WCS::MagicDefence, "MagicDefence"},
  }};
  return kMembers;
}

// The order within each list is the order in which GetSelectedSkillsForWeaponClass returns the
// skills.
const std::unordered_map<WeaponClass, std::vector<WCS>>& Combat::WeaponClassSkills() {
  static const std::unordered_map<WeaponClass, std::vector<WCS>> kTable{
      {WeaponClass::Melee, {WCS::MeleeStrength, WCS::MeleeDexterity, WCS::MeleeDefence}},
      {WeaponClass::Ranged, {WCS::RangedDexterity, WCS::RangedDefence}},
      {WeaponClass::Magic, {WCS::MagicIntellect, WCS::MagicDefence}},
  };
  return kTable;
}

// Several flags share a skill, Defence standing for three of them, so a skill alone does not lead
// back to its flag.
const std::unordered_map<WCS, SkillType>& Combat::WeaponClassSkillTypeToSkill() {
  static const std::unordered_map<WCS, SkillType> kTable{
      {WCS::MeleeStrength, SkillType::Strength}, {WCS::MeleeDexterity, SkillType::Dexterity},
      {WCS::MeleeDefence, SkillType::Defence},   {WCS::RangedDexterity, SkillType::Dexterity},
      {WCS::RangedDefence, SkillType::Defence},  {WCS::MagicIntellect, SkillType::Intuition},
      {WCS::MagicDefence, SkillType::Defence},
  };
  return kTable;
}

// The reverse of WeaponClassSkills, written out by hand; the two must be changed together.
const std::unordered_map<WCS, WeaponClass>& Combat::WeaponClassSkillTypeToWeaponClass() {
  static const std::unordered_map<WCS, WeaponClass> kTable{
      {WCS::MeleeStrength, WeaponClass::Melee},  {WCS::MeleeDexterity, WeaponClass::Melee},
      {WCS::MeleeDefence, WeaponClass::Melee},   {WCS::RangedDexterity, WeaponClass::Ranged},
      {WCS::RangedDefence, WeaponClass::Ranged}, {WCS::MagicIntellect, WeaponClass::Magic},
      {WCS::MagicDefence, WeaponClass::Magic},
  };
  return kTable;
}

// Every bit of the flag must be set. A mask of 5 selects MeleeStrength (1) and MeleeDefence (4),
// but not MeleeDexterity (2).
bool Combat::GetWeaponClassSkillSelected(std::int32_t selectedWeaponSkills, WCS weaponClassSkillType) {
  const auto flag = static_cast<std::int32_t>(weaponClassSkillType);
  return (selectedWeaponSkills & flag) == flag;
}

std::optional<std::vector<SkillType>> Combat::GetSelectedSkillsForWeaponClass(
    std::int32_t selectedWeaponSkills, WeaponClass weaponClass) {
  const auto& classes = WeaponClassSkills();
  const auto entry = classes.find(weaponClass);
  if (entry == classes.end()) return std::nullopt;
  // Stays empty when the class is known but none of its flags is set, which differs from no value.
  // A mask of 21 gives Strength and Defence for Melee, Defence for Ranged and nothing for Magic.
  std::vector<SkillType> skills;
  for (const WCS flag : entry->second) {
    if (GetWeaponClassSkillSelected(selectedWeaponSkills, flag)) {
      // at() throws std::out_of_range for a flag that the class table lists but the skill map
      // lacks.
      skills.push_back(WeaponClassSkillTypeToSkill().at(flag));
    }
  }
  return skills;
}

}  // namespace varnhold
