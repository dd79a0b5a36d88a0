#pragma once

#include <memory>
#include <vector>

#include "entities/network/controller.h"
#include "shared/inventory/player_task.h"

namespace varnhold {

// The local player's running jobs (workers and stations), as the spawn message lists them.
class PlayerTasksController : public Controller {
 public:
  using TaskList = std::vector<std::shared_ptr<PlayerTask>>;

  // Empty entries of the message are dropped.
  explicit PlayerTasksController(TaskList playerTasks) : _playerTasks(std::move(playerTasks)) {
    std::erase(_playerTasks, nullptr);
  }

  const TaskList& PlayerTasks() const { return _playerTasks; }

  void Activate() override {}
  void Deactivate() override {}

 private:
  TaskList _playerTasks;
};

}  // namespace varnhold
