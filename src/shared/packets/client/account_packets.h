#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/packets/client_packet.h"

namespace varnhold {

// Account, login, binding and version messages, client to server.

// Obsolete: superseded by ClientAuthPacket; kept registered so that its id stays taken.
class ClientDeviceAuthPacket
    : public ClientPacketOf<ClientDeviceAuthPacket, ClientPacketType::ClientDeviceAuthPacket> {};

// Obsolete: superseded by ClientAuthPacket; kept registered so that its id stays taken.
class ClientGoogleAuthPacket
    : public ClientPacketOf<ClientGoogleAuthPacket, ClientPacketType::ClientGoogleAuthPacket> {};

class ClientAuthPacket : public ClientPacketOf<ClientAuthPacket, ClientPacketType::ClientAuthPacket> {};

class ClientGoogleBindAccountPacket
    : public ClientPacketOf<ClientGoogleBindAccountPacket, ClientPacketType::ClientGoogleBindAccountPacket> {
};

class ClientBindAccountPacket
    : public ClientPacketOf<ClientBindAccountPacket, ClientPacketType::ClientBindAccountPacket> {};

class ClientUnbindAccountPacket
    : public ClientPacketOf<ClientUnbindAccountPacket, ClientPacketType::ClientUnbindAccountPacket> {};

class ClientBeginCreateAccountPacket
    : public ClientPacketOf<ClientBeginCreateAccountPacket,
                            ClientPacketType::ClientBeginCreateAccountPacket> {};

class ClientNewAccountAuthPacket
    : public ClientPacketOf<ClientNewAccountAuthPacket, ClientPacketType::ClientNewAccountAuthPacket> {};

class ClientDeleteAccountPacket
    : public ClientPacketOf<ClientDeleteAccountPacket, ClientPacketType::ClientDeleteAccountPacket> {};

// Carries an RSA-encrypted account message; it goes out length-prefixed behind the text "rsa_encoding".
class ClientRSAPacket : public ClientPacketOf<ClientRSAPacket, ClientPacketType::ClientRSAPacket> {
 public:
  std::optional<std::vector<std::uint8_t>> EncryptedData;
  // The session key's transmission form.
  std::optional<std::vector<std::uint8_t>> Key;
};

}  // namespace varnhold
