#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/characters/character_data.h"

namespace varnhold {

template <>
struct WireTable<CharacterData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&CharacterData::Name, Wire::String, When::NotNull),
      Field<2>(&CharacterData::ClassType, Wire::UInt32, When::NotZero),
      Field<3>(&CharacterData::HairIndex, Wire::UInt32, When::NotZero),
      Field<4>(&CharacterData::ClothesTopIndex, Wire::UInt32, When::NotZero),
      Field<5>(&CharacterData::ClothesBottomIndex, Wire::UInt32, When::NotZero),
      Field<6>(&CharacterData::SkinType, Wire::UInt32, When::NotZero),
      Field<7>(&CharacterData::BodyType, Wire::UInt32, When::NotZero),
      Field<8>(&CharacterData::FactionId, Wire::Int32, When::NotZero),
      Field<9>(&CharacterData::AvatarId, Wire::UInt32, When::NotZero),
      Field<10>(&CharacterData::UserLevel, Wire::Enum, When::NotZero),
      Field<11>(&CharacterData::PlayerGuid, Wire::Guid, When::NotEmpty),
  };
};

}  // namespace varnhold
