#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

template <>
struct WireTable<AuthToken> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&AuthToken::Token, Wire::String, When::NotNull),
      Field<2>(&AuthToken::Type, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<PlayerAuthIdentifier> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerAuthIdentifier::Identifier, Wire::String, When::NotNull),
      Field<2>(&PlayerAuthIdentifier::AuthType, Wire::Enum, When::NotZero),
  };
};

template <>
struct WireTable<ClientPlayerAuthData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientPlayerAuthData::AuthIdentifier, Wire::Message, When::NotNull),
      Field<2>(&ClientPlayerAuthData::Email, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ChannelInstance> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ChannelInstance::Address, Wire::String, When::NotNull),
      Field<2>(&ChannelInstance::UdpPort, Wire::Int32, When::NotZero),
      Field<3>(&ChannelInstance::ChannelInstanceType, Wire::Enum, When::NotZero),
      Field<4>(&ChannelInstance::ChannelId, Wire::Int32, When::NotZero),
      Field<5>(&ChannelInstance::ChannelName, Wire::String, When::NotNull),
      Field<6>(&ChannelInstance::OnlineCount, Wire::Int32, When::NotZero),
      Field<7>(&ChannelInstance::FactionId, Wire::Int32, When::NotZero),
      Field<8>(&ChannelInstance::TcpPort, Wire::Int32, When::NotZero),
  };
};

// CountsUpdatedAt never travels. GroupedFactionIds is read in either form, separate or packed, each run
// appended to what the record holds.
template <>
struct WireTable<FactionInformation> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&FactionInformation::FactionId, Wire::Int32, When::Always),
      Field<2>(&FactionInformation::FactionName, Wire::String, When::NotNull),
      Field<3>(&FactionInformation::InstanceType, Wire::Enum, When::NotZero),
      Field<4>(&FactionInformation::LaunchDate, Wire::String, When::NotNull),
      Field<5>(&FactionInformation::MinChannelCount, Wire::Int32, When::NotZero),
      Field<6>(&FactionInformation::FactionCount, Wire::Int32, When::NotZero),
      Field<7>(&FactionInformation::ActiveFactionCount, Wire::Int32, When::NotZero),
      Field<8>(&FactionInformation::GroupedFactionIds, Wire::Int32, When::NotNull),
  };
};

template <>
struct WireTable<ChannelIdentifier> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ChannelIdentifier::ChannelInstanceType, Wire::Enum, When::Always),
      Field<2>(&ChannelIdentifier::ChannelId, Wire::Int32, When::NotZero),
      Field<3>(&ChannelIdentifier::FactionId, Wire::Int32, When::NotZero),
  };
};

}  // namespace varnhold
