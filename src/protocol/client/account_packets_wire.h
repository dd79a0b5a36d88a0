/*
 * Lays down which members of the login, binding and account messages go on the wire, under which
 * number and on what condition. Numbers are local to a table, so the same member name can sit at
 * different ones: DeviceGuid is field 1 in the device login, 3 in the Google login and 4 in the
 * general login. Rows can't be copied between tables without checking their numbers.
 */
#pragma once

#include <tuple>

#include "protocol/records/sign_in_records_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {

// Bodies of the account, login, binding and version messages, client to server. A class without fields
// has an empty body.

template <>
struct WireTable<ClientDeviceAuthPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientDeviceAuthPacket::DeviceGuid, Wire::String, When::NotNull),
      Field<2>(&ClientDeviceAuthPacket::ClientVersion, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientGoogleAuthPacket> {
  // AuthToken and ClientAccessToken are separate strings, and each is left out on its own when
  // null.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGoogleAuthPacket::AuthToken, Wire::String, When::NotNull),
      Field<2>(&ClientGoogleAuthPacket::ClientVersion, Wire::String, When::NotNull),
      Field<3>(&ClientGoogleAuthPacket::DeviceGuid, Wire::String, When::NotNull),
      Field<4>(&ClientGoogleAuthPacket::ClientAccessToken, Wire::String, When::NotNull),
  };
};

// Device and Android travel as absent fields.
template <>
struct WireTable<ClientAuthPacket> {
  // With AuthType and DeviceType both 0 and the three strings set, fields 1, 3 and 4 are written.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientAuthPacket::AuthToken, Wire::String, When::NotNull),
      Field<2>(&ClientAuthPacket::AuthType, Wire::Enum, When::NotZero),
      Field<3>(&ClientAuthPacket::ClientVersion, Wire::String, When::NotNull),
      Field<4>(&ClientAuthPacket::DeviceGuid, Wire::String, When::NotNull),
      Field<5>(&ClientAuthPacket::DeviceType, Wire::Enum, When::NotZero),
  };
};

template <>
struct WireTable<ClientGoogleBindAccountPacket> {
  // The token is a plain string here but a nested message in ClientBindAccountPacket, so the two
  // bodies can't stand in for each other although both use field 1.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGoogleBindAccountPacket::AuthToken, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientBindAccountPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientBindAccountPacket::AuthToken, Wire::Message, When::NotNull),
  };
};

// The provider is written even when it is Device (0).
template <>
struct WireTable<ClientUnbindAccountPacket> {
  // A null Identifier leaves the provider alone in the body.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientUnbindAccountPacket::AuthType, Wire::Enum, When::Always),
      Field<2>(&ClientUnbindAccountPacket::Identifier, Wire::String, When::NotNull),
  };
};

// The table has no Fields member, so generic code has to allow for its absence before naming it.
template <>
struct WireTable<ClientBeginCreateAccountPacket> {};

template <>
struct WireTable<ClientNewAccountAuthPacket> {
  // Fields 1 and 2 match the device login; DeviceType is the addition and is left out when 0.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNewAccountAuthPacket::DeviceGuid, Wire::String, When::NotNull),
      Field<2>(&ClientNewAccountAuthPacket::ClientVersion, Wire::String, When::NotNull),
      Field<3>(&ClientNewAccountAuthPacket::DeviceType, Wire::Enum, When::NotZero),
  };
};

// Nothing in the body names the account to delete.
template <>
struct WireTable<ClientDeleteAccountPacket> {};

// Repeated occurrences of a field append their bytes.
template <>
struct WireTable<ClientRSAPacket> {
  // Both fields are raw bytes, so exchanged numbers would still parse and pass the key off as the
  // data.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientRSAPacket::EncryptedData, Wire::Bytes, When::NotNull),
      Field<2>(&ClientRSAPacket::Key, Wire::Bytes, When::NotNull),
  };
};

}  // namespace varnhold
