/*
 * Narrows a chat room batch to its showable lines, keeping their order and logging the index of
 * each entry dropped.
 */
#include "shared/packets/server/chat_packets.h"

#include <string>
#include <typeinfo>

#include "shared/util/logger.h"

namespace varnhold {

std::vector<std::shared_ptr<ServerChatMessagePacket>> ServerChatRoomPacket::ChatLines() const {
  std::vector<std::shared_ptr<ServerChatMessagePacket>> lines;
  lines.reserve(Messages.size());
  for (std::size_t i = 0; i < Messages.size(); ++i) {
    const auto& line = Messages[i];
    if (!line) {
      Logger::Instance().LogError("Chat room element " + std::to_string(i) + " skipped: no message");
      continue;
    }
    // A class derived from the chat line would be some other message wearing its shape.
    const ServerChatMessagePacket& element = *line;
    // typeid on a reference gives the runtime class, so the null check has to come first.
    if (typeid(element) != typeid(ServerChatMessagePacket)) {
      Logger::Instance().LogError(
          "Chat room element " + std::to_string(i) + " skipped: not a chat line (type " +
          std::to_string(static_cast<std::int32_t>(line->ServerPacketType)) + ")");
      continue;
    }
    // Copies the pointer, not the line, so the result and Messages share the same objects.
    lines.push_back(line);
  }
  return lines;
}

}  // namespace varnhold
