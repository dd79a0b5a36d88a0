/*
 * Defines the skill identifiers and the small value types that pair a skill with a number. Skill
 * and SkillValue look alike but differ in identity: the first compares by type alone, the second
 * by type and value. Each GetHashCode follows its type's equality, and the std::hash
 * specialisations forward to it, so both types can be keys in unordered containers.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "shared/text/enum_traits.h"

namespace varnhold {

// The numbers are sparse, so a value cannot serve as an array index, and Skill::GetHashCode
// returns them directly.
enum class SkillType : std::int32_t {
  None = 0,
  Strength = 60,
  Dexterity = 70,
  Defence = 80,
  Vitality = 90,
  Intuition = 100,
  Piercing = 110,
  Fencing = 120,
  HeavyWeapons = 130,
  RangedWeapons = 140,
  MagicStaffs = 150,
  Geology = 210,
  Metallurgy = 220,
  BlackSmithing = 230,
  Woodcutting = 240,
  Crafting = 250,
  Fishing = 260,
  Cooking = 270,
  Hightech = 280,
  Enhancing = 290,
  Tailoring = 300,
  Gathering = 310,
  Carpentry = 320,
  Fletching = 330,
  Weaving = 340,
  Woodwork = 341,
  Transmute = 350,
  Riding = 360,
};

enum class SkillCategoryType : std::int32_t {
  None = 0,
  General = 1,
  Combat = 2,
  Weapon = 5,
  Gathering = 10,
  Crafting = 15,
};

template <>
struct EnumTraits<SkillType> {
  static std::span<const EnumMember<SkillType>> Members();
};

template <>
struct EnumTraits<SkillCategoryType> {
  static std::span<const EnumMember<SkillCategoryType>> Members();
};

// A character's experience in one skill. Skills are identified by their type alone, so a list of them
// behaves as a set keyed by skill.
struct Skill {
  // The type is written with its namespace because the member's own name hides the enum inside the
  // struct.
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::int64_t TotalXp = 0;

  Skill() = default;
  Skill(varnhold::SkillType skillType, std::int64_t totalXp) : SkillType(skillType), TotalXp(totalXp) {}

  // TotalXp is ignored: Fishing with 10 experience equals Fishing with 500. Comparing two Skills
  // therefore cannot reveal a change in experience, and a hash set keeps the entry it already
  // holds.
  friend bool operator==(const Skill& a, const Skill& b) { return a.SkillType == b.SkillType; }
  std::int32_t GetHashCode() const { return static_cast<std::int32_t>(SkillType); }
};

struct PlayerSkills {
  std::vector<Skill> Skills;
};

// A skill requirement or bonus inside static definitions.
struct SkillValue {
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::int32_t Value = 0;

  SkillValue() = default;
  SkillValue(varnhold::SkillType skillType, std::int32_t value) : SkillType(skillType), Value(value) {}

  friend bool operator==(const SkillValue& a, const SkillValue& b) {
    return a.SkillType == b.SkillType && a.Value == b.Value;
  }
  std::int32_t GetHashCode() const;
};

struct SkillList {
  std::vector<SkillValue> Skills;
};

// Fixed skill orderings used for display; built once, shared afterwards.
class Skills {
 public:
  static const std::vector<SkillType>& CombatSkills();
  static const std::vector<SkillType>& GeneralSkills();
  static const std::vector<SkillType>& AllTypes();
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::Skill> {
  std::size_t operator()(const varnhold::Skill& skill) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(skill.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::SkillValue> {
  std::size_t operator()(const varnhold::SkillValue& value) const noexcept {
    // Passing through uint32_t keeps a negative hash from being sign-extended: where size_t has 64
    // bits, -1 becomes 4294967295.
    return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
  }
};
