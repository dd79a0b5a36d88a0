#pragma once

#include <memory>
#include <vector>

#include "entities/network/controller.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

// The local player's task quests as the spawn message lists them.
class PlayerTaskQuestController : public Controller {
 public:
  using TaskQuestList = std::vector<std::shared_ptr<PlayerTaskQuest>>;

  // Empty entries of the message are dropped.
  explicit PlayerTaskQuestController(TaskQuestList playerTaskQuests)
      : _playerTaskQuests(std::move(playerTaskQuests)) {
    std::erase(_playerTaskQuests, nullptr);
  }

  const TaskQuestList& PlayerTaskQuests() const { return _playerTaskQuests; }

  void Activate() override {}
  void Deactivate() override {}

 private:
  TaskQuestList _playerTaskQuests;
};

}  // namespace varnhold
