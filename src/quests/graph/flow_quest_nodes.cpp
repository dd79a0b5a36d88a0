/*
 * Implements the nodes that steer a quest: spawning and despawning entities, starting other
 * quests, checking a condition and raising a client event. They differ in how OnEnter replies:
 * spawn, despawn and condition nodes answer with a following node only when the server did not
 * bring the quest there, the start node replies with its own id, and the event node sends its
 * event and answers in either case. Spawner entries need ResolveDefinitions before export. The
 * condition and event nodes keep a data object whose type must match the chosen condition or
 * event, which OnConditionSet and OnEventSet take care of.
 */
#include "quests/graph/flow_quest_nodes.h"

#include <algorithm>
#include <stdexcept>

#include "core/definitions/static_object.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node_definitions.h"

namespace varnhold {
namespace {

std::shared_ptr<EntitySpawnerStaticObject> LookupSpawner(const QuestGraphServices& services, std::int32_t id,
                                                         const QuestNode& node) {
  auto found = LookupDefinition(services.StaticObject, id, node, "entity spawner");
  // Casting a null pointer gives null again, so the found test below limits the extra log line to
  // objects that exist but are of another kind.
  auto spawner = std::dynamic_pointer_cast<EntitySpawnerStaticObject>(found);
  // A static object of another kind is as good as none: log it like a missing one.
  if (found && !spawner) LogMissingDefinition(node, id, "entity spawner");
  return spawner;
}

}  // namespace

// --- Spawner entries ---------------------------------------------------------------------------------

bool EntitySpawnerData::CanHaveProgress() const {
  // An unresolved entry counts as having no progress, as does an enemy spawner, so this is only
  // meaningful after ResolveDefinitions.
  return EntitySpawnerStaticObject &&
         EntitySpawnerStaticObject->EntitySpawnerStaticObjectData.SpawnerType != EntitySpawnerType::Enemy;
}

std::shared_ptr<SpawnEntityData> EntitySpawnerData::Export() const {
  auto record = std::make_shared<SpawnEntityData>();
  record->SpawnerId = SpawnerId;
  // For a spawner without progress the record keeps its default, so a node id left over in the
  // authored data is not exported.
  if (CanHaveProgress()) record->ProgressDataNodeInstance = ProgressDataNodeInstance;
  return record;
}

// Builds its own record instead of extending the base Export, which would create the plain type
// without SpawnCount. A field added to the base export therefore has to be added here too.
// Returning the base pointer lets one list hold mixed kinds of record.
std::shared_ptr<SpawnEntityData> RandomizedEntitySpawnerData::Export() const {
  auto record = std::make_shared<RandomizedSpawnEntityData>();
  record->SpawnerId = SpawnerId;
  record->SpawnCount = SpawnCount;
  if (CanHaveProgress()) record->ProgressDataNodeInstance = ProgressDataNodeInstance;
  return record;
}

// Leaves out the progress node altogether, even where CanHaveProgress would be true.
std::shared_ptr<SpawnEntityData> PortalEntitySpawnerData::Export() const {
  auto record = std::make_shared<PortalSpawnEntityData>();
  record->SpawnerId = SpawnerId;
  record->LinkedMapEntity = LinkedMapEntity;
  record->SetId = SetId;
  return record;
}

// --- Spawn and despawn -------------------------------------------------------------------------------

SpawnEntityNode::SpawnEntityNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void SpawnEntityNode::ResolveDefinitions(const QuestGraphServices& services) {
  // A null entry is passed over quietly here but refused by the export.
  for (const auto& entry : EntitySpawners)
    if (entry) entry->EntitySpawnerStaticObject = LookupSpawner(services, entry->SpawnerId, *this);
}

void SpawnEntityNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

// Prediction walks straight through: nothing is spawned on the client by following this node.
QuestNode* SpawnEntityNode::NextNode(PlayerEntity*) { return Success; }

void SpawnEntityNode::OnEnter(Npc*, bool fromServer, const OnContinue& onContinue) {
  if (!fromServer) AnswerWith(Success, onContinue);
}

std::shared_ptr<QuestNodeData> SpawnEntityNode::ToQuestNodeData() {
  auto record = std::make_shared<SpawnEntityQuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::SpawnEntityNode;
  for (const auto& entry : EntitySpawners) {
    // MissingDefinition must not return, because the next line dereferences the entry.
    if (!entry || !entry->EntitySpawnerStaticObject) MissingDefinition(*this, "entity spawner");
    record->SpawnerEntities.push_back(entry->Export());
  }
  record->LocalPlayerOnly = LocalPlayerOnly;
  return record;
}

DespawnEntityNode::DespawnEntityNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void DespawnEntityNode::ResolveDefinitions(const QuestGraphServices& services) {
  // Entries are held by value here, so the loop needs the reference; otherwise the definition
  // would be stored in a copy.
  for (auto& entry : EntitySpawners) entry.Definition = LookupSpawner(services, entry.SpawnerId, *this);
}

void DespawnEntityNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* DespawnEntityNode::NextNode(PlayerEntity*) { return Success; }

void DespawnEntityNode::OnEnter(Npc*, bool fromServer, const OnContinue& onContinue) {
  if (!fromServer) AnswerWith(Success, onContinue);
}

std::shared_ptr<QuestNodeData> DespawnEntityNode::ToQuestNodeData() {
  auto record = std::make_shared<DespawnEntityQuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::DespawnEntityNode;
  for (const Spawner& entry : EntitySpawners) {
    if (!entry.Definition) MissingDefinition(*this, "entity spawner");
    auto& ids = record->SpawnerEntities;
    // Each spawner is exported once, in order of first appearance: 7, 9, 7 becomes 7, 9.
    // SpawnEntityNode, by contrast, keeps repeated entries.
    if (std::find(ids.begin(), ids.end(), entry.SpawnerId) == ids.end()) ids.push_back(entry.SpawnerId);
  }
  record->LocalPlayerOnly = LocalPlayerOnly;
  return record;
}

// --- Start new quests --------------------------------------------------------------------------------

StartNewQuestNode::StartNewQuestNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void StartNewQuestNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* StartNewQuestNode::NextNode(PlayerEntity*) { return Success; }

void StartNewQuestNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerOwnId(onContinue); }

std::shared_ptr<QuestNodeData> StartNewQuestNode::ToQuestNodeData() {
  auto record = std::make_shared<StartNewQuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::StartNewQuestNode;
  record->Quests = Quests;
  // An unset QuestToTrack is exported as an empty string, so the record does not tell unset from
  // empty.
  record->QuestToTrack = QuestToTrack.value_or(std::string());
  return record;
}

// --- Conditions --------------------------------------------------------------------------------------

QuestConditionOperator PlayerCombatLevelCheckConditionNodeData::GetOperator() const {
  const auto raw = static_cast<std::int32_t>(Operator);
  // An enum can hold a number that matches no enumerator, so both ends are checked. The upper
  // bound relies on IsGreaterThanOrEqualTo staying the last enumerator.
  if (raw < 0 || raw > static_cast<std::int32_t>(PlayerCombatLevelOperator::IsGreaterThanOrEqualTo))
    throw std::out_of_range("Combat level condition operator " + std::to_string(raw) + " is unknown");
  // Maps by position: 0 becomes 10, 1 becomes 20, 2 becomes 30. Reordering either enum, or
  // inserting an operator in the middle, would silently change what is exported.
  return static_cast<QuestConditionOperator>(raw * 10 + 10);
}

std::string PlayerCombatLevelCheckConditionNodeData::Export() const { return std::to_string(Level); }

QuestConditionOperator QuestEventNodeData::GetOperator() const {
  // There is no default label, so a value outside the enum drops through to the throw below.
  switch (Operator) {
    case QuestEventOperator::HasAccepted: return QuestConditionOperator::HasAccepted;
    case QuestEventOperator::HasCompleted: return QuestConditionOperator::HasCompleted;
  }
  throw std::out_of_range("Quest condition operator " + std::to_string(static_cast<std::int32_t>(Operator)) +
                          " is unknown");
}

CheckConditionNode::CheckConditionNode() {
  AddInput("Parent");
  AddOutput("Success");
  AddOutput("Failed");
}

void CheckConditionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
  Failed = GetQuestNode("Failed");
}

// Predicts Failed whatever the condition is. Nothing here evaluates NodeData, and OnEnter answers
// with the same branch, so the two agree.
QuestNode* CheckConditionNode::NextNode(PlayerEntity*) { return Failed; }

void CheckConditionNode::OnEnter(Npc*, bool fromServer, const OnContinue& onContinue) {
  if (!fromServer) AnswerWith(Failed, onContinue);
}

std::shared_ptr<QuestNodeData> CheckConditionNode::ToQuestNodeData() {
  // NodeData can be null until OnConditionSet has run, and the calls below dereference it.
  if (!NodeData) throw QuestExportError(QuestNodeName(*this) + " has no condition data");
  auto record = std::make_shared<CheckConditionQuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success"), ChildId("Failed")};
  record->Type = QuestNodeType::CheckConditionQuestNode;
  record->QuestCondition = Condition;
  // An unknown operator surfaces as out_of_range; turning it into QuestExportError adds the node's
  // name and gives callers the same error type as the other export failures.
  try {
    record->QuestConditionOperator = NodeData->GetOperator();
  } catch (const std::out_of_range& e) {
    throw QuestExportError(QuestNodeName(*this) + ": " + e.what());
  }
  record->Data = NodeData->Export();
  return record;
}

// Has to run after Condition changes and before the data fields are filled in: it always installs
// a fresh object, so earlier values are lost even if the condition is the same. An unknown
// condition throws and leaves the old NodeData in place.
void CheckConditionNode::OnConditionSet() {
  switch (Condition) {
    case QuestCondition::PlayerCombatLevel: NodeData = std::make_shared<PlayerCombatLevelCheckConditionNodeData>(); return;
    case QuestCondition::Quest: NodeData = std::make_shared<QuestEventNodeData>(); return;
    case QuestCondition::Guild: NodeData = std::make_shared<GuildEventNodeData>(); return;
    case QuestCondition::Friend: NodeData = std::make_shared<FriendEventNodeData>(); return;
  }
  throw std::out_of_range("Quest condition " + std::to_string(static_cast<std::int32_t>(Condition)) +
                          " is unknown");
}

// --- Client events -----------------------------------------------------------------------------------

std::shared_ptr<IEventData> PersistentHighlightViewSendClientEventNodeData::GetData() const {
  auto data = std::make_shared<PersistentHighlightEventData>();
  // Converts by number, so the two highlight state enums must keep matching values.
  data->HighlightState = static_cast<PersistentHighlightState>(State);
  return data;
}

SendClientEventNode::SendClientEventNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void SendClientEventNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

// Following this node in a prediction sends nothing; the event goes out only from OnEnter.
QuestNode* SendClientEventNode::NextNode(PlayerEntity*) { return Success; }

void SendClientEventNode::OnEnter(Npc*, bool, const OnContinue& onContinue) {
  // Sent on every entry, including one driven by the server, and before the answer, so the event
  // is raised before the quest moves on. Without Data the payload is null, which receivers of such
  // events have to expect.
  EntityEventSystem::SendEvent(EventType, IPlayerManager::LocalPlayer(), Data ? Data->GetData() : nullptr);
  AnswerWith(Success, onContinue);
}

std::shared_ptr<QuestNodeData> SendClientEventNode::ToQuestNodeData() {
  // The plain record leaves out the event type and its data, since the event is raised by the
  // client itself.
  auto record = std::make_shared<QuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::SendClientEventNode;
  return record;
}

// Keeps Data in step with EventType: the two button highlights get a payload object, other events
// get none. Any settings in the previous object are discarded, so call this before filling them
// in.
void SendClientEventNode::OnEventSet() {
  if (EventType == EventType::QuestHudButtonHighlight || EventType == EventType::BagButtonHighlight)
    Data = std::make_shared<PersistentHighlightViewSendClientEventNodeData>();
  else
    Data = nullptr;
}

}  // namespace varnhold
