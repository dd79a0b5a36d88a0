#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/quests/quest_node_data.h"

namespace varnhold {

// One quest as the game server runs it: the records of its nodes and its root.
struct QuestGraphExport {
  std::string QuestId;
  varnhold::QuestType QuestType = varnhold::QuestType::Quest;
  bool IsRepeatable = false;
  Guid Root;
  std::vector<std::shared_ptr<QuestNodeData>> Nodes;
};

struct QuestChainExport {
  std::int32_t ServerId = 0;
  std::string Name;
  // Quest ids in chain order.
  std::vector<std::string> Quests;
};

// A quest controller: the records of its nodes and its root.
struct QuestControllerExport {
  std::string Identifier;
  bool GivesDailyQuests = false;
  Guid Root;
  std::vector<std::shared_ptr<QuestControllerNodeData>> Nodes;
};

// The server's copy of a content pack's quests, made with the client's own export of its graphs.
struct QuestPackExport {
  std::map<std::string, QuestGraphExport> Quests;
  std::vector<QuestChainExport> Chains;
  std::map<std::string, QuestControllerExport> Controllers;
};

}  // namespace varnhold
