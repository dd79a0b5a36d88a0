#pragma once

#include "shared/quests/player_task_quest.h"

namespace varnhold {

// The content of the log's task tab: the player's accepted tasks, placed in the popup's task slot.
class IQuestLogTaskContent {
 public:
  virtual ~IQuestLogTaskContent() = default;
  virtual void UpdateView() = 0;
  virtual void SelectTaskQuest(PlayerTaskQuestSlotType slot) = 0;
};

}  // namespace varnhold
