/*
 * Describes the wire bodies of character, player, channel and remote-configuration packets as
 * compile-time tables, from the large spawn snapshot down to single-value updates. Snapshots
 * mostly leave out null, zero or empty members to stay short, while updates built around one flag
 * or number write it unconditionally. Tags are local to each packet, so the same member can have
 * different numbers in two tables. Nested records are written through Wire::Message.
 */
#pragma once

#include <string>
#include <tuple>

#include "protocol/records/character_action_wire.h"
#include "protocol/records/character_data_wire.h"
#include "protocol/records/combat_settings_wire.h"
#include "protocol/records/guild_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/party_wire.h"
#include "protocol/records/player_buff_data_wire.h"
#include "protocol/records/player_eldrith_points_data_wire.h"
#include "protocol/records/player_friend_wire.h"
#include "protocol/records/player_membership_data_wire.h"
#include "protocol/records/player_pvp_data_wire.h"
#include "protocol/records/player_quest_wire.h"
#include "protocol/records/player_task_quest_wire.h"
#include "protocol/records/player_task_wire.h"
#include "protocol/records/sign_in_records_wire.h"
#include "protocol/records/skills_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {

// Bodies of the character, player, channel and remote-configuration messages, server to client. A class
// without fields has an empty body.

// Tags 13, 17, 19 and 24 are retired.
template <>
struct WireTable<ServerSpawnPlayerPacket> {
  using P = ServerSpawnPlayerPacket;
  // A new member needs a tag above 33, because a peer that still knows a retired number would read
  // the new data as the old member. Position is the one entry written unconditionally. Zero in
  // Health, MapId, MoveSpeed, RidingMountId or MapConfigId is left out, so the reader cannot tell
  // zero from absent. LastLoginDateTime depends on holding a value, not on what that value is.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CharacterData, Wire::Message, When::NotNull),
      Field<2>(&P::EquipmentItems, Wire::Message, When::NotNull),
      Field<3>(&P::Position, Wire::Message, When::Always),
      Field<4>(&P::MoveOnPath, Wire::Message, When::NotNull),
      Field<5>(&P::BagInventory, Wire::Message, When::NotNull),
      Field<6>(&P::MoveSpeed, Wire::Float, When::NotZero),
      Field<7>(&P::CurrentCharacterAction, Wire::Message, When::NotNull),
      Field<8>(&P::Health, Wire::Int32, When::NotZero),
      Field<9>(&P::Skills, Wire::Message, When::NotNull),
      Field<10>(&P::PlayerGuid, Wire::Guid, When::NotEmpty),
      Field<11>(&P::CombatSettings, Wire::Message, When::NotNull),
      Field<12>(&P::PlayerTasks, Wire::Message, When::NotNull),
      Field<14>(&P::PlayerFriends, Wire::Message, When::NotNull),
      Field<15>(&P::PlayerAuthIdentifiers, Wire::Message, When::NotNull),
      Field<16>(&P::MapId, Wire::Int32, When::NotZero),
      Field<18>(&P::ActivePlayerBuffs, Wire::Message, When::NotNull),
      Field<20>(&P::PlayerMembershipData, Wire::Message, When::NotNull),
      Field<21>(&P::Quests, Wire::Message, When::NotNull),
      Field<22>(&P::Guild, Wire::Message, When::NotNull),
      Field<23>(&P::GuildRequestsAndInvites, Wire::Message, When::NotNull),
      Field<25>(&P::PlayerEldrithPointsData, Wire::Message, When::NotNull),
      Field<26>(&P::HasMarketplaceUpdate, Wire::Bool, When::True),
      Field<27>(&P::LastLoginDateTime, Wire::Timestamp, When::HasValue),
      Field<28>(&P::PlayerTaskQuests, Wire::Message, When::NotNull),
      Field<29>(&P::PlayerPvpData, Wire::Message, When::NotNull),
      Field<30>(&P::Party, Wire::Message, When::NotNull),
      Field<31>(&P::RidingMountId, Wire::Int32, When::NotZero),
      Field<32>(&P::ClientAuthData, Wire::Message, When::NotNull),
      Field<33>(&P::MapConfigId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerSkillsUpdatePacket> {
  using P = ServerSkillsUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Skills, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerPlayerInformationPacket> {
  using P = ServerPlayerInformationPacket;
  // Shares many members with ServerSpawnPlayerPacket but numbers them on its own: Skills is 3 here
  // and 9 there, PlayerGuid 4 and 10, Guild 5 and 22, Party 9 and 30. Entries copied between the
  // two tables must be renumbered.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CharacterData, Wire::Message, When::NotNull),
      Field<2>(&P::EquipmentItems, Wire::Message, When::NotNull),
      Field<3>(&P::Skills, Wire::Message, When::NotNull),
      Field<4>(&P::PlayerGuid, Wire::Guid, When::NotEmpty),
      Field<5>(&P::Guild, Wire::Message, When::NotNull),
      Field<6>(&P::PlayerEldrithPointsData, Wire::Message, When::NotNull),
      Field<7>(&P::InventorySlots, Wire::Message, When::NotNull),
      Field<8>(&P::PlayerPvpData, Wire::Message, When::NotNull),
      Field<9>(&P::Party, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerSetAvatarPacket> {
  using P = ServerSetAvatarPacket;
  // Avatar 0 is written here, whereas ServerChatMessagePacket leaves a zero AvatarId out.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::AvatarId, Wire::UInt32, When::Always),
  };
};

template <>
struct WireTable<ServerSetCombatStylePacket> {
  using P = ServerSetCombatStylePacket;
  // The style is the whole content of the message, so its zero enum value is written like the
  // others.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CombatStyle, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerShowHelmetPacket> {
  using P = ServerShowHelmetPacket;
  // Hiding the helmet is sent as an explicit false. Under When::True that case would produce an
  // empty body.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::ShowHelmet, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ServerSelectedWeaponSkillsPacket> {
  using P = ServerSelectedWeaponSkillsPacket;
  // Sent as one Int32, with 0 written too, so a zero selection differs on the wire from a missing
  // field.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::SelectedWeaponSkills, Wire::Int32, When::Always),
  };
};

template <>
struct WireTable<ServerUpdateNamePacket> {
  using P = ServerUpdateNamePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Name, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerChannelListPacket> {
  using P = ServerChannelListPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::AvailableChannels, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerDisconnectWaitPacket> {
  using P = ServerDisconnectWaitPacket;
  // Allowed is explicit in both states, and the rest depends on content. With Allowed false, no
  // NewChannel, 30 in RemainingTimeToSwitch and Silent false, the body holds tag 1 as false and
  // tag 3 as 30. A remaining time of 0 is left out.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Allowed, Wire::Bool, When::Always),
      Field<2>(&P::NewChannel, Wire::Message, When::NotNull),
      Field<3>(&P::RemainingTimeToSwitch, Wire::Int32, When::NotZero),
      Field<4>(&P::Silent, Wire::Bool, When::True),
  };
};

// An empty key or value leaves its part of the entry out.
template <>
struct WireTable<ServerRemoteConfigsPacket> {
  using P = ServerRemoteConfigsPacket;
  // Two levels of conditions apply: NotNull decides on the map as a whole, and the two lambdas
  // decide on the key and value of each entry. A std::string has no null state, so emptiness is
  // tested explicitly. An entry with key "a" and an empty value is written with its key part only,
  // and the reader must take the missing part as an empty string. The lambdas capture nothing,
  // which lets them sit inside a constexpr table.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Data,
               Wire::ReplacingMap(Wire::String, When::If([](const std::string& s) { return !s.empty(); }),
                                  Wire::String, When::If([](const std::string& s) { return !s.empty(); })),
               When::NotNull),
  };
};

template <>
struct WireTable<ServerCreateCharacterPacket> {
  using P = ServerCreateCharacterPacket;
  // A failed creation is written as an explicit false, not as an empty body.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Success, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ServerUpdateCharacterPacket> {
  using P = ServerUpdateCharacterPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CharacterData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerCheckCharacterNameResultPacket> {
  using P = ServerCheckCharacterNameResultPacket;
  // NameExists is written in both states, so a free name arrives as an explicit false.
  // CharacterName has its own null check and does not affect tag 1.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::NameExists, Wire::Bool, When::Always),
      Field<2>(&P::CharacterName, Wire::String, When::NotNull),
  };
};

}  // namespace varnhold
