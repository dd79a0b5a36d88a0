#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/packets/info_types.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// The info and error-code message, server to client.

class ServerInfoPacket : public ServerPacketOf<ServerInfoPacket, ServerPacketType::ServerInfoPacket> {
 public:
  // Codes shown one after the other, each as its plain text.
  std::vector<InfoTypes> Informations;
  // One more code, whose text may take Arguments.
  std::optional<InfoTypes> Information;
  // The values of the placeholders {0}, {1} ... of Information's text, in order.
  std::vector<std::string> Arguments;
};

// The popups the message shows, in order (see InfoPopupTexts).
inline std::vector<std::string> InfoPopupTexts(const ServerInfoPacket& packet) {
  return InfoPopupTexts(packet.Informations, packet.Information, packet.Arguments);
}

}  // namespace varnhold
