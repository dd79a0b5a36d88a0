#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "entities/network/controller.h"
#include "shared/quests/player_quest.h"

namespace varnhold {

// The local player's quest records: one per quest the player has started, with the node reached.
class PlayerQuestController : public Controller {
 public:
  using QuestList = std::vector<std::shared_ptr<PlayerQuest>>;

  // Empty entries of the message are dropped.
  explicit PlayerQuestController(QuestList quests);

  const QuestList& Quests() const { return _quests; }
  // A player who has not started any quest yet.
  bool IsNewPlayer() const { return _quests.empty(); }
  // The record of that quest (the first one when the server sent two), or none.
  std::shared_ptr<PlayerQuest> GetProgressForQuest(const std::string& questId) const;

  void Activate() override {}
  void Deactivate() override {}

 private:
  QuestList _quests;
  // Every giver's graph asks for records at each of its steps: an index instead of a scan. A record keeps
  // the quest id it was indexed under.
  std::unordered_map<std::string, std::shared_ptr<PlayerQuest>> _byQuestId;
};

}  // namespace varnhold
