/*
 * Classifies outgoing client messages by runtime class, and for refusal also by their stamped id.
 */
#include "shared/packets/client/account_packets.h"

namespace varnhold {
namespace {

template <typename... T>
bool IsAnyOf(const ClientPacket& message) {
  // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, and also
  // matches derived classes.
  return (... || (dynamic_cast<const T*>(&message) != nullptr));
}

}  // namespace

bool IsRSAEncrypted(const ClientPacket& message) {
  return IsAnyOf<ClientAuthPacket, ClientBindAccountPacket, ClientNewAccountAuthPacket>(message);
}

bool IsRefusedForSending(const ClientPacket& message) {
  switch (message.ClientPacketType) {
    case ClientPacketType::ClientDeviceAuthPacket:
    case ClientPacketType::ClientGoogleAuthPacket:
    case ClientPacketType::ClientGoogleBindAccountPacket:
      return true;
    default:
      // Catches an object of an obsolete class whose stamp holds some other id.
      return IsAnyOf<ClientDeviceAuthPacket, ClientGoogleAuthPacket, ClientGoogleBindAccountPacket>(message);
  }
}

}  // namespace varnhold
