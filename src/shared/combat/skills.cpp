/*
 * Supplies the name tables that EnumTraits exposes for skills and skill categories, and the
 * ordered skill lists. AllTypes is derived from the SkillType table and follows its order, while
 * the combat and general lists are written out by hand, so a new skill has to be added to those
 * separately. Tables and lists are function-local statics, which is why spans and references to
 * them can be returned.
 */
#include "shared/combat/skills.h"

#include <array>

#include "shared/text/hash_utils.h"

namespace varnhold {

std::span<const EnumMember<SkillType>> EnumTraits<SkillType>::Members() {
  using enum SkillType;
  // The optional third string can differ from the enumerator's name, as with Geology and "Mining";
  // None and Woodwork have no such string. The array size is explicit and has to change together
  // with the entries.
  static constexpr std::array<EnumMember<SkillType>, 28> kMembers{{
      {None, "None"},
      {Strength, "Strength", "Strength"},
      {Dexterity, "Dexterity", "Dexterity"},
      {Defence, "Defence", "Defense"},
      {Vitality, "Vitality", "Vitality"},
      {Intuition, "Intuition", "Intellect"},
      {Piercing, "Piercing", "Piercing"},
      {Fencing, "Fencing", "Fencing"},
      {HeavyWeapons, "HeavyWeapons", "Heavy Weapons"},
      {RangedWeapons, "RangedWeapons", "Ranged Weapons"},
      {MagicStaffs, "MagicStaffs", "Magic Staffs"},
      {Geology, "Geology", "Mining"},
      {Metallurgy, "Metallurgy", "Metallurgy"},
      {BlackSmithing, "BlackSmithing", "Blacksmithing"},
      {Woodcutting, "Woodcutting", "Woodcutting"},
      {Crafting, "Crafting", "Crafting"},
      {Fishing, "Fishing", "Fishing"},
      {Cooking, "Cooking", "Cooking"},
      {Hightech, "Hightech", "High-tech"},
      {Enhancing, "Enhancing", "Enhancement"},
      {Tailoring, "Tailoring", "Tailoring"},
      {Gathering, "Gathering", "Gathering"},
      {Carpentry, "Carpentry", "Carpentry"},
      {Fletching, "Fletching", "Fletching"},
      {Weaving, "Weaving", "Weaving"},
      {Woodwork, "Woodwork"},
      {Transmute, "Transmute", "Transmute"},
      {Riding, "Riding", "Riding"},
  }};
  return kMembers;
}

std::span<const EnumMember<SkillCategoryType>> EnumTraits<SkillCategoryType>::Members() {
  using enum SkillCategoryType;
  static constexpr std::array<EnumMember<SkillCategoryType>, 6> kMembers{{
      {None, "None"},
      {General, "General"},
      {Combat, "Combat"},
      {Weapon, "Weapon"},
      {Gathering, "Gathering"},
      {Crafting, "Crafting"},
  }};
  return kMembers;
}

// Hashes the same two members that operator== compares, so equal values get equal hashes.
std::int32_t SkillValue::GetHashCode() const { return HashMembers(SkillType, Value); }

const std::vector<SkillType>& Skills::CombatSkills() {
  using enum SkillType;
  // The order is deliberate data, not enum order: Intuition precedes Vitality here.
  static const std::vector<SkillType> kSkills{Strength, Dexterity, Defence,      Intuition,     Vitality,
                                              Piercing, Fencing,   HeavyWeapons, RangedWeapons, MagicStaffs};
  return kSkills;
}

const std::vector<SkillType>& Skills::GeneralSkills() {
  using enum SkillType;
  // Not every non-combat skill is listed: Crafting, Hightech, Enhancing, Woodwork, Transmute and
  // Riding are absent.
  static const std::vector<SkillType> kSkills{Geology,   Metallurgy,  BlackSmithing, Fishing,
                                              Cooking,   Woodcutting, Carpentry,     Fletching,
                                              Gathering, Weaving,     Tailoring};
  return kSkills;
}

const std::vector<SkillType>& Skills::AllTypes() {
  // Filled once, on the first call. None is the first element, so a caller that wants real skills
  // has to skip it.
  static const std::vector<SkillType> kSkills = [] {
    std::vector<SkillType> all;
    for (const auto& member : EnumTraits<SkillType>::Members()) all.push_back(member.Value);
    return all;
  }();
  return kSkills;
}

}  // namespace varnhold
