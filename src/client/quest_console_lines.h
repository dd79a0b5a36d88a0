#pragma once

#include <optional>
#include <string>

namespace varnhold {

class NetworkEntity;

// What a quest giver that comes into view offers the local player, as one console line.
class QuestConsoleLines {
 public:
  // `offers "The Ford Lantern" (quest.lantern), tip: Talk to Ferryman Aldous, reward: 5 x 6, 2 x 140`;
  // none for an entity that is no quest giver or without a local player.
  static std::optional<std::string> GiverLine(const NetworkEntity& entity);
};

}  // namespace varnhold
