/*
 * Reads the ban text of a login answer and decides whether the ban still holds at the server's
 * time.
 */
#include "shared/packets/server/account_packets.h"

#include "shared/util/logger.h"

namespace varnhold {

std::optional<DateTime> BanUntilUtc(const ServerUserAuthenticatedPacket& packet) {
  if (!packet.BanUntilDate || packet.BanUntilDate->empty()) return std::nullopt;
  auto parsed = DateTime::TryParse(*packet.BanUntilDate);
  if (!parsed) return std::nullopt;
  return parsed->ToUniversalTime();
}

BanState GetBanState(const ServerUserAuthenticatedPacket& packet, DateTime serverUtcNow) {
  // Tested here as well because BanUntilUtc returns nothing both for a missing date and for
  // unreadable text.
  if (!packet.BanUntilDate || packet.BanUntilDate->empty()) return BanState::None;
  const auto until = BanUntilUtc(packet);
  if (!until) {
    Logger::Instance().LogError("Unable to read the ban end \"" + *packet.BanUntilDate + "\"");
    return BanState::Unreadable;
  }
  // A ban that ends exactly at serverUtcNow is already over.
  return *until > serverUtcNow ? BanState::Active : BanState::None;
}

}  // namespace varnhold
