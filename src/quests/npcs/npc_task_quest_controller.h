#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "entities/input/world_object_operations.h"
#include "entities/npcs/npc_controller.h"
#include "shared/quests/player_task_quest.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class IEntityQuestMarker;

// A task giver in the world: asks the server for the tasks it offers, opens the task screen with the
// answer (or has the open screen redraw), and keeps its task-master icon in step with the local player's
// task quests.
class NpcTaskQuestController : public NpcController, public IWorldObjectOperations {
 public:
  void Awake() override;

  // The player's request: walk into reach, then ask for this giver's tasks.
  void OpenTaskQuestInventory();
  static void RequestTaskQuestNpcInventory(const Guid& serverGuid);
  // "OpenTaskQuestInventory".
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // The over-head view the icon upkeep talks to; none when the body has none.
  IEntityQuestMarker* TaskMasterIcon() const { return _taskMasterIconView.get(); }

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  void OnReceiveNpcInventoryPacket(const std::shared_ptr<ServerPacket>& packet);
  void InitializeIcons();
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnTaskQuestsUpdated(const std::shared_ptr<IEventData>& data);
  void UpdateIcon();
  void WithdrawFromLocalPlayerHook();

  engine::Ref<IEntityQuestMarker> _taskMasterIconView;
  // The local player's events while subscribed to them.
  std::weak_ptr<EntityEventObserver> _localEvents;
  bool _inventorySubscribed = false;
  bool _onLocalPlayerHook = false;
};

// What the task screen opens with.
class NpcTaskQuestControllerScreenData : public IScreenData {
 public:
  engine::Ref<NpcTaskQuestController> Controller;
  std::vector<TaskQuestDefinition> NormalTaskQuests;
  std::vector<TaskQuestDefinition> DailyTaskQuests;
  Guid NpcGuid;
};

}  // namespace varnhold
