#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/sign_in_records.h"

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

template <>
struct WireTable<ChannelIdentifier> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ChannelIdentifier::ChannelInstanceType, Wire::Enum, When::Always),
      Field<2>(&ChannelIdentifier::ChannelId, Wire::Int32, When::NotZero),
      Field<3>(&ChannelIdentifier::FactionId, Wire::Int32, When::NotZero),
  };
};

}  // namespace varnhold
