#pragma once

#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "hud/hud_controllers.h"
#include "shared/inventory/player_task.h"

namespace varnhold {

class ServerPacket;
class StaticObject;

// The local player's running jobs (workers and stations), one per task slot, as the server reports them,
// and the unseen-result alerts behind the HUD's workers badge.
class PlayerTasksController : public Controller, public IPlayerTasksController {
 public:
  using TaskList = std::vector<std::shared_ptr<PlayerTask>>;

  // Empty entries of the message are dropped. A finished job in the list sets the notification.
  explicit PlayerTasksController(TaskList playerTasks);

  const TaskList& PlayerTasks() const override { return _playerTasks; }
  bool ShowNotification() const override { return _showNotification; }
  void SetShowNotification(bool show) { _showNotification = show; }
  std::int32_t UsedSlotsCount() const { return static_cast<std::int32_t>(_playerTasks.size()); }
  // Six slots while the membership is active, else three.
  std::int32_t GetTotalSlotsCount() const;

  void ClearAllAlerts() override;
  void HideNotification() override;

  void Activate() override;
  void Deactivate() override;

  void OnUpdatePlayerTaskPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnRemovePlayerTaskPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnEnhanceResultRecipeWorkEntityPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void ShowTaskStarted(const PlayerTask& task);

  TaskList _playerTasks;
  bool _showNotification = false;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

class PlayerTaskHelpers {
 public:
  // The local player's jobs at the object (all of them for none), in list order; null when the player
  // has no jobs or no job list.
  static std::shared_ptr<PlayerTasksController::TaskList> GetAllTasksOfType(const StaticObject* staticObject);
};

}  // namespace varnhold
