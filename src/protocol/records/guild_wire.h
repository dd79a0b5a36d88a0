#pragma once

#include <tuple>

#include "protocol/records/sign_in_records_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/guilds/guild.h"

namespace varnhold {

template <>
struct WireTable<GuildData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&GuildData::GuildGuid, Wire::Guid, When::Always),
      Field<2>(&GuildData::Name, Wire::String, When::NotNull),
      Field<3>(&GuildData::Prefix, Wire::String, When::NotNull),
      Field<4>(&GuildData::Description, Wire::String, When::NotNull),
      Field<5>(&GuildData::AllowRequests, Wire::Bool, When::True),
      Field<6>(&GuildData::Level, Wire::Int32, When::NotZero),
      Field<7>(&GuildData::GuildFund, Wire::Int64, When::NotZero),
      Field<8>(&GuildData::TotalEldrithPoints, Wire::Int64, When::NotZero),
      // Written whenever set, even for the skill numbered 0.
      Field<9>(&GuildData::StarSkill, Wire::Enum, When::HasValue),
      Field<10>(&GuildData::FactionId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<GuildMember> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&GuildMember::PlayerGuid, Wire::Guid, When::Always),
      Field<2>(&GuildMember::GuildGuid, Wire::Guid, When::NotZero),
      Field<3>(&GuildMember::Rank, Wire::Enum, When::NotZero),
      Field<4>(&GuildMember::Name, Wire::String, When::NotNull),
      Field<5>(&GuildMember::OnlineStatus, Wire::Enum, When::NotZero),
      Field<6>(&GuildMember::Avatar, Wire::Int32, When::NotZero),
      Field<7>(&GuildMember::ClassType, Wire::Int32, When::NotZero),
      Field<8>(&GuildMember::CombatLevel, Wire::Int32, When::NotZero),
      Field<9>(&GuildMember::LastLoginDateTime, Wire::String, When::NotNull),
      Field<10>(&GuildMember::TotalDonatedEp, Wire::Int64, When::NotZero),
      Field<11>(&GuildMember::LastDonatedDate, Wire::Timestamp, When::HasValue),
      Field<12>(&GuildMember::WeekDonated, Wire::Int64, When::NotZero),
      Field<13>(&GuildMember::ChannelIdentifier, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<Guild> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&Guild::GuildData, Wire::Message, When::NotNull),
      Field<2>(&Guild::GuildMembers, Wire::Message, When::NotNull),
      // Every entry carries its skill and experience, 0 included; a skill listed twice fails the read.
      Field<3>(&Guild::GuildSkills, Wire::AddingMap(Wire::Enum, When::Always, Wire::Int64, When::Always),
               When::NotNull),
  };
};

template <>
struct WireTable<SearchGuild> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&SearchGuild::GuildGuid, Wire::Guid, When::Always),
      Field<2>(&SearchGuild::Name, Wire::String, When::NotNull),
      Field<3>(&SearchGuild::Prefix, Wire::String, When::NotNull),
      Field<4>(&SearchGuild::AllowRequests, Wire::Bool, When::True),
      Field<5>(&SearchGuild::MemberCount, Wire::Int32, When::NotZero),
      Field<6>(&SearchGuild::Level, Wire::Int32, When::NotZero),
      Field<7>(&SearchGuild::Leader, Wire::String, When::NotNull),
      Field<8>(&SearchGuild::TotalEldrithPoints, Wire::Int64, When::NotZero),
      Field<9>(&SearchGuild::MemberLimit, Wire::Int32, When::NotZero),
      Field<10>(&SearchGuild::FactionId, Wire::Int32, When::NotZero),
  };
};

}  // namespace varnhold
