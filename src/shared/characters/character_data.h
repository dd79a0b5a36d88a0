#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string>

#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"

namespace varnhold {

enum class GenderType : std::int32_t {
  Male = 0,
  Female = 1,
};

enum class BodyType : std::int32_t {
  v1 = 0,
  v2 = 1,
  v3 = 2,
};

// Any level above Standard may moderate the public chat channels.
enum class UserLevel : std::int32_t {
  Standard = 0,
  Gm = 1,
  Tester = 2,
  Admin = 10,
};

template <>
struct EnumTraits<UserLevel> {
  static std::span<const EnumMember<UserLevel>> Members() {
    using enum UserLevel;
    static constexpr std::array<EnumMember<UserLevel>, 4> kMembers{{
        {Standard, "Standard", "Normal Player"},
        {Gm, "Gm", "Moderator"},
        {Tester, "Tester", "Tester"},
        {Admin, "Admin", "Admin"},
    }};
    return kMembers;
  }
};

// A character's identity and looks; the byte members index the character creator's choices.
class CharacterData {
 public:
  std::optional<std::string> Name;
  // Doubles as the gender of the body model.
  std::uint8_t ClassType = 0;
  std::uint8_t HairIndex = 0;
  std::uint8_t ClothesTopIndex = 0;
  std::uint8_t ClothesBottomIndex = 0;
  std::uint8_t SkinType = 0;
  // One of the BodyType values.
  std::uint8_t BodyType = 0;
  std::int32_t FactionId = 0;
  std::uint8_t AvatarId = 0;
  ::varnhold::UserLevel UserLevel = ::varnhold::UserLevel::Standard;
  Guid PlayerGuid;

  ::varnhold::GenderType GenderType() const { return static_cast<::varnhold::GenderType>(ClassType); }
};

}  // namespace varnhold
