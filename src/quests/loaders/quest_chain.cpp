/*
 * Answers membership and successor questions by searching QuestList, and derives the link table
 * from it for the export.
 */
#include "quests/loaders/quest_chain.h"

#include <algorithm>

#include "shared/util/logger.h"

namespace varnhold {

bool QuestChain::HasQuest(const std::string& questId) const {
  return std::find(QuestList.begin(), QuestList.end(), questId) != QuestList.end();
}

std::optional<std::string> QuestChain::GetNextQuestId(const std::string& currentQuestId) const {
  auto it = std::find(QuestList.begin(), QuestList.end(), currentQuestId);
  // For A, B, C: A gives B, C gives none.
  if (it == QuestList.end() || std::next(it) == QuestList.end()) return std::nullopt;
  return *std::next(it);
}

bool QuestChain::OnBeforeSerialize() {
  std::map<std::string, std::optional<std::string>> links;
  for (const auto& quest : QuestList) {
    // A second A in A, B, A fails to insert, since the map holds one successor per quest.
    if (!links.emplace(quest, GetNextQuestId(quest)).second) {
      Logger::Instance().LogError("Quest chain '" + Name + "' lists quest '" + quest + "' twice", true,
                                  false);
      QuestLinksDictionary.clear();
      return false;
    }
  }
  QuestLinksDictionary = std::move(links);
  return true;
}

}  // namespace varnhold
