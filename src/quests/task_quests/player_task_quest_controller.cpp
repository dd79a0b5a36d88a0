/*
 * Keeps the local player's task quests in a map with one record per slot and changes that map only
 * from the spawn list and from four server messages. Requests to hand in or abandon a task are
 * checked against the map and sent, but the record stays until the server answers. Changes are
 * announced as entity events, which carry the local player. Activate has to run before messages or
 * the board timer do anything, and Deactivate undoes it. The timer re-arms itself after each
 * regeneration.
 */
#include "quests/task_quests/player_task_quest_controller.h"

#include <algorithm>

#include "core/definitions/task_quests.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/ipacket_observer.h"
#include "core/events/packet_action.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/threading/main_thread_timer.h"
#include "engine/engine.h"
#include "entities/network/network_entity.h"
#include "entities/players/player_social_sources.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/server/task_quest_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

constexpr int kTaskSlotsFree = 1;
constexpr int kTaskSlotsMember = 3;

// Stores records by slot; a slot named twice keeps the later record, and says so.
void StoreTaskRecords(std::map<PlayerTaskQuestSlotType, PlayerTaskQuest>& slots,
                      const PlayerTaskQuestController::TaskQuestList& records, const char* where) {
  std::vector<PlayerTaskQuestSlotType> seen;
  for (const auto& record : records) {
    if (!record) continue;
    if (std::find(seen.begin(), seen.end(), record->SlotType) != seen.end()) {
      Logger::Instance().LogError(std::string(where) + ": two task quests for slot " +
                                      std::to_string(static_cast<int>(record->SlotType)) + "; the later is kept",
                                  false, false);
    }
    seen.push_back(record->SlotType);
    slots[record->SlotType] = *record;
  }
}

// Null when there is no manager or it has no definition for the id; callers then treat the task as
// not complete.
std::shared_ptr<TaskQuest> TaskDefinitionOf(std::int32_t serverId) {
  TaskQuestManager* manager = TaskQuestManager::Instance();
  return manager ? manager->GetTaskQuest(serverId) : nullptr;
}

// Expiry checks and the refresh timer share this one clock, so they agree on the moment a task or
// board runs out.
DateTime TaskServerNow() { return INetworkManager::ServerUtcNowOrDevice(); }

// Without a network manager the packet is dropped silently.
void SendTaskPacket(std::shared_ptr<ClientPacket> packet) {
  if (INetworkManager* network = INetworkManager::Instance()) network->SendPacket(std::move(packet));
}

void SetTrackedTaskSlot(PlayerTaskQuestSlotType slot) {
  if (QuestManager* quests = QuestManager::Instance()) quests->SetTrackedTaskQuestSlot(slot);
}

}  // namespace

PlayerTaskQuestController::PlayerTaskQuestController(TaskQuestList playerTaskQuests) {
  StoreTaskRecords(_playerTaskQuests, playerTaskQuests, "Task quests of the spawn");
}

// Covers destruction without a prior Deactivate: a pending timer callback sees the cleared flag
// and leaves this object alone.
PlayerTaskQuestController::~PlayerTaskQuestController() {
  if (_alive) *_alive = false;
}

// The condition groups as (controller && active) ? member : free, so before activation, or with no
// membership source, the free limit applies.
int PlayerTaskQuestController::GetMaxSlots() const {
  return _playerMemberShipController && _playerMemberShipController->IsMembershipActive() ? kTaskSlotsMember
                                                                                          : kTaskSlotsFree;
}

// Counts held records, expired ones included. A member with 2 has room (2 < 3). If membership
// lapses with 3 held, none are removed, but nothing more is accepted until the count falls below
// 1.
bool PlayerTaskQuestController::HasOpenSlot() const {
  return static_cast<int>(_playerTaskQuests.size()) < GetMaxSlots();
}

bool PlayerTaskQuestController::HasCompletableTask() const {
  // Read once so that every record is judged at the same instant.
  const DateTime now = TaskServerNow();
  for (const auto& [slot, record] : _playerTaskQuests) {
    // This skips records already completed, a check that IsTaskComplete doesn't make.
    if (record.AlreadyCompleted() || record.HasExpired(now)) continue;
    auto definition = TaskDefinitionOf(record.ServerId);
    if (definition && definition->IsCompleted(record.TargetServerId, record.Progress)) return true;
  }
  return false;
}

bool PlayerTaskQuestController::IsTaskExpired(PlayerTaskQuestSlotType slotType) const {
  auto it = _playerTaskQuests.find(slotType);
  return it == _playerTaskQuests.end() || it->second.HasExpired(TaskServerNow());
}

bool PlayerTaskQuestController::IsTaskComplete(PlayerTaskQuestSlotType slotType) const {
  auto it = _playerTaskQuests.find(slotType);
  if (it == _playerTaskQuests.end()) return false;
  auto definition = TaskDefinitionOf(it->second.ServerId);
  return definition && definition->IsCompleted(it->second.TargetServerId, it->second.Progress);
}

// Returns the first match in slot order; the output is left untouched when the result is false.
bool PlayerTaskQuestController::TryGetTaskWithDefinition(const TaskQuestDefinition& definition,
                                                         PlayerTaskQuest& playerTaskQuest) const {
  for (const auto& [slot, record] : _playerTaskQuests) {
    if (record.IsEqualToDefinition(definition)) {
      playerTaskQuest = record;
      return true;
    }
  }
  return false;
}

void PlayerTaskQuestController::CompleteTaskQuest(PlayerTaskQuestSlotType slotType, const Guid& npcGuid) const {
  // An empty slot counts as expired, so this test also stops requests for a slot that holds
  // nothing.
  if (IsTaskExpired(slotType) || !IsTaskComplete(slotType)) return;
  auto packet = std::make_shared<ClientNpcCompleteTaskQuestPacket>();
  packet->SlotType = slotType;
  packet->NpcGuid = npcGuid;
  SendTaskPacket(packet);
}

void PlayerTaskQuestController::AbandonTaskQuest(PlayerTaskQuestSlotType slotType, const Guid& npcGuid) const {
  if (!_playerTaskQuests.count(slotType)) return;
  // A finished task is handed in, not abandoned.
  if (!IsTaskExpired(slotType) && IsTaskComplete(slotType)) return;
  auto packet = std::make_shared<ClientNpcAbandonTaskQuestPacket>();
  packet->SlotType = slotType;
  packet->NpcGuid = npcGuid;
  SendTaskPacket(packet);
}

// ---- lifecycle ------------------------------------------------------------------------------------------

void PlayerTaskQuestController::Subscribe(bool subscribe) {
  // Both directions need the observer, so Activate fetches it before subscribing and Deactivate
  // drops it after unsubscribing.
  if (!_packetInstanceObserver) return;
  auto& o = *_packetInstanceObserver;
  if (subscribe) {
    o.Subscribe<ServerAcceptTaskQuestPacket>(PacketAction(this, &PlayerTaskQuestController::OnAcceptTaskQuest));
    o.Subscribe<ServerTaskQuestsUpdatePacket>(PacketAction(this, &PlayerTaskQuestController::OnTaskQuestsUpdate));
    o.Subscribe<ServerRemovedTaskQuestPacket>(PacketAction(this, &PlayerTaskQuestController::OnRemovedTaskQuest));
    o.Subscribe<ServerCompletedTaskQuestPacket>(
        PacketAction(this, &PlayerTaskQuestController::OnCompletedTaskQuest));
  } else {
    o.Unsubscribe<ServerAcceptTaskQuestPacket>(PacketAction(this, &PlayerTaskQuestController::OnAcceptTaskQuest));
    o.Unsubscribe<ServerTaskQuestsUpdatePacket>(
        PacketAction(this, &PlayerTaskQuestController::OnTaskQuestsUpdate));
    o.Unsubscribe<ServerRemovedTaskQuestPacket>(
        PacketAction(this, &PlayerTaskQuestController::OnRemovedTaskQuest));
    o.Unsubscribe<ServerCompletedTaskQuestPacket>(
        PacketAction(this, &PlayerTaskQuestController::OnCompletedTaskQuest));
  }
}

void PlayerTaskQuestController::Activate() {
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  Subscribe(true);
  // A borrowed pointer, not owned here; Deactivate clears it.
  _playerMemberShipController = NetworkEntity() ? NetworkEntity()->FindController<IPlayerMembershipSource>() : nullptr;
  // A new flag for each activation, so callbacks from an earlier one stay dead. It must exist
  // before the timer is armed, because the callback captures it.
  _alive = std::make_shared<bool>(true);
  RestartTaskRefreshTimer();
}

void PlayerTaskQuestController::Deactivate() {
  if (_taskRefreshTimer) {
    _taskRefreshTimer->Dispose();
    _taskRefreshTimer.reset();
  }
  // Clearing the value as well as the pointer matters: a callback that has already locked the flag
  // still holds it and reads false.
  if (_alive) *_alive = false;
  _alive.reset();
  Subscribe(false);
  _packetInstanceObserver.reset();
  _playerMemberShipController = nullptr;
}

// The full interval last set, not the time left; empty while the controller is inactive.
std::optional<double> PlayerTaskQuestController::TaskRefreshIntervalMs() const {
  if (!_taskRefreshTimer || !_taskRefreshTimer->Timer()) return std::nullopt;
  return _taskRefreshTimer->Timer()->Interval();
}

void PlayerTaskQuestController::RestartTaskRefreshTimer() {
  // Just before a regeneration the remaining time may round to nothing; a timer needs a positive interval.
  const double interval =
      std::max(1.0, TaskQuestHelpers::GetTimeUntilNormalRegeneration(TaskServerNow()).TotalMilliseconds());
  // An existing timer is stopped before its interval changes, then enabled again below. With 0.4
  // ms remaining the interval becomes 1.0; 90000 ms is used as it is.
  if (_taskRefreshTimer) {
    _taskRefreshTimer->EnableTimer(false, nullptr);
    _taskRefreshTimer->SetInterval(interval);
  } else {
    engine::Engine* e = engine::Engine::TryCurrent();
    _taskRefreshTimer = std::make_unique<MainThreadTimer>(interval, nullptr, e ? e->timerService() : nullptr);
  }
  // Held weakly so the callback doesn't keep the flag alive past the controller.
  std::weak_ptr<bool> alive = _alive;
  _taskRefreshTimer->EnableTimer(true, [this, alive](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    auto live = alive.lock();
    if (live && *live) OnTaskRefreshTimerComplete();
  });
}

void PlayerTaskQuestController::OnTaskRefreshTimerComplete() {
  EntityEventSystem::SendEvent(EventType::NpcTaskQuestsTimerCompleted, IPlayerManager::LocalPlayer());
  EntityEventSystem::SendEvent(EventType::QuestsModified, IPlayerManager::LocalPlayer());
  // Works out the wait afresh from the current time, so delays don't add up over successive
  // regenerations.
  RestartTaskRefreshTimer();
}

// ---- server messages ------------------------------------------------------------------------------------

void PlayerTaskQuestController::OnAcceptTaskQuest(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerAcceptTaskQuestPacket>(packet);
  if (!message || !message->PlayerTaskQuest) return;
  const PlayerTaskQuest& record = *message->PlayerTaskQuest;
  // A full set ignores the message, even if it names a slot already in use.
  if (!HasOpenSlot()) return;
  // The same record in any slot counts as a duplicate: no event is sent and tracking doesn't move.
  for (const auto& [slot, held] : _playerTaskQuests)
    if (held == record) return;
  // Stored before the event so that listeners querying this controller already find the task.
  _playerTaskQuests[record.SlotType] = record;
  auto data = std::make_shared<PlayerTaskQuestAcceptedData>();
  data->PlayerTaskQuest = record;
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestAccepted, IPlayerManager::LocalPlayer(), data);
  SetTrackedTaskSlot(record.SlotType);
}

// Merges rather than replaces: with slots A and B held, an update naming only B leaves A alone.
// Tasks leave the map through RemoveSlot.
void PlayerTaskQuestController::OnTaskQuestsUpdate(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerTaskQuestsUpdatePacket>(packet);
  if (!message) return;
  StoreTaskRecords(_playerTaskQuests, message->PlayerTaskQuests, "Task quest update");
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, IPlayerManager::LocalPlayer());
  EntityEventSystem::SendEvent(EventType::QuestsModified, IPlayerManager::LocalPlayer());
}

void PlayerTaskQuestController::RemoveSlot(PlayerTaskQuestSlotType slotType) {
  // Nothing held means no event, so a repeated removal message has no effect.
  if (!_playerTaskQuests.erase(slotType)) return;
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, IPlayerManager::LocalPlayer());
  QuestManager* quests = QuestManager::Instance();
  // Tracking is cleared only if it points at the removed slot; a different tracked task stays
  // tracked.
  if (quests && quests->TrackedTaskQuestSlot() == slotType) quests->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::None);
}

void PlayerTaskQuestController::OnRemovedTaskQuest(const std::shared_ptr<ServerPacket>& packet) {
  if (auto message = PacketAs<ServerRemovedTaskQuestPacket>(packet)) RemoveSlot(message->SlotType);
}

// Completion is handled just like removal: the slot is freed and can take a new task.
void PlayerTaskQuestController::OnCompletedTaskQuest(const std::shared_ptr<ServerPacket>& packet) {
  if (auto message = PacketAs<ServerCompletedTaskQuestPacket>(packet)) RemoveSlot(message->SlotType);
}

}  // namespace varnhold
