/*
 * Changes players' quests and tells their clients. Client messages, kills, collected objects and
 * controllers each hand a change function to ChangeQuests, which runs it on a copy of the account
 * with callbacks onto the bag and the world. Packets made on the way wait in _questOutbox and go
 * out once bag and records are kept, after the packets for gained items. If the bag cannot be
 * kept, the new records and the waiting packets are dropped. GiveQuest and ClearQuests bypass this
 * path and edit the stored account from the command queue.
 */
#include <limits>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_quests.h"
#include "shared/combat/experience.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "shared/stats/player_stat_rules.h"

namespace varnhold {

namespace {

// What a quest change gave the player, to be told after the records are kept.
struct QuestBagRun {
  // The slots AddItem touched; ChangeQuests sends a copy of each.
  std::vector<std::shared_ptr<InventorySlot>> Gained;
  // Set by Give and Take alike; while it is false the bag is not written at all.
  bool Changed = false;
};

// Builds the bag half of the callbacks. They hold references to bag and run, so the result must
// not outlive either; in ChangeQuests all three are locals of one call.
SandboxQuestAccess QuestBagOf(SandboxBag& bag, QuestBagRun& run,
                              const std::function<bool(std::int32_t)>& known, const SandboxItems* items) {
  SandboxQuestAccess access;
  // All or nothing: every item is checked and the whole list tested for room before the first one
  // is added, so a refusal leaves the bag as it was.
  access.Give = [&bag, &run, known, items](const std::vector<ItemIdQuantityData>& given) {
    std::vector<std::shared_ptr<InventorySlot>> stacks;
    for (const auto& item : given) {
      // An item the pack does not have would be given as nothing.
      if (!known(item.ItemId)) return false;
      auto stack = std::make_shared<InventorySlot>();
      stack->ItemId = item.ItemId;
      stack->ItemCount = item.Quantity;
      // A reward that wears comes whole, as any new piece does.
      if (items) stack->Durability = items->NewDurability(item.ItemId);
      stacks.push_back(stack);
    }
    if (!bag.Data().CanAddItems(stacks)) return false;
    for (const auto& stack : stacks) {
      for (const auto& added : bag.Data().AddItem(stack)) run.Gained.push_back(added);
    }
    run.Changed = true;
    return true;
  };
  // An empty list counts as held when all are required, and as not held when any one would do.
  access.Has = [&bag](const std::vector<ItemIdQuantityData>& items, bool requireAll) {
    const auto held = [&bag](const ItemIdQuantityData& item) {
      auto stack = bag.Data().GetAllItemsOfId(item.ItemId);
      return stack && stack->GetItemCount() >= item.Quantity;
    };
    return requireAll ? std::all_of(items.begin(), items.end(), held) : std::any_of(items.begin(), items.end(), held);
  };
  // Captures its own copy of Has, because the local access it is taken from is gone once this
  // function has returned.
  access.Take = [&bag, &run, has = access.Has](const std::vector<ItemIdQuantityData>& items) {
    // Checked for the full list before anything is destroyed, so a missing item costs the player
    // none of the others.
    if (!has(items, true)) return false;
    for (const auto& item : items) {
      auto request = std::make_shared<InventorySlot>();
      request->ItemId = item.ItemId;
      request->ItemCount = item.Quantity;
      bag.Data().DestroyItem(request);
    }
    run.Changed = true;
    return true;
  };
  return access;
}

// The pointer leads into the vector, so it is no longer valid after a push_back; look the record
// up again or take records.back().
SandboxQuestRecord* FindQuestRecord(std::vector<SandboxQuestRecord>& records, const std::string& questId) {
  for (auto& record : records)
    if (record.QuestId == questId) return &record;
  return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<PlayerQuest>> GameServer::SpawnQuests(const SandboxAccount& account) const {
  std::vector<std::shared_ptr<PlayerQuest>> quests;
  for (const SandboxQuestRecord& record : account.Quests) quests.push_back(_quests->ToWire(record));
  return quests;
}

// Adds the world half of the callbacks to the bag half. Spawn, Despawn and Teleport act on the
// world at once, while StartQuests only notes its request in starts, which must live as long as
// access.
void GameServer::AddQuestWorld(std::uint32_t peer, const SandboxAccount& account, SandboxQuestAccess& access,
                               std::vector<std::pair<std::vector<std::string>, std::string>>& starts) {
  const Guid player = account.PlayerGuid;
  access.PlayerGuid = player;
  // Reads the world at each call, so a condition tested late in a change sees the experience of
  // that moment.
  const auto skills = [this, peer] {
    SkillExperience xp;
    for (const Skill& skill : _world->PlayerSkills(peer)) xp[skill.SkillType] = skill.TotalXp;
    return xp;
  };
  access.CombatLevel = [skills] { return PlayerStatRules::CombatLevel(skills()); };
  // A skill without an entry is rated at 0 experience, but a stat without one gives no value, so
  // the caller can tell a missing stat from a zero.
  access.Stat = [this, peer, skills](const StatValue& entry) -> std::optional<std::int32_t> {
    if (entry.IsSkill) {
      const SkillExperience xp = skills();
      auto found = xp.find(entry.SkillType);
      return Experience::ToLevel(entry.SkillType, found == xp.end() ? 0 : found->second);
    }
    const StatTable stats = _world->PlayerStats(peer);
    auto found = stats.find(entry.StatType);
    if (found == stats.end()) return std::nullopt;
    return found->second;
  };
  access.InGuild = [this, player] { return _options.Social && _options.Social->GuildOf(player) != nullptr; };
  access.HasFriend = [this, player] {
    return _options.Social && !_options.Social->FriendsOf(player).empty();
  };
  access.Roll = [this] { return _world->NextLootRoll(); };
  access.Spawn = [this, peer](const SpawnEntityQuestNodeData& node) {
    for (const auto& entry : node.SpawnerEntities) {
      if (!entry) continue;
      if (dynamic_cast<const PortalSpawnEntityData*>(entry.get())) {
        Log("A quest's portal spawner " + std::to_string(entry->SpawnerId) + " is not run by the sandbox");
        continue;
      }
      // Only the randomized kind carries a count; other spawners are asked for one.
      const auto* randomized = dynamic_cast<const RandomizedSpawnEntityData*>(entry.get());
      if (_world->SpawnFromSpawner(peer, entry->SpawnerId, randomized ? randomized->SpawnCount : 1).empty())
        Log("A quest's spawner " + std::to_string(entry->SpawnerId) + " is not on the player's map");
    }
  };
  access.Despawn = [this](const DespawnEntityQuestNodeData& node) {
    for (std::int32_t spawner : node.SpawnerEntities) _world->DespawnSpawner(spawner);
  };
  access.Teleport = [this, peer](const Guid& to, bool heal) {
    if (!_world->TeleportPlayer(peer, to)) {
      Log("A quest's teleport to " + to.ToString() + " names no teleport position");
      return false;
    }
    // Half of the 32-bit maximum is 1073741823; adding it to a value no larger than itself gives
    // at most 2147483646, which still fits.
    if (heal) _world->HealPlayer(peer, std::numeric_limits<std::int32_t>::max() / 2);
    return true;
  };
  // Not started here, because the running change may hold a pointer or reference into the records,
  // which a new record could invalidate. ChangeQuests works through the list afterwards.
  access.StartQuests = [&starts](const std::vector<std::string>& quests, const std::string& track) {
    starts.emplace_back(quests, track);
  };
}

// The frame around a quest change: load, change, start what the steps asked for, keep the bag,
// store the records, send. The change runs before this returns, so it may capture the caller's
// locals by reference; it does not run at all if the player has not spawned or has no account.
void GameServer::ChangeQuests(std::uint32_t peer, Session& session,
                              const std::function<void(std::vector<SandboxQuestRecord>&, const SandboxQuestAccess&,
                                                       std::optional<InfoTypes>&)>& change) {
  std::optional<SandboxAccount> account = session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });
  QuestBagRun run;
  std::optional<InfoTypes> refusal;
  // Only packets queued during this run may go out with it.
  _questOutbox.clear();
  const auto known = [this](std::int32_t itemId) {
    if (_options.Items && _options.Items->Objects.count(itemId)) return true;
    Log("A quest reward names item " + std::to_string(itemId) + ", which the pack does not have");
    return false;
  };
  SandboxQuestAccess access = QuestBagOf(bag, run, known, _options.Items.get());
  std::vector<std::pair<std::vector<std::string>, std::string>> starts;
  AddQuestWorld(peer, *account, access, starts);
  std::vector<SandboxQuestRecord>& records = account->Quests;
  // Hands out a copy, so the quest code never holds a pointer into the vector. It reads the
  // working records, including changes made earlier in this run.
  access.Record = [&records](const std::string& questId) -> std::optional<SandboxQuestRecord> {
    const SandboxQuestRecord* held = FindQuestRecord(records, questId);
    return held ? std::optional<SandboxQuestRecord>(*held) : std::nullopt;
  };
  change(records, access, refusal);
  // Quests that a step started, each once; a started quest may start more in its turn.
  const DateTime now = WorldClock().UtcNow();
  // Goes by index because Start can append to the list while it is being walked. The limit ends a
  // chain of quests that keep asking for more: entries 0 to 63 are run and later ones are left.
  for (std::size_t i = 0; i < starts.size() && i < 64; ++i) {
    // A copy, not a reference: Start may grow the list and move its entries.
    const auto [quests, track] = starts[i];
    auto start = std::make_shared<ServerStartQuestsPacket>();
    start->ServerInstanceId = session.EntityGuid;
    for (const std::string& questId : quests) {
      // A finished quest still has its record, so it is not started again this way.
      if (FindQuestRecord(records, questId)) continue;
      auto started = _quests->Start(questId, now, access, refusal);
      if (!started) {
        Log("A quest step starts quest '" + questId + "', which the server lacks");
        continue;
      }
      records.push_back(*started);
      start->PlayerQuests.push_back(_quests->ToWire(*started));
    }
    // With nothing new started, the request to track a quest is dropped as well.
    if (start->PlayerQuests.empty()) continue;
    if (!track.empty()) start->QuestToTrack = track;
    _questOutbox.push_back(start);
  }
  // A bag that cannot be kept takes the quest change with it: the two stay in step.
  if (run.Changed && !KeepBag(peer, *account, bag.Stacks())) {
    _questOutbox.clear();
    return;
  }
  // The account is a copy, so the changed list has to be written back; it replaces the stored
  // quests as a whole.
  const std::vector<SandboxQuestRecord> quests = records;
  _accounts.Modify(account->AccountId, [&](SandboxAccount& stored) { stored.Quests = quests; }, StoreWrite::Batched);
  // The bag first, so that the record that follows finds its reward there.
  for (const auto& slot : run.Gained) {
    ServerAddBagItemPacket gained;
    gained.ServerInstanceId = session.EntityGuid;
    // Copied so that clearing Item affects only what is sent and not the slot in the bag.
    gained.InventorySlot = std::make_shared<InventorySlot>(*slot);
    gained.InventorySlot->Item = nullptr;
    Send(peer, gained);
  }
  auto outbox = std::move(_questOutbox);
  // A moved-from container may hold anything, so it is emptied explicitly.
  _questOutbox.clear();
  for (const auto& message : outbox) Send(peer, *message);
  if (refusal) SendInfo(peer, *refusal);
}

// Queues the packet instead of sending it, so it belongs inside a change run by ChangeQuests,
// which clears the queue at its start. The handlers here set updateOnly for counts and refusals
// and leave it unset when the quest has moved on.
void GameServer::SendQuestProgress(std::uint32_t peer, Session& session, const SandboxQuestRecord& record,
                                   bool updateOnly) {
  (void)peer;
  auto progress = std::make_shared<ServerProgressQuestPacket>();
  progress->ServerInstanceId = session.EntityGuid;
  progress->PlayerQuest = _quests->ToWire(record);
  progress->UpdateOnly = updateOnly;
  _questOutbox.push_back(progress);
}

void GameServer::HandleProgressQuest(std::uint32_t peer, Session& session, const ClientPacket& message) {
  const auto& asked = dynamic_cast<const ClientProgressQuestPacket&>(message);
  const std::string questId = asked.QuestId.value_or("");
  const DateTime now = WorldClock().UtcNow();
  ChangeQuests(peer, session, [&](std::vector<SandboxQuestRecord>& records, const SandboxQuestAccess& bag,
                                  std::optional<InfoTypes>& refusal) {
    SandboxQuestRecord* record = FindQuestRecord(records, questId);
    if (!record || !_quests->Quest(questId)) {
      Log("Progress of quest '" + questId + "' refused: the player has no such quest");
      return;
    }
    // The client names the node it believes it is on. If the record is at node B and a repeated
    // request still says A, Progress is not called and the client is sent the record with B, which
    // brings it back in step.
    if (record->CurrentProgress != asked.ProgressNode || !_quests->Progress(*record, now, bag, refusal)) {
      Log("Progress of quest '" + questId + "' from node " + asked.ProgressNode.ToString() + " refused");
      SendQuestProgress(peer, session, *record, true);
      return;
    }
    SendQuestProgress(peer, session, *record, false);
  });
}

void GameServer::HandleQuestEvent(std::uint32_t peer, Session& session, const ClientPacket& message) {
  const auto& event = dynamic_cast<const ClientSendEventQuestPacket&>(message);
  // Other events are refused, so a client cannot report them for itself.
  if (event.QuestEvent != QuestEvent::InspectEnemy && event.QuestEvent != QuestEvent::ZoneEntered &&
      event.QuestEvent != QuestEvent::CollectQuestReward) {
    Log("Quest event " + std::to_string(static_cast<int>(event.QuestEvent)) + " is not the client's to send");
    return;
  }
  const DateTime now = WorldClock().UtcNow();
  ChangeQuests(peer, session, [&](std::vector<SandboxQuestRecord>& records, const SandboxQuestAccess& bag,
                                  std::optional<InfoTypes>& refusal) {
    for (SandboxQuestRecord& record : records) {
      const WaitForEventQuestNodeData* wait = _quests->WaitingFor(record, event.QuestEvent, event.Data);
      if (!wait) continue;
      // The record stays on the wait node if that node has no children; otherwise its first child
      // is where RunOn continues.
      record.CurrentProgress = wait->Id;
      // The wait is over: on along its success.
      if (!wait->Children.empty()) record.CurrentProgress = wait->Children.front();
      _quests->RunOn(record, now, bag, refusal);
      SendQuestProgress(peer, session, record, false);
      // One event moves one quest, the first in record order that waits for it.
      return;
    }
    Log("Quest event " + std::to_string(static_cast<int>(event.QuestEvent)) + " awaited by no quest");
  });
}

void GameServer::CountQuestKill(std::uint32_t peer, std::int32_t npcId) {
  auto found = _sessions.find(peer);
  // The peer may have no session any more; the kill is then not counted.
  if (found == _sessions.end()) return;
  Session& session = *found->second;
  const DateTime now = WorldClock().UtcNow();
  ChangeQuests(peer, session, [&](std::vector<SandboxQuestRecord>& records, const SandboxQuestAccess& bag,
                                  std::optional<InfoTypes>& refusal) {
    for (SandboxQuestRecord& record : records) {
      bool movesOn = false;
      // Goes on to the next record, so a single kill can count for several quests.
      if (!_quests->CountKill(record, npcId, movesOn)) continue;
      // The new count is queued before the move, so the client sees the last kill counted and then
      // the quest move on.
      SendQuestProgress(peer, session, record, true);
      if (movesOn && _quests->Progress(record, now, bag, refusal)) SendQuestProgress(peer, session, record, false);
    }
  });
}

// Works as CountQuestKill does, with static objects in place of NPCs: each matching quest gets its
// count first and its move second.
void GameServer::CountQuestCollect(std::uint32_t peer, std::int32_t staticObjectId) {
  auto found = _sessions.find(peer);
  if (found == _sessions.end()) return;
  Session& session = *found->second;
  const DateTime now = WorldClock().UtcNow();
  ChangeQuests(peer, session,
               [&](std::vector<SandboxQuestRecord>& records, const SandboxQuestAccess& bag,
                   std::optional<InfoTypes>& refusal) {
                 for (std::size_t i = 0; i < records.size(); ++i) {
                   bool movesOn = false;
                   if (!_quests->CountCollect(records[i], staticObjectId, movesOn)) continue;
                   SendQuestProgress(peer, session, records[i], true);
                   if (movesOn && _quests->Progress(records[i], now, bag, refusal))
                     SendQuestProgress(peer, session, records[i], false);
                 }
               });
}

// Handles both halves of a talk with a quest giver. Without ProgressTo the talk is being opened,
// and the offered quest is started or shown as it stands; with it the client asks to move to a
// node, which must be reachable by talk from the record's present state.
void GameServer::HandleTalkNpcQuest(std::uint32_t peer, Session& session, const ClientPacket& message) {
  const auto& talk = dynamic_cast<const ClientTalkNpcQuestPacket&>(message);
  if (!session.LoadingComplete) return;
  const GameWorld::ServiceNpc npc = _world->FindServiceNpc(peer, talk.NpcGuid, NpcTypes::Quest);
  if (npc.Refusal || !npc.Definition || !npc.Definition->Quest) {
    Log("A quest talk with NPC " + talk.NpcGuid.ToString() + " is refused: no giver in view and reach");
    SendInfo(peer, InfoTypes::NpcDoesntExist);
    return;
  }
  const std::string controllerId = npc.Definition->Quest->QuestControllerId;
  const DateTime now = WorldClock().UtcNow();
  ChangeQuests(peer, session, [&](std::vector<SandboxQuestRecord>& records, const SandboxQuestAccess& bag,
                                  std::optional<InfoTypes>& refusal) {
    bool failing = false;
    const auto questId = _quests->QuestToStart(controllerId, records, now, failing, bag);
    if (!questId) {
      Log("Quest giver " + controllerId + " has nothing to offer");
      // Sent by ChangeQuests after the change; setting it does not undo anything.
      refusal = InfoTypes::QuestRequirements;
      return;
    }
    const QuestGraphExport* quest = _quests->Quest(*questId);
    if (!quest) {
      Log("Quest giver " + controllerId + " offers quest '" + *questId + "', which the server lacks");
      return;
    }
    const auto answer = [&](const SandboxQuestRecord& record) {
      auto talked = std::make_shared<ServerTalkNpcQuestPacket>();
      talked->ServerInstanceId = session.EntityGuid;
      talked->PlayerQuest = _quests->ToWire(record);
      talked->NpcGuid = talk.NpcGuid;
      _questOutbox.push_back(talked);
    };
    SandboxQuestRecord* record = FindQuestRecord(records, *questId);
    if (!talk.ProgressTo) {
      // Three cases: no record starts a new one, a finished repeatable quest starts over in its
      // old place, and otherwise the record is answered unchanged, be it under way or finished for
      // good.
      if (!record || (record->Complete && quest->IsRepeatable)) {
        // The talk starts the quest at its root; the client steps its pages from there.
        SandboxQuestRecord fresh;
        // Built from an empty record, so nothing of an earlier run carries over into a repeat.
        fresh.QuestId = *questId;
        fresh.CurrentProgress = quest->Root;
        fresh.StartDate = now;
        if (record) {
          *record = fresh;
        } else {
          records.push_back(fresh);
          // Taken again after the push_back, since the lookup above found nothing and the answer
          // below needs the new record.
          record = &records.back();
        }
      }
      answer(*record);
      return;
    }
    // The node comes from the client, so it is checked before MoveTo; a refused move sends back
    // the record as the server has it.
    if (!record || record->Complete || !_quests->ReachableByTalk(*record, *talk.ProgressTo)) {
      Log("A quest talk's move of quest '" + *questId + "' to node " + talk.ProgressTo->ToString() + " is refused");
      if (record) SendQuestProgress(peer, session, *record, true);
      return;
    }
    _quests->MoveTo(*record, *talk.ProgressTo, now, bag, refusal);
    // Queued before the next quest of the chain, so the client hears of the finish first.
    answer(*record);
    if (!record->Complete) return;
    // A finished quest of a chain hands on to the next one.
    const auto next = _quests->NextInChain(*questId);
    // A next quest the player already has, even a finished one, is left as it is.
    if (!next || FindQuestRecord(records, *next)) return;
    auto started = _quests->Start(*next, now, bag, refusal);
    if (!started) return;
    // The record pointer may be invalid from here on; it is not used again.
    records.push_back(*started);
    auto continued = std::make_shared<ServerContinueQuestChainPacket>();
    continued->ServerInstanceId = session.EntityGuid;
    continued->PlayerQuest = _quests->ToWire(*started);
    _questOutbox.push_back(continued);
  });
}

// Tells the caller whether a quest was started. It is false for an unknown controller, when there
// is nothing to offer, and also when the session has not spawned, since the change then never
// runs.
bool GameServer::StartControllerQuest(std::uint32_t peer, Session& session, const std::string& controllerId) {
  if (!_quests->HasController(controllerId)) return false;
  const DateTime now = WorldClock().UtcNow();
  bool started = false;
  ChangeQuests(peer, session, [&](std::vector<SandboxQuestRecord>& records, const SandboxQuestAccess& bag,
                                  std::optional<InfoTypes>& refusal) {
    bool failing = false;
    const auto questId = _quests->QuestToStart(controllerId, records, now, failing, bag);
    // Unlike a talk with a giver, a controller does not restart a repeatable quest whose record is
    // still held.
    if (!questId || FindQuestRecord(records, *questId)) return;
    auto record = _quests->Start(*questId, now, bag, refusal);
    if (!record) {
      Log("Quest controller " + controllerId + " names quest '" + *questId + "', which the server lacks");
      return;
    }
    records.push_back(*record);
    started = true;
    auto start = std::make_shared<ServerStartQuestsPacket>();
    start->ServerInstanceId = session.EntityGuid;
    start->PlayerQuests = {_quests->ToWire(*record)};
    _questOutbox.push_back(start);
  });
  return started;
}

// Queues the gift for the command run, where it replaces any record of the same quest, so the
// account keeps one record per quest id. No packet is sent.
void GameServer::GiveQuest(std::int32_t accountId, SandboxQuestRecord record) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, accountId, record = std::move(record)] {
    _accounts.Modify(
        accountId,
        [&](SandboxAccount& stored) {
          std::erase_if(stored.Quests, [&](const SandboxQuestRecord& held) { return held.QuestId == record.QuestId; });
          stored.Quests.push_back(record);
        },
        StoreWrite::Batched);
  });
}

void GameServer::ClearQuests(std::int32_t accountId) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, accountId] {
    _accounts.Modify(accountId, [](SandboxAccount& stored) { stored.Quests.clear(); }, StoreWrite::Batched);
    for (auto& [peer, session] : _sessions) {
      // A session that has not logged in holds no account id, which compares as different from
      // every number and is skipped.
      if (session->AccountId != accountId || !session->Spawned) continue;
      ServerClearQuestsPacket cleared;
      cleared.ServerInstanceId = session->EntityGuid;
      Send(peer, cleared);
    }
  });
}

}  // namespace varnhold
