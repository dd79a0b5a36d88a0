#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "shared/util/guid.h"
#include "entities/network/controller.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

class IPacketInstanceObserver;
class IPlayerMembershipSource;
class MainThreadTimer;
class ServerPacket;

// The local player's task quests by slot, as the server reports them. Answers the task screens' questions
// (slots, complete, expired), sends hand-in and abandon requests after checking them locally, and
// announces each regeneration of the task boards with a timer.
class PlayerTaskQuestController : public Controller {
 public:
  using TaskQuestList = std::vector<std::shared_ptr<PlayerTaskQuest>>;

  // Empty entries are dropped; a second record for a slot replaces the first (logged).
  explicit PlayerTaskQuestController(TaskQuestList playerTaskQuests);
  ~PlayerTaskQuestController() override;

  const std::map<PlayerTaskQuestSlotType, PlayerTaskQuest>& PlayerTaskQuests() const { return _playerTaskQuests; }

  bool HasOpenSlot() const;
  // 3 for a member, else 1.
  int GetMaxSlots() const;
  bool HasCompletableTask() const;
  // True for an empty slot.
  bool IsTaskExpired(PlayerTaskQuestSlotType slotType) const;
  // False for an empty slot or a definition the client lacks.
  bool IsTaskComplete(PlayerTaskQuestSlotType slotType) const;
  bool TryGetTaskWithDefinition(const TaskQuestDefinition& definition, PlayerTaskQuest& playerTaskQuest) const;
  void CompleteTaskQuest(PlayerTaskQuestSlotType slotType, const Guid& npcGuid) const;
  void AbandonTaskQuest(PlayerTaskQuestSlotType slotType, const Guid& npcGuid) const;

  // The armed refresh interval, for the boards' next regeneration.
  std::optional<double> TaskRefreshIntervalMs() const;

  void Activate() override;
  void Deactivate() override;

 private:
  void OnAcceptTaskQuest(const std::shared_ptr<ServerPacket>& packet);
  void OnTaskQuestsUpdate(const std::shared_ptr<ServerPacket>& packet);
  void OnRemovedTaskQuest(const std::shared_ptr<ServerPacket>& packet);
  void OnCompletedTaskQuest(const std::shared_ptr<ServerPacket>& packet);
  void RemoveSlot(PlayerTaskQuestSlotType slotType);
  void RestartTaskRefreshTimer();
  void OnTaskRefreshTimerComplete();
  void Subscribe(bool subscribe);

  std::map<PlayerTaskQuestSlotType, PlayerTaskQuest> _playerTaskQuests;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::unique_ptr<MainThreadTimer> _taskRefreshTimer;
  const IPlayerMembershipSource* _playerMemberShipController = nullptr;
  // Cleared on deactivation so that a late timer call does nothing.
  std::shared_ptr<bool> _alive;
};

}  // namespace varnhold
