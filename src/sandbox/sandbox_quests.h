#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/account_store.h"
#include "shared/packets/info_types.h"
#include "shared/quests/player_quest.h"
#include "shared/quests/quest_export_records.h"
#include "shared/stats/stats.h"
#include "shared/time/date_time.h"

namespace varnhold {

// What a quest step may ask of the player and the world. The bag's steps answer whether they could be done;
// the facts are read by the conditions; the world's steps are done as the graph reaches them. Any left unset
// reads as nothing held and does nothing.
struct SandboxQuestAccess {
  std::function<bool(const std::vector<ItemIdQuantityData>&)> Give;
  std::function<bool(const std::vector<ItemIdQuantityData>&)> Take;
  std::function<bool(const std::vector<ItemIdQuantityData>&, bool requireAll)> Has;

  Guid PlayerGuid;
  std::function<std::int32_t()> CombatLevel;
  // A skill's level or a stat's value; none for a stat the player's table lacks.
  std::function<std::optional<std::int32_t>(const StatValue&)> Stat;
  std::function<bool()> InGuild;
  std::function<bool()> HasFriend;
  // The player's record of another quest; none when it has none.
  std::function<std::optional<SandboxQuestRecord>(const std::string& questId)> Record;
  // A draw in [0, 100) for a weighted choice.
  std::function<double()> Roll;

  std::function<void(const SpawnEntityQuestNodeData&)> Spawn;
  std::function<void(const DespawnEntityQuestNodeData&)> Despawn;
  // Moves the player to the map entity: false when it can't.
  std::function<bool(const Guid& mapEntity, bool heal)> Teleport;
  std::function<void(const std::vector<std::string>& quests, const std::string& track)> StartQuests;
};

// The server's side of the quests: the pack's graphs as exported by the client, run over the records a
// character keeps. The server moves a record through the nodes that need nobody (rewards, saves, checks)
// and stops where the graph waits for the player (a talk, an event, kills, a helper). Each such node is run
// once, when a record reaches it: a record that stops on one (its way on is a wait, whose event the client
// looks for there, or leads nowhere) remembers that it ran, and nothing but the wait's event moves it on.
class SandboxQuests {
 public:
  explicit SandboxQuests(std::shared_ptr<const QuestPackExport> pack);

  const QuestGraphExport* Quest(const std::string& questId) const;
  const QuestNodeData* Node(const std::string& questId, const Guid& node) const;
  bool Empty() const { return !_pack || _pack->Quests.empty(); }

  // A new record at the quest's root, run on from there.
  std::optional<SandboxQuestRecord> Start(const std::string& questId, DateTime now,
                                          const SandboxQuestAccess& bag,
                                          std::optional<InfoTypes>& refusal) const;
  // Moves the record past its current node when that node may be left now, then on through the nodes
  // that need nobody. False (record unchanged) when the node waits for something that has not happened.
  bool Progress(SandboxQuestRecord& record, DateTime now, const SandboxQuestAccess& bag,
                std::optional<InfoTypes>& refusal) const;
  // The record has reached its current node: runs it and on through the nodes that need nobody.
  void RunOn(SandboxQuestRecord& record, DateTime now, const SandboxQuestAccess& bag,
             std::optional<InfoTypes>& refusal) const;
  // Moves the record onto the node and runs on from there. The node it stands on is no new arrival: one the
  // server ran is not run again.
  void MoveTo(SandboxQuestRecord& record, const Guid& node, DateTime now, const SandboxQuestAccess& bag,
              std::optional<InfoTypes>& refusal) const;
  // The wait node for the event that the record's current node stands on or leads to; none otherwise.
  const WaitForEventQuestNodeData* WaitingFor(const SandboxQuestRecord& record, QuestEvent event,
                                              const std::optional<std::string>& data) const;
  // Counts the kill for the record's kill node; true when it counted. met tells whether every entry has
  // its number now and the node moves on by itself.
  bool CountKill(SandboxQuestRecord& record, std::int32_t npcId, bool& movesOn) const;
  // Counts a collected static object for the record's collect node, as CountKill does a kill.
  bool CountCollect(SandboxQuestRecord& record, std::int32_t staticObjectId, bool& movesOn) const;
  // Whether the condition node's test holds for the player now.
  static bool ConditionMet(const CheckConditionQuestNodeData& node, const SandboxQuestAccess& access);

  // The quest a controller gives the player with these records now; none when it gives nothing.
  // failing tells whether a requirement on the way was not met.
  // The stat checks and random choices read the player through access, as the client's own nodes do.
  std::optional<std::string> QuestToStart(const std::string& controllerId,
                                          const std::vector<SandboxQuestRecord>& records, DateTime now,
                                          bool& failing, const SandboxQuestAccess& access = {}) const;
  bool HasController(const std::string& controllerId) const;
  // Whether a talk may move the record to the node: its current node, a child of it, or a node reached
  // from it through dialog pages only (which the client steps alone).
  bool ReachableByTalk(const SandboxQuestRecord& record, const Guid& node) const;
  // The quest after this one in its chain; none for the last one and for a quest in no chain.
  std::optional<std::string> NextInChain(const std::string& questId) const;

  // The record as the client reads it.
  std::shared_ptr<PlayerQuest> ToWire(const SandboxQuestRecord& record) const;

 private:
  // Where a record stops, for every road that moves one: the node to go on to by the way next, or null when
  // the record stays where it is, because the way leads nowhere or to a wait (only its event passes it, and
  // the client looks for that event on the node before the wait).
  static const QuestNodeData* WayOn(const QuestGraphExport& quest, const Guid& next);
  // Does a node's work and answers its way on; done tells whether the work was done (a failed give, take or
  // teleport did nothing).
  Guid RunNode(const QuestNodeData& node, const SandboxQuestAccess& bag, std::optional<InfoTypes>& refusal,
               bool& done) const;
  // Whether a kill, bag or collect requirement is met; any other node has none.
  bool RequirementMet(const SandboxQuestRecord& record, const QuestNodeData& node,
                      const SandboxQuestAccess& bag) const;
  bool KillsMet(const SandboxQuestRecord& record, const KillEnemiesRequirementQuestNodeData& node) const;
  bool CollectMet(const SandboxQuestRecord& record,
                  const CollectStaticObjectsRequirementQuestNodeData& node) const;

  std::shared_ptr<const QuestPackExport> _pack;
};

}  // namespace varnhold
