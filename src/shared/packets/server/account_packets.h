#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shared/time/date_time.h"
#include "shared/packets/server_packet.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// Account, login, binding and version messages, server to client.

// The answer to a login. The receive path hands it to the session client rather than to the observers.
class ServerUserAuthenticatedPacket
    : public ServerPacketOf<ServerUserAuthenticatedPacket, ServerPacketType::ServerUserAuthenticatedPacket> {
 public:
  // The account has a character.
  bool PlayerExists = false;
  // The account's previous connection is still being cleaned up: wait and reconnect.
  bool CleaningUp = false;
  // The end of a ban as invariant-culture date text; null or empty when there is none.
  std::optional<std::string> BanUntilDate;
  ::varnhold::AuthType AuthType = ::varnhold::AuthType::Device;
  // The provider token must be renewed: sign in with the provider again.
  bool RefreshToken = false;
  DateTime ServerUtcTime;
  // Shown with an active ban.
  std::optional<std::string> BanReason;
};

enum class BanState {
  None,
  Active,
  // BanUntilDate holds text that is no date; the login cannot go on.
  Unreadable,
};

// Whether the login is banned at the server's time: active while BanUntilDate, converted to UTC, is later
// than serverUtcNow. Unreadable text is logged.
BanState GetBanState(const ServerUserAuthenticatedPacket& packet, DateTime serverUtcNow);
// The ban's end in UTC; none without a ban date or when the text is no date.
std::optional<DateTime> BanUntilUtc(const ServerUserAuthenticatedPacket& packet);

// A binding succeeded.
class ServerBoundAccountPacket
    : public ServerPacketOf<ServerBoundAccountPacket, ServerPacketType::ServerBoundAccountPacket> {
 public:
  std::shared_ptr<PlayerAuthIdentifier> AuthIdentifier;
  // Run the provider's binding again with a fresh token instead of recording it.
  bool RequireNewToken = false;
  // Kept with the binding for the account panel.
  std::optional<std::string> Email;
};

// An unbinding succeeded; its only member travels at field 2.
class ServerUnboundAccountPacket
    : public ServerPacketOf<ServerUnboundAccountPacket, ServerPacketType::ServerUnboundAccountPacket> {
 public:
  std::shared_ptr<PlayerAuthIdentifier> AuthIdentifier;
};

class ServerBeginCreateAccountPacket
    : public ServerPacketOf<ServerBeginCreateAccountPacket,
                            ServerPacketType::ServerBeginCreateAccountPacket> {};

class ServerInvalidVersionPacket
    : public ServerPacketOf<ServerInvalidVersionPacket, ServerPacketType::ServerInvalidVersionPacket> {};

class ServerDeleteAccountPacket
    : public ServerPacketOf<ServerDeleteAccountPacket, ServerPacketType::ServerDeleteAccountPacket> {};

}  // namespace varnhold
