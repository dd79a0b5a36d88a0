#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "shared/packets/client_packet.h"
#include "shared/account/rsa_encrypted_attribute.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// Account, login, binding and version messages, client to server. Text members are null until set; the
// three credential messages travel only RSA-wrapped.

// Obsolete: superseded by ClientAuthPacket; kept registered so that its id stays taken. Never sent.
class ClientDeviceAuthPacket
    : public ClientPacketOf<ClientDeviceAuthPacket, ClientPacketType::ClientDeviceAuthPacket> {
 public:
  std::optional<std::string> DeviceGuid;
  std::optional<std::string> ClientVersion;
};

// Obsolete: superseded by ClientAuthPacket; kept registered so that its id stays taken. Never sent.
class ClientGoogleAuthPacket
    : public ClientPacketOf<ClientGoogleAuthPacket, ClientPacketType::ClientGoogleAuthPacket> {
 public:
  std::optional<std::string> AuthToken;
  std::optional<std::string> ClientVersion;
  std::optional<std::string> DeviceGuid;
  std::optional<std::string> ClientAccessToken;
};

// The login of a connection: the device identity, or a provider's identity token.
class ClientAuthPacket : public ClientPacketOf<ClientAuthPacket, ClientPacketType::ClientAuthPacket> {
 public:
  // The device identifier for Device (then equal to DeviceGuid), else the provider's identity token.
  std::optional<std::string> AuthToken;
  ::varnhold::AuthType AuthType = ::varnhold::AuthType::Device;
  std::optional<std::string> ClientVersion;
  std::optional<std::string> DeviceGuid;
  ::varnhold::DeviceType DeviceType = ::varnhold::DeviceType::Android;
};

// Obsolete: a Google binding by bare token; kept registered so that its id stays taken. Never sent.
class ClientGoogleBindAccountPacket
    : public ClientPacketOf<ClientGoogleBindAccountPacket, ClientPacketType::ClientGoogleBindAccountPacket> {
 public:
  std::optional<std::string> AuthToken;
};

// Binds a Google or Apple identity to the account while connected.
class ClientBindAccountPacket
    : public ClientPacketOf<ClientBindAccountPacket, ClientPacketType::ClientBindAccountPacket> {
 public:
  std::shared_ptr<::varnhold::AuthToken> AuthToken;
};

class ClientUnbindAccountPacket
    : public ClientPacketOf<ClientUnbindAccountPacket, ClientPacketType::ClientUnbindAccountPacket> {
 public:
  // The provider to unbind (Google or Apple).
  ::varnhold::AuthType AuthType = ::varnhold::AuthType::Device;
  // The provider account; the client leaves it null.
  std::optional<std::string> Identifier;
};

// Obsolete; kept registered so that its id stays taken. Never sent.
class ClientBeginCreateAccountPacket
    : public ClientPacketOf<ClientBeginCreateAccountPacket,
                            ClientPacketType::ClientBeginCreateAccountPacket> {};

// The login of a device that has no character yet; the server answers with ServerBeginCreateAccountPacket.
class ClientNewAccountAuthPacket
    : public ClientPacketOf<ClientNewAccountAuthPacket, ClientPacketType::ClientNewAccountAuthPacket> {
 public:
  std::optional<std::string> DeviceGuid;
  std::optional<std::string> ClientVersion;
  ::varnhold::DeviceType DeviceType = ::varnhold::DeviceType::Android;
};

class ClientDeleteAccountPacket
    : public ClientPacketOf<ClientDeleteAccountPacket, ClientPacketType::ClientDeleteAccountPacket> {};

// Carries an RSA-encrypted account message; it goes out length-prefixed behind the text "rsa_encoding".
class ClientRSAPacket : public ClientPacketOf<ClientRSAPacket, ClientPacketType::ClientRSAPacket> {
 public:
  // The message's root form, RSA-encrypted and masked with the session key.
  std::optional<std::vector<std::uint8_t>> EncryptedData;
  // The session key's transmission form.
  std::optional<std::vector<std::uint8_t>> Key;
};

template <>
struct RSAEncryptedAttribute<ClientAuthPacket> : std::true_type {};
template <>
struct RSAEncryptedAttribute<ClientBindAccountPacket> : std::true_type {};
template <>
struct RSAEncryptedAttribute<ClientNewAccountAuthPacket> : std::true_type {};

// Whether the message must travel RSA-wrapped, by its runtime class (a class derived from a marked one is
// marked too), so that a credential message handed over as a plain ClientPacket is still wrapped.
bool IsRSAEncrypted(const ClientPacket& message);

// What the send path asks: the mark of the declared type or of the runtime class.
template <typename T>
bool RequiresRSA(const T& message) {
  return kRSAEncrypted<T> || IsRSAEncrypted(message);
}

// The obsolete credential messages (ids 100, 200 and 400) stay readable but are never sent: true for an
// object of one of those classes or a message stamped with one of their ids. The send path logs an error
// and drops such a message.
bool IsRefusedForSending(const ClientPacket& message);

}  // namespace varnhold
