/*
 * Defines the ranks and skills of a guild and, for each enum, a table pairing every value with its
 * identifier and a display text. Other guild code sorts by the numbers and looks up limits and
 * bonuses by the values.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

// Invited players and players who asked to join are listed with the members under the first two ranks.
enum class GuildMemberRank : std::int32_t {
  // Member lists sort by these numbers, highest first, so a rank's number must follow its
  // standing.
  Invited = 0,
  Requested = 1,
  R1 = 2,
  R2 = 3,
  R3 = 4,
  R4 = 5,
  Leader = 6,
};

// A skill added here also needs a bonus table in GuildConstants, or its value is logged as an
// error and read as 0.
enum class GuildSkillType : std::int32_t {
  AttackPercentBoost = 0,
  DefencePercentBoost = 1,
  AccuracyPercentBoost = 2,
  BlockPercentBoost = 3,
  HealthPercentBoost = 4,
  SkillXpPercentBoost = 5,
  CombatXpPercentBoost = 6,
  Membership = 7,
};

template <>
struct EnumTraits<GuildMemberRank> {
  static std::span<const EnumMember<GuildMemberRank>> Members() {
    using enum GuildMemberRank;
    // The array size is written out and must grow with the enum: too many rows do not compile, and
    // too few leave a blank one at the end.
    static constexpr std::array<EnumMember<GuildMemberRank>, 7> kMembers{{
        {Invited, "Invited", "Invited"},
        {Requested, "Requested", "Requested"},
        {R1, "R1", "Recruit"},
        {R2, "R2", "Member"},
        {R3, "R3", "Valued Member"},
        {R4, "R4", "Officer"},
        {Leader, "Leader", "Leader"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<GuildSkillType> {
  static std::span<const EnumMember<GuildSkillType>> Members() {
    using enum GuildSkillType;
    static constexpr std::array<EnumMember<GuildSkillType>, 8> kMembers{{
        {AttackPercentBoost, "AttackPercentBoost", "Attack % Bonus"},
        {DefencePercentBoost, "DefencePercentBoost", "Defence % Bonus"},
        {AccuracyPercentBoost, "AccuracyPercentBoost", "Accuracy % Bonus"},
        {BlockPercentBoost, "BlockPercentBoost", "Block % Bonus"},
        {HealthPercentBoost, "HealthPercentBoost", "Health % Bonus"},
        {SkillXpPercentBoost, "SkillXpPercentBoost", "General Skills XP % Bonus"},
        {CombatXpPercentBoost, "CombatXpPercentBoost", "Combat Skills XP % Bonus"},
        {Membership, "Membership", "Member Slots"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
