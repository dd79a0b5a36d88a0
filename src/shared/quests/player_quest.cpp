/*
 * Formats a player's quest progress as one line of text; the progress data is named by its type
 * rather than listed node by node.
 */
#include "shared/quests/player_quest.h"

namespace varnhold {

std::string PlayerQuest::ToString() const {
  return "QuestId: '" + QuestId.value_or("") + "' Progress: '" + CurrentProgress.ToString() + "' Complete: '" +
         (Complete ? "True" : "False") + "' Data: '" + (Data ? "QuestData" : "") + "' Start Date: '" +
         StartDate.ToString() + "' Finish Date: '" + FinishDate.ToString() + "' Last Saved Progress: '" +
         LastSavedProgress.ToString() + "'";
}

}  // namespace varnhold
