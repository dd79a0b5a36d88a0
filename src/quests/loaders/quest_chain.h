#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/server_object.h"

namespace varnhold {

// One chain of quests: the name its quests are shown under, and the quests in chain order.
class QuestChain : public ServerObject {
 public:
  std::string Name;
  std::string Description;
  std::string Completed;
  // Quest ids, in chain order.
  std::vector<std::string> QuestList;
  // Quest id to the next quest's id (none after the last); filled only by the export.
  std::map<std::string, std::optional<std::string>> QuestLinksDictionary;

  const std::string& Identifier() const { return Name; }
  bool HasQuest(const std::string& questId) const;
  // None for the last quest and for a quest outside the chain.
  std::optional<std::string> GetNextQuestId(const std::string& currentQuestId) const;
  // Fills QuestLinksDictionary for the server's copy; false (logged, the links left empty) when the chain
  // lists a quest twice.
  bool OnBeforeSerialize();
};

}  // namespace varnhold
