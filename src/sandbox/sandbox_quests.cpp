/*
 * Runs quest graphs over a character's records. A record points at one node: RunOn does the work
 * of each node it reaches through RunNode and moves along the way it answers, until a node waits
 * for the player, the way leads nowhere or a wait comes next. Start, MoveTo and Progress set or
 * leave the current node and then hand over to RunOn, while CountKill, CountCollect and WaitingFor
 * tell a caller what an outside event means for the record. The pack is read-only and shared; what
 * changes is the caller's record and whatever the access functions touch.
 */
#include "sandbox/sandbox_quests.h"

#include <algorithm>
#include <charconv>

#include "shared/quests/quest_node_rules.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// Bounds each walk over exported graphs, which may contain loops: the nodes RunOn runs in one go,
// the nodes ReachableByTalk has seen and the steps of QuestToStart.
constexpr int kMaxQuestSteps = 1000;

// Scans in order, so the first node with the id wins, and null entries are skipped. The pointer
// leads into the pack and lives as long as the pack does.
const QuestNodeData* FindQuestNode(const QuestGraphExport& quest, const Guid& id) {
  for (const auto& node : quest.Nodes)
    if (node && node->Id == id) return node.get();
  return nullptr;
}

const QuestControllerNodeData* FindControllerNode(const QuestControllerExport& controller, const Guid& id) {
  for (const auto& node : controller.Nodes)
    if (node && node->Id == id) return node.get();
  return nullptr;
}

// A node with fewer children than asked for answers an empty Guid, which WayOn reads as a way that
// leads nowhere. A give with one child therefore has no failed way, and a record that can't be
// given its items stays on it.
Guid QuestChild(const QuestNodeData& node, std::size_t index) {
  return index < node.Children.size() ? node.Children[index] : Guid();
}

// Nodes that wait for the player (a talk, an event, a helper, kills): the server stops there.
bool QuestNodeWaits(QuestNodeType type) {
  // Each type listed here stops RunOn, apart from the two that may move on by themselves; a type
  // that is not listed goes to RunNode and is left in the same pass. A new node type that needs
  // the player has to be added here, or the server walks straight through it.
  switch (type) {
    case QuestNodeType::DialogChoiceActionQuestNode:
    case QuestNodeType::DialogDisplayActionQuestNode:
    case QuestNodeType::DialogForceCloseActionQuestNode:
    case QuestNodeType::StartHelperNode:
    case QuestNodeType::WaitForEventNode:
    case QuestNodeType::KillEnemiesRequirementQuestNode:
    case QuestNodeType::CollectStaticObjectsRequirementQuestNode:
    case QuestNodeType::HasEquippedItemRequirementQuestNode:
    case QuestNodeType::HasBagItemRequirementQuestNode:
    case QuestNodeType::CompleteQuestNode:
      return true;
    default:
      return false;
  }
}

// Null stands for a quest the player has no record of, which the callers tell apart from one that
// is begun but not complete.
const SandboxQuestRecord* QuestRecordOf(const std::vector<SandboxQuestRecord>& records,
                                        const std::string& id) {
  for (const auto& record : records)
    if (record.QuestId == id) return &record;
  return nullptr;
}

}  // namespace

// A null pack is allowed: the lookups then find nothing, so no quest starts and no controller
// gives one.
SandboxQuests::SandboxQuests(std::shared_ptr<const QuestPackExport> pack) : _pack(std::move(pack)) {}

// The result points into the shared pack, so it must not be kept longer than this object or
// another owner of the pack.
const QuestGraphExport* SandboxQuests::Quest(const std::string& questId) const {
  if (!_pack) return nullptr;
  auto found = _pack->Quests.find(questId);
  return found == _pack->Quests.end() ? nullptr : &found->second;
}

const QuestNodeData* SandboxQuests::Node(const std::string& questId, const Guid& node) const {
  const QuestGraphExport* quest = Quest(questId);
  return quest ? FindQuestNode(*quest, node) : nullptr;
}

bool SandboxQuests::HasController(const std::string& controllerId) const {
  return _pack && _pack->Controllers.count(controllerId) > 0;
}

// Searches depth first from the current node. The current node's children are followed whatever
// its type, but further nodes are opened only when they are dialog pages. With talk A leading to
// page B, B to give C and C to talk D, a record on A may be moved to B or C but not to D, since
// that would skip the work of C.
bool SandboxQuests::ReachableByTalk(const SandboxQuestRecord& record, const Guid& target) const {
  const QuestGraphExport* quest = Quest(record.QuestId);
  const QuestNodeData* node = quest ? FindQuestNode(*quest, record.CurrentProgress) : nullptr;
  if (!node || !FindQuestNode(*quest, target)) return false;
  if (target == node->Id) return true;
  std::vector<const QuestNodeData*> open{node};
  std::vector<Guid> seen{node->Id};
  // Two pages may lead back to each other, so the seen list both keeps a node from being opened
  // twice and bounds the search.
  while (!open.empty() && seen.size() < kMaxQuestSteps) {
    const QuestNodeData* at = open.back();
    open.pop_back();
    const bool page = at->Type == QuestNodeType::DialogDisplayActionQuestNode ||
                      at->Type == QuestNodeType::DialogChoiceActionQuestNode ||
                      at->Type == QuestNodeType::DialogForceCloseActionQuestNode || at == node;
    if (!page) continue;
    for (const Guid& child : at->Children) {
      // The target is compared before its type matters, so a node that is no page can still be the
      // end of the way, just not a step in the middle of it.
      if (child == target) return true;
      if (std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
      seen.push_back(child);
      if (const QuestNodeData* next = FindQuestNode(*quest, child)) open.push_back(next);
    }
  }
  return false;
}

// The first chain that holds the quest decides. In a chain of A, B and C, B answers C and C
// answers none.
std::optional<std::string> SandboxQuests::NextInChain(const std::string& questId) const {
  if (!_pack) return std::nullopt;
  for (const QuestChainExport& chain : _pack->Chains) {
    auto at = std::find(chain.Quests.begin(), chain.Quests.end(), questId);
    if (at == chain.Quests.end()) continue;
    // Being last ends the search, even if a later chain lists the quest again with one after it.
    if (at + 1 == chain.Quests.end()) return std::nullopt;
    return *(at + 1);
  }
  return std::nullopt;
}

// Answers none for an unknown quest or a root that is not in the graph, before anything is run.
// Otherwise the root's work and that of the nodes after it is done by the time this returns, so a
// caller that drops the record would have given rewards for nothing. A refusal may be set although
// a record is returned.
std::optional<SandboxQuestRecord> SandboxQuests::Start(const std::string& questId, DateTime now,
                                                       const SandboxQuestAccess& bag,
                                                       std::optional<InfoTypes>& refusal) const {
  const QuestGraphExport* quest = Quest(questId);
  if (!quest || !FindQuestNode(*quest, quest->Root)) return std::nullopt;
  SandboxQuestRecord record;
  record.QuestId = questId;
  record.CurrentProgress = quest->Root;
  record.StartDate = now;
  RunOn(record, now, bag, refusal);
  return record;
}

// The empty Guid is sorted out first, so that it can't match a node whose own id is empty. For a
// give whose way leads to a wait this answers null: the record stays on the give, and WaitingFor
// finds the wait as its first child.
const QuestNodeData* SandboxQuests::WayOn(const QuestGraphExport& quest, const Guid& next) {
  const QuestNodeData* following = next == Guid() ? nullptr : FindQuestNode(quest, next);
  return following && following->Type != QuestNodeType::WaitForEventNode ? following : nullptr;
}

// The casts rely on a node's Type agreeing with its class, as they do in RunNode. Node types
// without a case here count as met, so it is the caller that has to tell a waiting node from one
// that may be passed.
bool SandboxQuests::RequirementMet(const SandboxQuestRecord& record, const QuestNodeData& node,
                                   const SandboxQuestAccess& bag) const {
  switch (node.Type) {
    case QuestNodeType::KillEnemiesRequirementQuestNode:
      return KillsMet(record, static_cast<const KillEnemiesRequirementQuestNodeData&>(node));
    case QuestNodeType::HasBagItemRequirementQuestNode: {
      const auto& has = static_cast<const HasBagItemRequirementQuestNodeData&>(node);
      // An unset Has reads as items the player lacks.
      return bag.Has && bag.Has(has.Items, has.RequireAllItems);
    }
    case QuestNodeType::CollectStaticObjectsRequirementQuestNode:
      return CollectMet(record, static_cast<const CollectStaticObjectsRequirementQuestNodeData&>(node));
    default:
      return true;
  }
}

// Child 0 is the way on after success and child 1 the way after a failure or a condition that does
// not hold. The work here changes the player or the world and can't be taken back, which is why
// RunOn notes a finished node in the record's Ran.
Guid SandboxQuests::RunNode(const QuestNodeData& node, const SandboxQuestAccess& bag,
                            std::optional<InfoTypes>& refusal, bool& done) const {
  done = true;
  switch (node.Type) {
    case QuestNodeType::GiveItemActionQuestNode: {
      const auto& give = static_cast<const GiveItemActionQuestNodeData&>(node);
      if (bag.Give && bag.Give(give.Items)) return QuestChild(node, 0);
      // The reward waits on its failed way until the bag has room; a record left on the give tries again.
      refusal = InfoTypes::MakeSpaceForRewardItems;
      done = false;
      return QuestChild(node, 1);
    }
    case QuestNodeType::TakeItemActionQuestNode: {
      const auto& take = static_cast<const TakeItemActionQuestNodeData&>(node);
      // Without a Take function the items count as not taken and the failed way is used.
      done = bag.Take && bag.Take(take.Items);
      return QuestChild(node, done ? 0 : 1);
    }
    case QuestNodeType::CheckConditionQuestNode:
      // Both outcomes leave done true, as the check itself was carried out. A record that comes to
      // rest on the check is therefore not tested again by Progress.
      return QuestChild(node,
                        ConditionMet(static_cast<const CheckConditionQuestNodeData&>(node), bag) ? 0 : 1);
    case QuestNodeType::RandomChoiceNode: {
      const auto& choice = static_cast<const RandomChoiceQuestNodeData&>(node);
      // Without a Roll the draw is 0. An index past the node's children becomes the empty Guid,
      // and the record rests here.
      return QuestChild(node, QuestNodeRules::WeightedChoice(choice.Chances, bag.Roll ? bag.Roll() : 0));
    }
    case QuestNodeType::SpawnEntityNode:
      if (bag.Spawn) bag.Spawn(static_cast<const SpawnEntityQuestNodeData&>(node));
      break;
    case QuestNodeType::DespawnEntityNode:
      if (bag.Despawn) bag.Despawn(static_cast<const DespawnEntityQuestNodeData&>(node));
      break;
    case QuestNodeType::TeleportActionQuestNode: {
      const auto& teleport = static_cast<const TeleportActionQuestNodeData&>(node);
      // A teleport that could not be made leaves done false, so a record whose failed way leads
      // nowhere stays here and Progress can try it once more.
      if (!bag.Teleport || !bag.Teleport(teleport.EntityInstanceId, teleport.HealOnTeleport)) {
        done = false;
        return QuestChild(node, 1);
      }
      break;
    }
    case QuestNodeType::StartNewQuestNode: {
      const auto& start = static_cast<const StartNewQuestNodeData&>(node);
      if (bag.StartQuests) bag.StartQuests(start.Quests, start.QuestToTrack);
      break;
    }
    // Nodes without work on the server are simply passed by their first way.
    default:
      break;
  }
  return QuestChild(node, 0);
}

// Each round handles one node. For a quest that goes from a give to a talk, the first round gives
// the items, notes the give in Ran and moves the record to the talk; the second clears Ran, sees
// that the talk waits and returns. A complete record or an unknown quest is left untouched.
void SandboxQuests::RunOn(SandboxQuestRecord& record, DateTime now, const SandboxQuestAccess& bag,
                          std::optional<InfoTypes>& refusal) const {
  const QuestGraphExport* quest = Quest(record.QuestId);
  if (!quest || record.Complete) return;
  for (int step = 0; step < kMaxQuestSteps; ++step) {
    const QuestNodeData* node = FindQuestNode(*quest, record.CurrentProgress);
    if (!node) return;
    // Cleared on arrival, so that a Ran equal to CurrentProgress means that this very node was run
    // to its end and the record then stayed on it. MoveTo and Progress depend on that.
    record.Ran = Guid();
    // Must come before the test for waiting nodes: the complete node is one of them, and the
    // record would stop there without being marked as finished.
    if (node->Type == QuestNodeType::CompleteQuestNode) {
      record.Complete = true;
      record.FinishDate = now;
      return;
    }
    Guid next;
    if (QuestNodeWaits(node->Type)) {
      // A requirement that moves on by itself once met is passed here; every other waiting node holds.
      const bool passes =
          (node->Type == QuestNodeType::HasBagItemRequirementQuestNode &&
           static_cast<const HasBagItemRequirementQuestNodeData*>(node)->AutoProgressOnComplete) ||
          (node->Type == QuestNodeType::CollectStaticObjectsRequirementQuestNode &&
           static_cast<const CollectStaticObjectsRequirementQuestNodeData*>(node)->AutoProgressOnComplete);
      // The record holds here with Ran empty. A kill requirement holds even when its counts are
      // already full; CountKill reports when it may move on.
      if (!passes || !RequirementMet(record, *node, bag)) return;
      next = QuestChild(*node, 0);
    } else {
      bool done = false;
      next = RunNode(*node, bag, refusal, done);
      // A failed give, take or teleport leaves Ran empty, which marks the node as still to be
      // done.
      if (done) record.Ran = node->Id;
    }
    // Returning before the record is moved keeps both the node and its Ran, so work already done
    // is not repeated while the record rests here.
    if (!WayOn(*quest, next)) return;
    record.CurrentProgress = next;
  }
  // Reached only when no node stopped the walk, as in a loop of nodes that need nobody. The work
  // of those rounds has been done; the node named here was set as the next one, but its round did
  // not come.
  Logger::Instance().LogWarn("Quest '" + record.QuestId + "' ran " + std::to_string(kMaxQuestSteps) +
                             " nodes without a stop; it rests at node " + record.CurrentProgress.ToString());
}

// The node has to belong to the record's quest, since it is written into the record before RunOn
// looks it up.
void SandboxQuests::MoveTo(SandboxQuestRecord& record, const Guid& node, DateTime now,
                           const SandboxQuestAccess& bag, std::optional<InfoTypes>& refusal) const {
  const QuestGraphExport* quest = Quest(record.QuestId);
  if (!quest || record.Complete) return;
  // A record resting on a give that was carried out is left alone when it is moved to that same
  // give, so the items are not given twice. If the give had failed, Ran is empty and it is run
  // again.
  if (node == record.CurrentProgress && record.Ran == node) return;
  record.CurrentProgress = node;
  RunOn(record, now, bag, refusal);
}

// Counts and entries belong together by index. With 3 and 2 needed and counts of 3 and 1, the
// second entry fails the test. A missing count reads as 0, a null entry asks for nothing and an
// empty list is met.
bool SandboxQuests::KillsMet(const SandboxQuestRecord& record,
                             const KillEnemiesRequirementQuestNodeData& node) const {
  auto counted = record.Kills.find(node.Id);
  for (std::size_t i = 0; i < node.EnemiesToKillData.size(); ++i) {
    const auto& entry = node.EnemiesToKillData[i];
    const std::int32_t have =
        counted != record.Kills.end() && i < counted->second.size() ? counted->second[i] : 0;
    if (entry && have < entry->Quantity) return false;
  }
  return true;
}

// Treats the two kinds of resting record apart. One on a node the server runs may only try work
// that was left undone, while one on a waiting node goes to its first child. Talks and helpers
// have no requirement to test, so calling this is itself the statement that the player is done
// with them.
bool SandboxQuests::Progress(SandboxQuestRecord& record, DateTime now, const SandboxQuestAccess& bag,
                             std::optional<InfoTypes>& refusal) const {
  const QuestGraphExport* quest = Quest(record.QuestId);
  if (!quest || record.Complete) return false;
  const QuestNodeData* node = FindQuestNode(*quest, record.CurrentProgress);
  if (!node) return false;
  // A complete record, a wait (only its event moves it) and an unmet requirement hold.
  if (node->Type == QuestNodeType::CompleteQuestNode || node->Type == QuestNodeType::WaitForEventNode ||
      !RequirementMet(record, *node, bag))
    return false;
  if (!QuestNodeWaits(node->Type)) {
    // A node the server ran with its work done holds the record for the wait's event. One that was left
    // undone (a give that found no room) is run now.
    if (record.Ran == node->Id) return false;
    const Guid before = record.CurrentProgress;
    RunOn(record, now, bag, refusal);
    return record.CurrentProgress != before || record.Complete;
  }
  const Guid next = QuestChild(*node, 0);
  // Tested before the record is changed: when a wait comes next, the record has to stay on this
  // node, where the event is looked for.
  if (!WayOn(*quest, next)) return false;
  record.CurrentProgress = next;
  RunOn(record, now, bag, refusal);
  return true;
}

// Matches by event, and for a zone or a collected reward by data as well. The record is not moved;
// the caller gets the wait node and decides.
const WaitForEventQuestNodeData* SandboxQuests::WaitingFor(const SandboxQuestRecord& record, QuestEvent event,
                                                           const std::optional<std::string>& data) const {
  if (record.Complete) return nullptr;
  const QuestNodeData* current = Node(record.QuestId, record.CurrentProgress);
  if (!current) return nullptr;
  // A record usually rests on the node before a wait, as WayOn does not step onto one, but it can
  // also stand on the wait itself. Only the first way is looked at; a wait behind another child is
  // not found.
  const QuestNodeData* candidates[] = {current, Node(record.QuestId, QuestChild(*current, 0))};
  for (const QuestNodeData* node : candidates) {
    if (!node || node->Type != QuestNodeType::WaitForEventNode) continue;
    const auto* wait = static_cast<const WaitForEventQuestNodeData*>(node);
    if (wait->QuestEvent != event) continue;
    if (event == QuestEvent::ZoneEntered) {
      // Data of another class gives null here and does not match, and neither does an event that
      // came without a zone name.
      const auto* zone = dynamic_cast<const ZoneEnteredWaitForEventNodeDataDefinition*>(wait->Data.get());
      if (!zone || !data || zone->ZoneName != *data) continue;
    }
    if (event == QuestEvent::CollectQuestReward) {
      const auto* collect =
          dynamic_cast<const CollectQuestRewardWaitForEventNodeDataDefinition*>(wait->Data.get());
      // A wait that names no quest means the reward of the record's own quest.
      const std::string quest = collect && !collect->QuestId.empty() ? collect->QuestId : record.QuestId;
      if (!data || quest != *data) continue;
    }
    return wait;
  }
  return nullptr;
}

// Adds to the record's counts but does not move it: movesOn leaves that step to the caller. The
// call does nothing unless the record stands on a kill node.
bool SandboxQuests::CountKill(SandboxQuestRecord& record, std::int32_t npcId, bool& movesOn) const {
  movesOn = false;
  if (record.Complete) return false;
  const QuestNodeData* node = Node(record.QuestId, record.CurrentProgress);
  if (!node || node->Type != QuestNodeType::KillEnemiesRequirementQuestNode) return false;
  const auto* kill = static_cast<const KillEnemiesRequirementQuestNodeData*>(node);
  // Creates the list on the first kill and fits it to the graph's entries, so the loop can index
  // it. Counts that are already there are kept, and new places start at 0.
  std::vector<std::int32_t>& counts = record.Kills[kill->Id];
  counts.resize(kill->EnemiesToKillData.size(), 0);
  bool counted = false;
  // One kill counts for one entry, the first that matches and still has room. If entry 0 wants one
  // of npc 7 and entry 1 wants two of npc 7 or 9, the first kill of 7 goes to entry 0 and the
  // second to entry 1.
  for (std::size_t i = 0; i < kill->EnemiesToKillData.size() && !counted; ++i) {
    const auto& entry = kill->EnemiesToKillData[i];
    if (!entry || counts[i] >= entry->Quantity) continue;
    const auto& ids = entry->EnemyIds;
    // An entry may name its enemies in a list or by a single id; either match is enough.
    if (std::find(ids.begin(), ids.end(), npcId) == ids.end() && entry->EnemyId != npcId) continue;
    ++counts[i];
    counted = true;
  }
  // Needs a kill that counted, so further kills on a full node don't report the move again.
  movesOn = counted && kill->AutoProgressOnComplete && KillsMet(record, *kill);
  return counted;
}

// Works as KillsMet does and reads the same Kills map. Its keys are node ids, which keeps the
// counts of kill nodes and collect nodes apart.
bool SandboxQuests::CollectMet(const SandboxQuestRecord& record,
                               const CollectStaticObjectsRequirementQuestNodeData& node) const {
  auto counted = record.Kills.find(node.Id);
  for (std::size_t i = 0; i < node.StaticObjectsToCollectData.size(); ++i) {
    const auto& entry = node.StaticObjectsToCollectData[i];
    const std::int32_t have =
        counted != record.Kills.end() && i < counted->second.size() ? counted->second[i] : 0;
    if (entry && have < entry->Quantity) return false;
  }
  return true;
}

bool SandboxQuests::CountCollect(SandboxQuestRecord& record, std::int32_t staticObjectId,
                                 bool& movesOn) const {
  movesOn = false;
  if (record.Complete) return false;
  const QuestNodeData* node = Node(record.QuestId, record.CurrentProgress);
  if (!node || node->Type != QuestNodeType::CollectStaticObjectsRequirementQuestNode) return false;
  const auto* collect = static_cast<const CollectStaticObjectsRequirementQuestNodeData*>(node);
  // Collected objects share the Kills map with the kills, so the same resizing applies, and ToWire
  // has to look at the node to know which kind of count it reads.
  std::vector<std::int32_t>& counts = record.Kills[collect->Id];
  counts.resize(collect->StaticObjectsToCollectData.size(), 0);
  bool counted = false;
  for (std::size_t i = 0; i < collect->StaticObjectsToCollectData.size() && !counted; ++i) {
    const auto& entry = collect->StaticObjectsToCollectData[i];
    // A full entry is passed over, so the same object can still count for a later entry that asks
    // for it too.
    if (!entry || entry->StaticObjectId != staticObjectId || counts[i] >= entry->Quantity) continue;
    ++counts[i];
    counted = true;
  }
  movesOn = counted && collect->AutoProgressOnComplete && CollectMet(record, *collect);
  return counted;
}

// Data is text whose meaning depends on the condition: a level, a quest id or the word True.
bool SandboxQuests::ConditionMet(const CheckConditionQuestNodeData& node, const SandboxQuestAccess& access) {
  const QuestConditionOperator op = node.QuestConditionOperator;
  // Turns a yes or no into 1 or 0, so that the same Compare serves numbers and facts alike.
  const auto yes = [](bool held) -> std::int64_t { return held ? 1 : 0; };
  switch (node.QuestCondition) {
    case QuestCondition::PlayerCombatLevel: {
      std::int64_t level = 0;
      // The end pointer is checked along with the error because from_chars stops at the first
      // character that doesn't fit: "10x" would otherwise pass as 10.
      const auto [end, error] = std::from_chars(node.Data.data(), node.Data.data() + node.Data.size(), level);
      // A level that is not a number is a fault of the graph: its check fails.
      if (error != std::errc() || end != node.Data.data() + node.Data.size()) return false;
      return QuestNodeRules::Compare(op, access.CombatLevel ? access.CombatLevel() : 0, level);
    }
    case QuestCondition::Quest: {
      const std::optional<SandboxQuestRecord> other = access.Record ? access.Record(node.Data) : std::nullopt;
      // Only HasCompleted asks for a finished record; with another operator it is enough that the
      // player has a record of the quest at all.
      const bool held =
          op == QuestConditionOperator::HasCompleted ? other && other->Complete : other.has_value();
      return QuestNodeRules::Compare(op, yes(held), 1);
    }
    case QuestCondition::Guild:
      // The comparison is exact, so any text other than True asks for the opposite. A player in a
      // guild gives 1 against 1 for True and 1 against 0 for the rest.
      return QuestNodeRules::Compare(op, yes(access.InGuild && access.InGuild()), yes(node.Data == "True"));
    case QuestCondition::Friend:
      return QuestNodeRules::Compare(op, yes(access.HasFriend && access.HasFriend()),
                                     yes(node.Data == "True"));
  }
  return false;
}

// Walks the controller from its root, taking child 0 when a requirement is met and child 1 when
// not, until a goto names a quest or a terminal ends the walk. A missing child makes node null and
// ends it too. Nothing is changed, so it may be asked as often as needed.
std::optional<std::string> SandboxQuests::QuestToStart(const std::string& controllerId,
                                                       const std::vector<SandboxQuestRecord>& records,
                                                       DateTime now, bool& failing,
                                                       const SandboxQuestAccess& access) const {
  // Once set on the way it stays set, even if the way for the unmet requirement ends at a quest.
  // Only the time and stat requirements set it.
  failing = false;
  if (!_pack) return std::nullopt;
  auto found = _pack->Controllers.find(controllerId);
  if (found == _pack->Controllers.end()) return std::nullopt;
  const QuestControllerExport& controller = found->second;
  const QuestControllerNodeData* node = FindControllerNode(controller, controller.Root);
  for (int step = 0; node && step < kMaxQuestSteps; ++step) {
    // Captures node by reference, so it reads the children of the node the walk stands on in this
    // round.
    auto child = [&](std::size_t i) {
      return i < node->Children.size() ? FindControllerNode(controller, node->Children[i]) : nullptr;
    };
    switch (node->Type) {
      case QuestControllerNodeType::GotoQuestControllerNode:
        return static_cast<const GotoQuestControllerNodeData*>(node)->QuestId;
      case QuestControllerNodeType::TerminalQuestControllerNode:
        return std::nullopt;
      case QuestControllerNodeType::RequiredQuestCompletedQuestControllerNode: {
        const auto* required = static_cast<const RequiredQuestCompletedQuestControllerNodeData*>(node);
        const auto done = [&](const std::string& id) {
          const SandboxQuestRecord* record = QuestRecordOf(records, id);
          return record && record->Complete;
        };
        const auto& ids = required->RequiredCompletedQuestIds;
        // With no ids listed, Any is not met and the other mode is, as follows from any_of and
        // all_of on an empty range.
        const bool met = required->Mode == QuestCompletedMode::Any
                             ? std::any_of(ids.begin(), ids.end(), done)
                             : std::all_of(ids.begin(), ids.end(), done);
        node = child(met ? 0 : 1);
        break;
      }
      case QuestControllerNodeType::RequiredQuestActiveQuestControllerNode: {
        const auto* required = static_cast<const RequiredQuestActiveQuestControllerNodeData*>(node);
        // Active means begun and not complete, so a finished quest fails this just as one that was
        // never started does.
        const bool met = std::all_of(required->RequiredActiveQuestIds.begin(),
                                     required->RequiredActiveQuestIds.end(), [&](const std::string& id) {
                                       const SandboxQuestRecord* record = QuestRecordOf(records, id);
                                       return record && !record->Complete;
                                     });
        node = child(met ? 0 : 1);
        break;
      }
      case QuestControllerNodeType::RequiredTimeSinceStartQuestControllerNode: {
        const auto* since = static_cast<const RequiredTimeSinceQuestActionControllerNodeData*>(node);
        const SandboxQuestRecord* record = QuestRecordOf(records, since->QuestId);
        const TimeSpan wait = since->TimeSinceInterval == QuestTimeSinceInterval::Daily
                                  ? TimeSpan::FromDays(1)
                                  : TimeSpan::FromMinutes(1);
        const DateTime at =
            record ? (since->Action == RequiredTimeSinceQuestActionControllerNodeData::QuestAction::Start
                          ? record->StartDate
                          : record->FinishDate)
                   : DateTime();
        // A quest without a record has nothing to wait for. Daily is a full 24 hours and not a
        // change of date: after a start at 13:00, the next day at 12:00 is 23 hours and not met,
        // and 13:00 is.
        const bool met = !record || now - at >= wait;
        if (!met) failing = true;
        node = child(met ? 0 : 1);
        break;
      }
      case QuestControllerNodeType::RequiredStatsQuestControllerNode: {
        const auto* required = static_cast<const RequiredStatsQuestControllerNodeData*>(node);
        const bool met = QuestNodeRules::StatsMet(required->Requirements.Stats, access.Stat);
        if (!met) failing = true;
        node = child(met ? 0 : 1);
        break;
      }
      case QuestControllerNodeType::RandomChoiceQuestControllerNode: {
        const auto* random = static_cast<const RandomChoiceQuestControllerNodeData*>(node);
        // The choice follows from a seed made of the mode, the player and the time, not from
        // access.Roll.
        const std::int32_t seed = QuestNodeRules::RandomChoiceSeed(random->Mode, access.PlayerGuid, now);
        node = node->Children.empty() ? nullptr
                                      : child(QuestNodeRules::RandomChoiceIndex(seed, node->Children.size()));
        break;
      }
      default:
        node = child(0);
        break;
    }
  }
  return std::nullopt;
}

// Builds new objects for the record and its counts, so the packet shares nothing with the record
// that later kills could change.
std::shared_ptr<PlayerQuest> SandboxQuests::ToWire(const SandboxQuestRecord& record) const {
  auto quest = std::make_shared<PlayerQuest>();
  quest->QuestId = record.QuestId;
  quest->CurrentProgress = record.CurrentProgress;
  quest->Complete = record.Complete;
  quest->StartDate = record.StartDate;
  quest->FinishDate = record.FinishDate;
  quest->Data = std::make_shared<QuestData>();
  for (const auto& [nodeId, counts] : record.Kills) {
    const QuestNodeData* counted = Node(record.QuestId, nodeId);
    // The node's class tells which kind of progress the counts are. An id that the graph does not
    // know gives null, which both casts pass on, and its counts are left out.
    if (const auto* collect = dynamic_cast<const CollectStaticObjectsRequirementQuestNodeData*>(counted)) {
      auto progress = std::make_shared<CollectStaticObjectsQuestProgress>();
      // Both lengths bound the loop, because stored counts may have another length than the
      // entries the graph has now.
      for (std::size_t i = 0; i < counts.size() && i < collect->StaticObjectsToCollectData.size(); ++i) {
        if (!collect->StaticObjectsToCollectData[i]) continue;
        auto entry = std::make_shared<StaticObjectQuantityQuestData>();
        entry->StaticObjectId = collect->StaticObjectsToCollectData[i]->StaticObjectId;
        entry->Quantity = counts[i];
        progress->CollectedObjectsProgress.push_back(entry);
      }
      quest->Data->NodeProgressData[nodeId] = progress;
      continue;
    }
    const auto* kill = dynamic_cast<const KillEnemiesRequirementQuestNodeData*>(counted);
    if (!kill) continue;
    auto progress = std::make_shared<KillEnemiesQuestProgress>();
    for (std::size_t i = 0; i < counts.size() && i < kill->EnemiesToKillData.size(); ++i) {
      if (!kill->EnemiesToKillData[i]) continue;
      auto entry = std::make_shared<EnemyQuantityQuestData>();
      entry->EnemyIds = kill->EnemiesToKillData[i]->EnemyIds;
      entry->Quantity = counts[i];
      progress->KilledEnemiesProgress.push_back(entry);
    }
    quest->Data->NodeProgressData[nodeId] = progress;
  }
  return quest;
}

}  // namespace varnhold
