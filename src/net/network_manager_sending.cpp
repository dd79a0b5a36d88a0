// Sending messages and the server clock.
#include "net/network_manager.h"
#include "shared/packets/packet_type_util.h"

namespace varnhold {

void NetworkManager::SendPacket(std::shared_ptr<ClientPacket> message) {
  if (!message) return;
  // A type set by the caller is kept; NotSet is resolved from the message object itself.
  if (message->ClientPacketType == ClientPacketType::NotSet) {
    message->ClientPacketType =
        static_cast<ClientPacketType>(PacketTypeUtil::Instance().GetPacketType(*message));
  }
  if (!_networkClient) {
    LogDropped(*message);
    return;
  }
  // Read before the move, as the message is empty afterwards. Dropped messages return earlier and
  // so stay out of the history.
  const ClientPacketType type = message->ClientPacketType;
  _networkClient->SendPacket(std::move(message));
  PacketHistory.push_back(type);
  while (PacketHistory.size() > PacketHistoryLength) PacketHistory.pop_front();
}

TimeSpan NetworkManager::TimeOffset() const {
  // Without a client the offset is zero, so ServerUtcNow equals the local UTC clock.
  return _networkClient ? _networkClient->ServerTimeOffset() : TimeSpan();
}

DateTime NetworkManager::ServerUtcNow() const { return DateTime::UtcNow() + TimeOffset(); }

Guid NetworkManager::ServerGuid() const {
  if (!_networkClient) throw std::logic_error("No session client");
  return _networkClient->ServerGuid();
}

}  // namespace varnhold
