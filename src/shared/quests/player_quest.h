#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/util/guid.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

// Progress of one counting node of a quest graph; the subtype says what it counts.
class NodeProgressData {
 public:
  virtual ~NodeProgressData() = default;
};

class KillEnemiesQuestProgress : public NodeProgressData {
 public:
  // Per enemy entry, how many have been killed.
  std::vector<std::shared_ptr<EnemyQuantityQuestData>> KilledEnemiesProgress;
};

class WaitForEventProgress : public NodeProgressData {
 public:
  bool EventReceived = false;
};

class CollectStaticObjectsQuestProgress : public NodeProgressData {
 public:
  // Per object kind, how many have been collected.
  std::vector<std::shared_ptr<StaticObjectQuantityQuestData>> CollectedObjectsProgress;
};

struct QuestData {
  // Node id to that node's progress.
  std::map<Guid, std::shared_ptr<varnhold::NodeProgressData>> NodeProgressData;
};

// A player's progress through one quest graph.
struct PlayerQuest {
  std::optional<std::string> QuestId;
  // The node the player stands on.
  Guid CurrentProgress;
  bool Complete = false;
  std::shared_ptr<QuestData> Data;
  DateTime StartDate;
  DateTime FinishDate;
  // Kept by the server; always empty on the client and never sent.
  Guid LastSavedProgress;

  std::string ToString() const;
};

}  // namespace varnhold
