#include "quests/player_quest_controller.h"

#include <algorithm>

namespace varnhold {

PlayerQuestController::PlayerQuestController(QuestList quests) : _quests(std::move(quests)) {
  std::erase(_quests, nullptr);
}

std::shared_ptr<PlayerQuest> PlayerQuestController::GetProgressForQuest(const std::string& questId) const {
  const auto found = std::find_if(_quests.begin(), _quests.end(), [&questId](const auto& quest) {
    return quest->QuestId && *quest->QuestId == questId;
  });
  return found == _quests.end() ? nullptr : *found;
}

}  // namespace varnhold
