/*
 * Defines the bodies of character, player, channel and remote-configuration messages. Many members
 * are written unconditionally, so that zero, false or an empty guid reaches the receiver as an
 * explicit value; strings, records and the optional date are left out when unset. Changing such a
 * condition changes the bytes sent even though the C++ members stay the same.
 */
#pragma once

#include <tuple>

#include "protocol/records/character_data_wire.h"
#include "protocol/records/sign_in_records_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/character_packets.h"

namespace varnhold {

// Bodies of the character, player, channel and remote-configuration messages, client to server. A class
// without fields has an empty body.

template <>
struct WireTable<ClientCreatePlayerPacket> {
  // The two members are independent: either is left out when null, without moving the other's
  // number.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCreatePlayerPacket::CharacterData, Wire::Message, When::NotNull),
      Field<2>(&ClientCreatePlayerPacket::DeviceGuid, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientTeleportPlayerPacket> {
  // Always, not NotEmpty, so even an empty guid is written and the body keeps its field.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientTeleportPlayerPacket::EntityInstanceGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientLoadingCompletePacket> {};

template <>
struct WireTable<ClientCheckCharacterNamePacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCheckCharacterNamePacket::CharacterName, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientPlayerInformationPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientPlayerInformationPacket::PlayerGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientSetAvatarPacket> {
  // Avatar 0 is sent explicitly and stays distinct from a missing field.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSetAvatarPacket::AvatarId, Wire::UInt32, When::Always),
  };
};

template <>
struct WireTable<ClientSetCombatStylePacket> {
  // The style is the whole content of the message, so its zero value is written too.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSetCombatStylePacket::CombatStyle, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ClientActionFinishedPacket> {
  // Date goes out only when it has a value, while Position is always written; a reader has to
  // accept a body with field 2 alone.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientActionFinishedPacket::Date, Wire::Timestamp, When::HasValue),
      Field<2>(&ClientActionFinishedPacket::Position, Wire::Message, When::Always),
  };
};

template <>
struct WireTable<ClientSetShowHelmetPacket> {
  // With When::True, switching the helmet off would send a body without fields; Always keeps the
  // false visible.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSetShowHelmetPacket::ShowHelmet, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ClientSetSelectedWeaponSkillPacket> {
  // Both fields are always present, so switching a skill off still names the skill and carries the
  // false.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSetSelectedWeaponSkillPacket::WeaponClassSkillType, Wire::Enum, When::Always),
      Field<2>(&ClientSetSelectedWeaponSkillPacket::Enabled, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ClientNameUpdatePacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNameUpdatePacket::Name, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientHelpStuckPlayerPacket> {};

template <>
struct WireTable<ClientGetChannelListPacket> {};

template <>
struct WireTable<ClientSafeDisconnectPacket> {
  // A null SwitchChannel leaves the body without fields, so the presence of field 1 is what marks
  // a disconnect that carries channel data.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSafeDisconnectPacket::SwitchChannel, Wire::Message, When::NotNull),
  };
};

// The body can't say which disconnect request it cancels.
template <>
struct WireTable<ClientCancelDisconnectPacket> {};

template <>
struct WireTable<ClientGetRemoteConfigsPacket> {
  // A null Keys leaves the body without fields.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGetRemoteConfigsPacket::Keys, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientTriggerActivatedPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientTriggerActivatedPacket::TriggerInstanceGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientEnteredZonePacket> {
  // The zero enum value is written as well, so a zone with that value is not mistaken for a
  // missing one.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientEnteredZonePacket::GameZone, Wire::Enum, When::Always),
  };
};

// No destination is sent; the receiver has to determine it.
template <>
struct WireTable<ClientReturnHomePacket> {};

}  // namespace varnhold
