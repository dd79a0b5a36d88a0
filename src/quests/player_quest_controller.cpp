#include "quests/player_quest_controller.h"

#include <algorithm>

namespace varnhold {

PlayerQuestController::PlayerQuestController(QuestList quests) : _quests(std::move(quests)) {
  std::erase(_quests, nullptr);
  for (const auto& quest : _quests) {
    if (quest->QuestId) _byQuestId.emplace(*quest->QuestId, quest);
  }
}

std::shared_ptr<PlayerQuest> PlayerQuestController::GetProgressForQuest(const std::string& questId) const {
  const auto found = _byQuestId.find(questId);
  if (found == _byQuestId.end()) return nullptr;
  if (found->second->QuestId == questId) return found->second;
  // The record has been given another quest id since it was indexed: look through them all.
  const auto record = std::find_if(_quests.begin(), _quests.end(), [&questId](const auto& quest) {
    return quest->QuestId && *quest->QuestId == questId;
  });
  return record == _quests.end() ? nullptr : *record;
}

}  // namespace varnhold
