/*
 * Implements the steps of a quest-controller graph: tests on a player's quests, stats and elapsed
 * time, a random branch, and the nodes that start or end a walk. Initialize stores the graph in
 * each node and caches the nodes behind its output ports; NextNode then picks among those cached
 * pointers. Export does not use the cache but reads the ports again, and writes links as node ids.
 * Clock and quest lookups go through the services of the stored graph, so Initialize has to run
 * before a goto node can be exported.
 */
#include "quests/controllergraph/quest_controller_nodes.h"

#include <cmath>
#include <optional>
#include <typeinfo>

#include "core/definitions/npc.h"
#include "core/services/inetwork_manager.h"
#include "engine/type_name.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/skills_controller.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/player_quest_controller.h"
#include "shared/quests/quest_node_rules.h"
#include "shared/time/date_time_extensions.h"
#include "shared/util/logger.h"

namespace varnhold {

// ---- base -------------------------------------------------------------------------------------------

void QuestControllerNode::Init(bool isCopy) {
  engine::GraphNode::Init(isCopy);
  // A copy is given a new id even though it already has one: exported records link to each other
  // by id, and two nodes sharing one could not be told apart.
  if (Id.empty() || isCopy) Id = Guid::NewGuid().ToString();
}

// The pointer is not owned, so the graph has to outlive the use of its nodes. Overrides call this
// before reading their ports.
void QuestControllerNode::Initialize(QuestControllerNodeGraph& graph) { _graph = &graph; }

// Falls back to the network manager's clock when the node has no graph yet or the graph was given
// no clock.
DateTime QuestControllerNode::Now() const {
  if (_graph && _graph->Services().ServerUtcNow) return _graph->Services().ServerUtcNow();
  return INetworkManager::ServerUtcNowOrDevice();
}

// An unconnected port throws, but an unknown port name or a connection to another kind of node
// gives null. Connections after the first are ignored.
QuestControllerNode* QuestControllerNode::GetQuestNode(std::string_view portName) const {
  const engine::NodePort* port = GetPort(portName);
  if (!port) return nullptr;
  if (port->Connections().empty()) {
    throw MissingControllerConnectionError("Missing connection on " + std::string(portName) + ":" +
                                           engine::TypeName(typeid(*this)) + " " + Instance());
  }
  return dynamic_cast<QuestControllerNode*>(port->Connections().front().node);
}

// Here an index past the last connection throws, so callers loop up to GetConnectionCount.
QuestControllerNode* QuestControllerNode::GetQuestNode(std::string_view portName, std::size_t index) const {
  const engine::NodePort* port = GetPort(portName);
  if (!port) return nullptr;
  if (index >= port->Connections().size()) {
    throw MissingControllerConnectionError("No connection " + std::to_string(index) + " on " +
                                           std::string(portName) + ":" + engine::TypeName(typeid(*this)));
  }
  return dynamic_cast<QuestControllerNode*>(port->Connections()[index].node);
}

Guid QuestControllerNode::ExportId(const QuestControllerNode& node) {
  auto id = Guid::TryParse(node.Id);
  if (!id) throw std::runtime_error("Node id '" + node.Id + "' is not a GUID");
  return *id;
}

// Children keep the order given. Two-way nodes pass Success before Failed, so the position in the
// list is what tells the branches apart. The template is defined in this source file, so calls
// from another one would need an explicit instantiation to link.
template <class Record>
std::shared_ptr<Record> QuestControllerNode::Export(QuestControllerNodeType type,
                                                    std::vector<QuestControllerNode*> children) const {
  auto record = std::make_shared<Record>();
  record->Id = ExportId(*this);
  record->Type = type;
  for (QuestControllerNode* child : children) {
    // Null comes from GetQuestNode when the port leads to a node of another kind. Throwing here
    // keeps the list from getting shorter, which would shift the later branches.
    if (!child)
      throw std::runtime_error("A child of " + engine::TypeName(typeid(*this)) + " " + Instance() +
                               " is not a controller node");
    record->Children.push_back(ExportId(*child));
  }
  return record;
}

namespace {

// Null for a missing player as well, so the callers need one check for both cases.
PlayerQuestController* ControllerQuestsOf(PlayerEntity* player) {
  return player ? player->GetController<PlayerQuestController>() : nullptr;
}

[[noreturn]] void ControllerFieldUnset(const QuestControllerNode& node, const char* what) {
  throw std::runtime_error(engine::TypeName(typeid(node)) + " " + node.Instance() + " has no " + what);
}

// One empty id rejects the whole list, but a list without entries is accepted.
std::vector<std::string> ControllerQuestIds(const QuestControllerNode& node,
                                            const std::vector<std::string>& quests) {
  for (const auto& quest : quests) {
    if (quest.empty()) ControllerFieldUnset(node, "quest in its list");
  }
  return quests;
}

}  // namespace

// These names must match the strings passed to GetQuestNode: a name without a port yields null
// there, not an error.
TwoWayQuestControllerNode::TwoWayQuestControllerNode() {
  AddInput("Parent");
  AddOutput("Success");
  AddOutput("Failed");
}

// Both branches must be connected, even one that the design expects no player to take. If Success
// throws, Failed keeps its earlier value.
void TwoWayQuestControllerNode::Initialize(QuestControllerNodeGraph& graph) {
  QuestControllerNode::Initialize(graph);
  Success = GetQuestNode("Success");
  Failed = GetQuestNode("Failed");
}

// ---- root, goto, terminal ---------------------------------------------------------------------------

RootQuestControllerNode::RootQuestControllerNode() { AddOutput("Success"); }

void RootQuestControllerNode::Initialize(QuestControllerNodeGraph& graph) {
  QuestControllerNode::Initialize(graph);
  Success = GetQuestNode("Success");
}

std::shared_ptr<QuestControllerNodeData> RootQuestControllerNode::ToQuestControllerNodeData() {
  return Export<QuestControllerNodeData>(QuestControllerNodeType::RootQuestControllerNode,
                                         {GetQuestNode("Success")});
}

GotoQuestControllerNode::GotoQuestControllerNode() { AddInput("Parent"); }

// The quest has to be loaded at export, because its type is copied into the record. The type set
// on the quest's node graph takes precedence, and the instance's own type is used when it has no
// such graph.
std::shared_ptr<QuestControllerNodeData> GotoQuestControllerNode::ToQuestControllerNodeData() {
  if (Quest.empty()) ControllerFieldUnset(*this, "quest");
  auto record = Export<GotoQuestControllerNodeData>(QuestControllerNodeType::GotoQuestControllerNode, {});
  record->QuestId = Quest;
  std::shared_ptr<QuestInstance> instance =
      Graph() && Graph()->Services().GetQuestInstance ? Graph()->Services().GetQuestInstance(Quest) : nullptr;
  if (!instance)
    throw std::runtime_error("GotoQuestControllerNode " + Instance() + " names quest '" + Quest +
                             "' that is not loaded");
  auto graph = std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph);
  record->QuestType = graph ? graph->QuestType : instance->QuestType;
  return record;
}

TerminalQuestControllerNode::TerminalQuestControllerNode() { AddInput("Parent"); }

// Ends a walk without a quest, so it has neither children nor fields of its own to export.
std::shared_ptr<QuestControllerNodeData> TerminalQuestControllerNode::ToQuestControllerNodeData() {
  return Export<QuestControllerNodeData>(QuestControllerNodeType::TerminalQuestControllerNode, {});
}

// ---- quest records ----------------------------------------------------------------------------------

QuestControllerNode* RequiredQuestActiveQuestControllerNode::NextNode(PlayerEntity* player) {
  // Every listed quest must have a record that is not complete. With one quest active and a second
  // one finished, the loop stops at the second and returns Failed. An empty list leads to Success.
  PlayerQuestController* quests = ControllerQuestsOf(player);
  if (!quests) return Failed;
  for (const auto& quest : Quests) {
    auto record = quests->GetProgressForQuest(quest);
    if (!record || record->Complete) return Failed;
  }
  return Success;
}

std::shared_ptr<QuestControllerNodeData> RequiredQuestActiveQuestControllerNode::ToQuestControllerNodeData() {
  auto record = Export<RequiredQuestActiveQuestControllerNodeData>(
      QuestControllerNodeType::RequiredQuestActiveQuestControllerNode,
      {GetQuestNode("Success"), GetQuestNode("Failed")});
  record->RequiredActiveQuestIds = ControllerQuestIds(*this, Quests);
  return record;
}

// A completed quest counts until its expiry period has turned over, measured from StartDate and
// not from the finish. An empty list is true in All mode and false in Any mode.
bool RequiredQuestCompletedQuestControllerNode::AreQuestsCompleted(PlayerEntity* player) const {
  PlayerQuestController* quests = ControllerQuestsOf(player);
  if (!quests) return false;
  // Read once so that all quests in the list are judged against the same moment.
  const DateTime now = Now();
  auto completed = [&](const std::string& questId) {
    auto record = quests->GetProgressForQuest(questId);
    if (!record || !record->Complete) return false;
    switch (Expiry) {
      case QuestCompletedExpiry::None:
        return true;
      // Both times are cut to the start of their period before subtracting, so the calendar
      // boundary counts and not the time elapsed. A quest started at 10:59:50 no longer counts at
      // 11:00:05: the cut times are 10:59 and 11:00, a difference of 1, which is not below 1.
      case QuestCompletedExpiry::Minute:
        return (DateTimeExtensions::StartOfCurrentMinuteTime(now) -
                DateTimeExtensions::StartOfCurrentMinuteTime(record->StartDate))
                   .TotalMinutes() < 1;
      case QuestCompletedExpiry::Hourly:
        return (DateTimeExtensions::StartOfCurrentHourTime(now) -
                DateTimeExtensions::StartOfCurrentHourTime(record->StartDate))
                   .TotalHours() < 1;
      case QuestCompletedExpiry::Daily:
        return (DateTimeExtensions::StartOfCurrentDayTime(now) -
                DateTimeExtensions::StartOfCurrentDayTime(record->StartDate))
                   .TotalDays() < 1;
    }
    // Reached for an enum value outside the cases above. During a walk, GetQuestIdToStart catches
    // the exception and offers no quest.
    throw std::out_of_range("QuestCompletedExpiry " + std::to_string(static_cast<int>(Expiry)));
  };
  switch (Mode) {
    case QuestCompletedMode::All:
      for (const auto& quest : Quests)
        if (!completed(quest)) return false;
      return true;
    case QuestCompletedMode::Any:
      for (const auto& quest : Quests)
        if (completed(quest)) return true;
      return false;
  }
  throw std::out_of_range("QuestCompletedMode " + std::to_string(static_cast<int>(Mode)));
}

QuestControllerNode* RequiredQuestCompletedQuestControllerNode::NextNode(PlayerEntity* player) {
  return AreQuestsCompleted(player) ? Success : Failed;
}

std::shared_ptr<QuestControllerNodeData>
RequiredQuestCompletedQuestControllerNode::ToQuestControllerNodeData() {
  auto record = Export<RequiredQuestCompletedQuestControllerNodeData>(
      QuestControllerNodeType::RequiredQuestCompletedQuestControllerNode,
      {GetQuestNode("Success"), GetQuestNode("Failed")});
  record->RequiredCompletedQuestIds = ControllerQuestIds(*this, Quests);
  record->Expiry = Expiry;
  record->Mode = Mode;
  return record;
}

// ---- stats ------------------------------------------------------------------------------------------

QuestControllerNode* RequiredStatsQuestControllerNode::NextNode(PlayerEntity* player) {
  auto* skills = player ? player->GetController<SkillsController>() : nullptr;
  auto* stats = player ? player->GetController<StatsController>() : nullptr;
  // Both controllers are required, even if the list holds only skills or only stats.
  if (!skills || !stats) return Failed;
  // The lambda supplies the player's value for an entry, and StatsMet makes the comparison.
  const bool met =
      QuestNodeRules::StatsMet(Stats, [&](const StatValue& entry) -> std::optional<std::int32_t> {
        if (entry.IsSkill) return skills->GetSkillLevel(entry.SkillType);
        try {
          return stats->GetStat(entry.StatType);
        } catch (const std::out_of_range&) {
          // Hands the missing stat to StatsMet as no value. If the exception escaped, it would end
          // the whole walk instead of letting this node choose a branch.
          return std::nullopt;
        }
      });
  return met ? Success : Failed;
}

// Evaluates the stats anew, so a walk runs the test once here and once more when it moves on. With
// AllowFailRequirements off, the player still takes the Failed branch but the walk does not flag
// it.
bool RequiredStatsQuestControllerNode::HasFailedRequirements(PlayerEntity* player) {
  return NextNode(player) == Failed && AllowFailRequirements;
}

std::shared_ptr<QuestControllerNodeData> RequiredStatsQuestControllerNode::ToQuestControllerNodeData() {
  auto record =
      Export<RequiredStatsQuestControllerNodeData>(QuestControllerNodeType::RequiredStatsQuestControllerNode,
                                                   {GetQuestNode("Success"), GetQuestNode("Failed")});
  record->Requirements.Stats = Stats;
  return record;
}

// ---- time since -------------------------------------------------------------------------------------

TimeSpan RequiredTimeSinceStartQuestControllerNode::Interval() const {
  // These are fixed spans, so Daily means a full 24 hours and not the next calendar day, unlike
  // the Daily expiry of the completed-quest node.
  switch (TimeSinceInterval) {
    case QuestTimeSinceInterval::Daily:
      return TimeSpan(TimeSpan::TicksPerDay);
    case QuestTimeSinceInterval::OneMinute:
      return TimeSpan(TimeSpan::TicksPerMinute);
  }
  throw std::out_of_range("QuestTimeSinceInterval " + std::to_string(static_cast<int>(TimeSinceInterval)));
}

// A player without a record for the quest passes at once. Finish needs a completed record and
// enough time since FinishDate. Start lets an uncompleted record through and makes a completed one
// wait from StartDate.
bool RequiredTimeSinceStartQuestControllerNode::HasSucceeded(PlayerEntity* player) const {
  PlayerQuestController* quests = ControllerQuestsOf(player);
  auto record = quests ? quests->GetProgressForQuest(Quest) : nullptr;
  if (!record) return true;
  // The comparison is strict. With OneMinute and a reference of 12:00:00, the time has not passed
  // at 12:01:00 but has at 12:01:01.
  const auto passed = [&](const DateTime& date) { return (Now() - date) > Interval(); };
  switch (Action) {
    case QuestAction::Finish:
      return record->Complete && passed(record->FinishDate);
    case QuestAction::Start:
      return !record->Complete || passed(record->StartDate);
  }
  throw std::out_of_range("QuestAction " + std::to_string(static_cast<int>(Action)));
}

QuestControllerNode* RequiredTimeSinceStartQuestControllerNode::NextNode(PlayerEntity* player) {
  // Must come before HasSucceeded, which returns true when there is no record and so would let a
  // player without a quest controller through.
  if (!ControllerQuestsOf(player)) return Failed;
  return HasSucceeded(player) ? Success : Failed;
}

bool RequiredTimeSinceStartQuestControllerNode::HasFailedRequirements(PlayerEntity* player) {
  return NextNode(player) == Failed;
}

// Subtracts the elapsed time from the interval: with OneMinute, 45 seconds after the reference
// gives 15 seconds, and 75 seconds after it gives minus 15.
TimeSpan RequiredTimeSinceStartQuestControllerNode::GetTimeUntilReady(PlayerEntity* player) const {
  PlayerQuestController* quests = ControllerQuestsOf(player);
  auto record = quests ? quests->GetProgressForQuest(Quest) : nullptr;
  if (!record) return TimeSpan::Zero;
  const DateTime& reference = Action == QuestAction::Finish ? record->FinishDate : record->StartDate;
  return Interval() - (Now() - reference);
}

std::shared_ptr<QuestControllerNodeData>
RequiredTimeSinceStartQuestControllerNode::ToQuestControllerNodeData() {
  // Checked only at export; during a walk an empty id is looked up like any other.
  if (Quest.empty()) ControllerFieldUnset(*this, "quest");
  auto record = Export<RequiredTimeSinceQuestActionControllerNodeData>(
      QuestControllerNodeType::RequiredTimeSinceStartQuestControllerNode,
      {GetQuestNode("Success"), GetQuestNode("Failed")});
  record->QuestId = Quest;
  record->TimeSinceInterval = TimeSinceInterval;
  record->Action = Action;
  return record;
}

// ---- random -----------------------------------------------------------------------------------------

RandomChoiceQuestControllerNode::RandomChoiceQuestControllerNode() {
  // A single output port takes all the branches, and each connection on it is one choice.
  AddInput("Parent");
  AddOutput("Choices", engine::PortCapacity::Multiple);
}

// Clearing first keeps a second call from doubling the list. A port without connections does not
// throw here, unlike on the two-way nodes; it leaves Choices empty.
void RandomChoiceQuestControllerNode::Initialize(QuestControllerNodeGraph& graph) {
  QuestControllerNode::Initialize(graph);
  Choices.clear();
  for (std::size_t i = 0; i < GetConnectionCount("Choices"); ++i)
    Choices.push_back(GetQuestNode("Choices", i));
}

// Without a player the empty GUID takes the player's place in the seed.
std::int32_t RandomChoiceQuestControllerNode::GetSeed(PlayerEntity* player) const {
  return QuestNodeRules::RandomChoiceSeed(Mode, player ? player->PlayerGuid : Guid::Empty, Now());
}

QuestControllerNode* RandomChoiceQuestControllerNode::NextNode(PlayerEntity* player) {
  // There is no index to draw from an empty list. The null makes the walk log a missing terminal.
  if (Choices.empty()) return nullptr;
  // The draw depends on the number of choices as well as the seed, so adding or removing a
  // connection can change the result for the same player and time.
  return Choices[QuestNodeRules::RandomChoiceIndex(GetSeed(player), Choices.size())];
}

// Children are written in connection order, the same order Initialize gives Choices, so a drawn
// index names the same branch in the record as in this node.
std::shared_ptr<QuestControllerNodeData> RandomChoiceQuestControllerNode::ToQuestControllerNodeData() {
  std::vector<QuestControllerNode*> children;
  for (std::size_t i = 0; i < GetConnectionCount("Choices"); ++i)
    children.push_back(GetQuestNode("Choices", i));
  auto record = Export<RandomChoiceQuestControllerNodeData>(
      QuestControllerNodeType::RandomChoiceQuestControllerNode, children);
  record->Mode = Mode;
  return record;
}

}  // namespace varnhold
