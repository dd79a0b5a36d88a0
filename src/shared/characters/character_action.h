#pragma once

#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"

namespace varnhold {

enum class CharacterState : std::int32_t {
  Idle = 0,
  Walk = 1,
  Run = 2,
  Combat = 3,
  Work = 4,
  FollowAndAttack = 5,
  Dead = 6,
};

template <>
struct EnumTraits<CharacterState> {
  static std::span<const EnumMember<CharacterState>> Members() {
    using enum CharacterState;
    static constexpr EnumMember<CharacterState> kMembers[]{
        {Idle, "Idle"},     {Walk, "Walk"}, {Run, "Run"},
        {Combat, "Combat"}, {Work, "Work"}, {FollowAndAttack, "FollowAndAttack"},
        {Dead, "Dead"},
    };
    return kMembers;
  }
};

// What a character is doing, and to whom (the entity attacked, followed or worked; empty for none).
struct CharacterAction {
  varnhold::CharacterState CharacterState = varnhold::CharacterState::Idle;
  Guid Target;

  friend bool operator==(const CharacterAction&, const CharacterAction&) = default;
};

}  // namespace varnhold
