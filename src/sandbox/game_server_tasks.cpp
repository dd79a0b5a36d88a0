/*
 * Keeps the task quests a player holds: opening a giver's board, accepting, abandoning, handing in
 * for a reward chest, and counting kills and found objects. The tasks live in the account, and
 * changes are written back through Modify before the client hears of them. HandleTaskQuests
 * answers client requests and CountTaskKill works directly on a peer's session, while
 * GiveTaskQuest and FindTaskObject queue commands that look the account and sessions up when they
 * run. _taskBoards decides offers, progress and completion, and TaskNow gives the time for every
 * expiry check.
 */
#include <algorithm>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_tasks.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/task_quest_packets.h"

namespace varnhold {

namespace {

// The order is the order in which free slots are filled. A task whose slot type is not in this
// list does not count against the holding limit.
constexpr PlayerTaskQuestSlotType kTaskSlots[] = {PlayerTaskQuestSlotType::First, PlayerTaskQuestSlotType::Second,
                                                  PlayerTaskQuestSlotType::Third};

// The pointer leads into the vector, so adding to or erasing from the list makes it invalid. An
// empty slot gives null.
PlayerTaskQuest* HeldTaskIn(std::vector<PlayerTaskQuest>& tasks, PlayerTaskQuestSlotType slot) {
  for (auto& task : tasks)
    if (task.SlotType == slot) return &task;
  return nullptr;
}

std::string TaskSlotText(PlayerTaskQuestSlotType slot) { return std::to_string(static_cast<int>(slot)); }

}  // namespace

// The mutex is held just long enough to copy the offset. Expiry, boards and membership all use
// this shifted time, so moving the offset moves them together.
DateTime GameServer::TaskNow() const {
  TimeSpan offset;
  {
    std::lock_guard lock(_mutex);
    offset = _clockOffset;
  }
  return WorldClock().UtcNow() + offset;
}

// An account with no membership record is not a member, and a record counts only while it is
// active at TaskNow.
bool GameServer::IsMember(const SandboxAccount& account) const {
  const auto membership = _options.Social->MembershipOf(account.PlayerGuid);
  if (!membership) return false;
  return membership->IsActiveAt(TaskNow());
}

// Sends nothing for an empty list. Each task is copied into its own shared object, so the message
// does not point into the caller's list.
void GameServer::SendTaskUpdate(std::uint32_t peer, const Session& session, std::vector<PlayerTaskQuest> changed) {
  if (changed.empty()) return;
  ServerTaskQuestsUpdatePacket update;
  update.ServerInstanceId = session.EntityGuid;
  for (const auto& task : changed) update.PlayerTaskQuests.push_back(std::make_shared<PlayerTaskQuest>(task));
  Send(peer, update);
}

// False means the message is none of the four task requests and another handler may try it. A
// refused or ignored task request still returns true.
bool GameServer::HandleTaskQuests(std::uint32_t peer, Session& session, const ClientPacket& message) {
  const auto* open = dynamic_cast<const ClientOpenNpcTaskQuestPacket*>(&message);
  const auto* accept = dynamic_cast<const ClientNpcAcceptTaskQuestPacket*>(&message);
  const auto* complete = dynamic_cast<const ClientNpcCompleteTaskQuestPacket*>(&message);
  const auto* abandon = dynamic_cast<const ClientNpcAbandonTaskQuestPacket*>(&message);
  if (!open && !accept && !complete && !abandon) return false;
  // Requests that come before loading and spawning are complete are swallowed without an answer.
  if (!session.LoadingComplete || !session.Spawned || !session.AccountId) return true;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account) return true;

  // The board opens only in reach of its giver; an offer on it may be taken while the giver is in view (the
  // screen stays open as the player moves). Hand-ins and abandons go to any task giver, as the tasks say.
  const Guid giver = open ? open->NpcGuid : accept ? accept->NpcGuid : Guid();
  if (open || accept) {
    const GameWorld::ServiceNpc npc = _world->FindServiceNpc(peer, giver, NpcTypes::TaskQuest);
    if (!npc.Definition || (open && npc.Refusal)) {
      Log("A task request to NPC " + giver.ToString() + " is refused: no task giver in view and reach");
      SendInfo(peer, InfoTypes::NpcDoesntExist);
      return true;
    }
  }
  // Read once, so the board lookup, the expiry checks and a new task's StartTime all agree within
  // one request.
  const DateTime now = TaskNow();
  std::vector<PlayerTaskQuest>& tasks = account->TaskQuests;
  // Replaces the stored task list with the working copy and leaves the other stored fields alone,
  // so a bag stored just before by KeepBag stays as it is. It must be called after tasks has been
  // changed.
  const auto keepTasks = [&] {
    const std::vector<PlayerTaskQuest> kept = tasks;
    _accounts.Modify(account->AccountId, [&](SandboxAccount& stored) { stored.TaskQuests = kept; },
                     StoreWrite::Batched);
  };

  if (open) {
    ServerNpcTaskQuestInventoryPacket boards;
    // The board message is addressed to the giver's id; the other replies here carry the player's
    // own entity.
    boards.ServerInstanceId = giver;
    for (bool daily : {false, true}) {
      for (const TaskQuestDefinition& offer : _taskBoards->Board(giver, now, daily)) {
        // What the player holds already is not offered again.
        if (std::any_of(tasks.begin(), tasks.end(), [&](const PlayerTaskQuest& held) { return held.IsEqualToDefinition(offer); }))
          continue;
        (daily ? boards.DailyTaskQuests : boards.NormalTaskQuests).push_back(std::make_shared<TaskQuestDefinition>(offer));
      }
    }
    Send(peer, boards);
    return true;
  }

  if (accept) {
    if (!accept->TaskQuestDefinition) {
      Log("A task accept names no offer");
      SendInfo(peer, InfoTypes::TaskQuestDoesNotExist);
      return true;
    }
    const TaskQuestDefinition& asked = *accept->TaskQuestDefinition;
    // The client's offer has to equal an entry on the board looked up for this giver and time.
    // IsDaily from the client merely picks which of the two boards is searched.
    const auto board = _taskBoards->Board(giver, now, asked.IsDaily);
    const bool offered = std::find(board.begin(), board.end(), asked) != board.end();
    const bool held = std::any_of(tasks.begin(), tasks.end(), [&](const PlayerTaskQuest& t) { return t.IsEqualToDefinition(asked); });
    if (!offered || held) {
      Log("Task " + asked.ToString() + " is not on the board of " + giver.ToString() + " for this player");
      SendInfo(peer, InfoTypes::TaskQuestDoesNotExist);
      return true;
    }
    // The limit and the free slot are separate conditions, because the limit may be lower than the
    // number of slots. With First and Third held, heldCount is 2 and free becomes Second: a limit
    // of 2 refuses the task and a limit of 3 accepts it.
    const std::int32_t limit = IsMember(*account) ? SandboxTaskBoards::kMemberSlots : SandboxTaskBoards::kSlots;
    const auto heldCount = std::count_if(tasks.begin(), tasks.end(), [](const PlayerTaskQuest& t) {
      return std::find(std::begin(kTaskSlots), std::end(kTaskSlots), t.SlotType) != std::end(kTaskSlots);
    });
    std::optional<PlayerTaskQuestSlotType> free;
    for (PlayerTaskQuestSlotType slot : kTaskSlots) {
      if (!HeldTaskIn(tasks, slot)) {
        free = slot;
        break;
      }
    }
    if (heldCount >= limit || !free) {
      SendInfo(peer, InfoTypes::TaskQuestSlotsFull);
      return true;
    }
    PlayerTaskQuest task;
    task.SlotType = *free;
    task.ServerId = asked.ServerId;
    task.TargetServerId = asked.TargetServerId;
    task.IsDaily = asked.IsDaily;
    task.StartTime = now;
    task.Progress = 0;
    tasks.push_back(task);
    keepTasks();
    ServerAcceptTaskQuestPacket accepted;
    accepted.ServerInstanceId = session.EntityGuid;
    accepted.PlayerTaskQuest = std::make_shared<PlayerTaskQuest>(task);
    Send(peer, accepted);
    return true;
  }

  // Open and accept have returned by now, so exactly one of complete and abandon is set.
  const PlayerTaskQuestSlotType slot = complete ? complete->SlotType : abandon->SlotType;
  PlayerTaskQuest* task = HeldTaskIn(tasks, slot);
  if (abandon) {
    if (!task) {
      Log("Abandon of task slot " + TaskSlotText(slot) + " refused: the slot holds nothing");
      SendInfo(peer, InfoTypes::TaskQuestDoesNotExist);
      return true;
    }
    // A finished task is handed in, not abandoned; an expired one may always go.
    if (!task->HasExpired(now) && _taskBoards->IsCompleted(*task)) {
      SendInfo(peer, InfoTypes::TaskQuestCantAbandonComplete);
      return true;
    }
    // The task pointer leads into this list and must not be used after the erase.
    std::erase_if(tasks, [&](const PlayerTaskQuest& t) { return t.SlotType == slot; });
    keepTasks();
    ServerRemovedTaskQuestPacket removed;
    removed.ServerInstanceId = session.EntityGuid;
    removed.SlotType = slot;
    Send(peer, removed);
    return true;
  }

  // An empty slot is tested first, since the other two checks read through the pointer.
  if (!task || task->HasExpired(now) || !_taskBoards->IsCompleted(*task)) {
    Log("Hand-in of task slot " + TaskSlotText(slot) + " refused: nothing complete and current there");
    SendInfo(peer, InfoTypes::TaskQuestCantComplete);
    return true;
  }
  const auto chest = _taskBoards->RewardChest(*task);
  // Checked before anything changes, so a task whose chest cannot be given stays in its slot.
  if (!chest || !_options.Items || !_options.Items->Objects.count(*chest)) {
    Log("Task " + std::to_string(task->ServerId) + " names a reward chest the pack does not have");
    SendInfo(peer, InfoTypes::TaskQuestCantComplete);
    return true;
  }
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });
  auto reward = std::make_shared<InventorySlot>();
  reward->ItemId = *chest;
  reward->ItemCount = 1;
  // With no room for the chest the task stays held, and the player can hand it in again after
  // making space, as long as it has not expired.
  if (!bag.Data().CanAddItems({reward})) {
    SendInfo(peer, InfoTypes::MakeSpaceForRewardItems);
    return true;
  }
  std::vector<std::shared_ptr<InventorySlot>> gained = bag.Data().AddItem(reward);
  // The chest and the hand-in are kept together: a bag that cannot be stored takes the task with it.
  if (!KeepBag(peer, *account, bag.Stacks())) return true;
  std::erase_if(tasks, [&](const PlayerTaskQuest& t) { return t.SlotType == slot; });
  keepTasks();
  // Each stack touched by the reward is announced with its own message. Item is cleared on the
  // copy, not on the bag's stack.
  for (const auto& stack : gained) {
    ServerAddBagItemPacket added;
    added.ServerInstanceId = session.EntityGuid;
    added.InventorySlot = std::make_shared<InventorySlot>(*stack);
    added.InventorySlot->Item = nullptr;
    Send(peer, added);
  }
  ServerCompletedTaskQuestPacket completed;
  completed.ServerInstanceId = session.EntityGuid;
  completed.SlotType = slot;
  Send(peer, completed);
  return true;
}

// Reads _sessions directly, without the mutex or the command queue, so it belongs on the thread
// that owns the sessions.
void GameServer::CountTaskKill(std::uint32_t peer, std::int32_t npcId) {
  auto found = _sessions.find(peer);
  if (found == _sessions.end() || !found->second->AccountId) return;
  Session& session = *found->second;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account || account->TaskQuests.empty()) return;
  const DateTime now = TaskNow();
  std::vector<PlayerTaskQuest> changed;
  for (PlayerTaskQuest& task : account->TaskQuests) {
    if (task.HasExpired(now)) continue;
    // CountKill advances the task in place and reports whether it did. One kill can therefore move
    // several held tasks, and only those that moved are sent to the client.
    if (_taskBoards->CountKill(task, npcId)) changed.push_back(task);
  }
  if (changed.empty()) return;
  // The whole list is written back, including tasks that did not change, because Modify replaces
  // the stored list.
  const std::vector<PlayerTaskQuest> kept = account->TaskQuests;
  _accounts.Modify(account->AccountId, [&](SandboxAccount& stored) { stored.TaskQuests = kept; }, StoreWrite::Batched);
  SendTaskUpdate(peer, session, std::move(changed));
}

// Gives a task without looking at the board or the slot limit. A task already in the same slot is
// replaced, which keeps one task to a slot.
void GameServer::GiveTaskQuest(std::int32_t accountId, PlayerTaskQuest task) {
  std::lock_guard lock(_mutex);
  // The id and the task are captured by value, as the command runs after this call has returned.
  _commands.push_back([this, accountId, task] {
    _accounts.Modify(
        accountId,
        [&](SandboxAccount& stored) {
          std::erase_if(stored.TaskQuests, [&](const PlayerTaskQuest& held) { return held.SlotType == task.SlotType; });
          stored.TaskQuests.push_back(task);
        },
        StoreWrite::Batched);
    for (auto& [peer, session] : _sessions) {
      // An account with no spawned session still has the task stored; it just gets no message now.
      // A session without an account id compares unequal and is skipped.
      if (session->AccountId == accountId && session->Spawned) SendTaskUpdate(peer, *session, {task});
    }
  });
}

// Queued like GiveTaskQuest. The account is fetched when the command runs, so progress is counted
// on the tasks held at that moment.
void GameServer::FindTaskObject(std::int32_t accountId, std::int32_t spawnerId, std::int32_t objectIndex) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, accountId, spawnerId, objectIndex] {
    std::optional<SandboxAccount> account = _accounts.FindById(accountId);
    if (!account) return;
    const DateTime now = TaskNow();
    std::vector<PlayerTaskQuest> changed;
    for (PlayerTaskQuest& task : account->TaskQuests) {
      if (!task.HasExpired(now) && _taskBoards->CountFound(task, spawnerId, objectIndex)) changed.push_back(task);
    }
    // A find that serves no current task is logged, and nothing is written or sent.
    if (changed.empty()) {
      Log("A found object at spawner " + std::to_string(spawnerId) + " serves no task of account " +
          std::to_string(accountId));
      return;
    }
    const std::vector<PlayerTaskQuest> kept = account->TaskQuests;
    _accounts.Modify(accountId, [&](SandboxAccount& stored) { stored.TaskQuests = kept; }, StoreWrite::Batched);
    for (auto& [peer, session] : _sessions) {
      if (session->AccountId == accountId && session->Spawned) SendTaskUpdate(peer, *session, changed);
    }
  });
}

}  // namespace varnhold
