#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {

// Bodies of the account, login, binding and version messages, client to server. A class without fields has an
// empty body.

template <>
struct WireTable<ClientDeviceAuthPacket> {};

template <>
struct WireTable<ClientGoogleAuthPacket> {};

template <>
struct WireTable<ClientAuthPacket> {};

template <>
struct WireTable<ClientGoogleBindAccountPacket> {};

template <>
struct WireTable<ClientBindAccountPacket> {};

template <>
struct WireTable<ClientUnbindAccountPacket> {};

template <>
struct WireTable<ClientBeginCreateAccountPacket> {};

template <>
struct WireTable<ClientNewAccountAuthPacket> {};

template <>
struct WireTable<ClientDeleteAccountPacket> {};

template <>
struct WireTable<ClientRSAPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientRSAPacket::EncryptedData, Wire::Bytes, When::NotNull),
      Field<2>(&ClientRSAPacket::Key, Wire::Bytes, When::NotNull),
  };
};

}  // namespace varnhold
