#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_type.h"
#include "quests/graph/quest_node.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

class EntitySpawnerStaticObject;
class IEventData;

// --- Spawning and removing entities ------------------------------------------------------------------

// One authored spawner entry of a spawn node: which spawner, and what the server is told of it.
class IEntitySpawnerData {
 public:
  virtual ~IEntitySpawnerData() = default;
  // The spawner's server id; resolved to its definition by the graph.
  std::int32_t SpawnerId = 0;
  std::shared_ptr<varnhold::EntitySpawnerStaticObject> EntitySpawnerStaticObject;

  virtual std::shared_ptr<SpawnEntityData> Export() const = 0;
};

// A spawner, optionally tied to a progress node of the same graph.
class EntitySpawnerData : public IEntitySpawnerData {
 public:
  // The Instance id of a node of the same graph that counts what the spawned entities give.
  std::string ProgressDataNodeInstance;

  // Only spawners of static objects, tasks and pack items can carry progress; enemies never do.
  bool CanHaveProgress() const;
  std::shared_ptr<SpawnEntityData> Export() const override;
};

// A spawner that spawns a number of its entities at random places.
class RandomizedEntitySpawnerData : public EntitySpawnerData {
 public:
  std::int32_t SpawnCount = 0;
  std::shared_ptr<SpawnEntityData> Export() const override;
};

// A spawner of a portal linked to a map entity.
class PortalEntitySpawnerData : public IEntitySpawnerData {
 public:
  std::string LinkedMapEntity;
  std::int32_t SetId = 0;
  std::shared_ptr<SpawnEntityData> Export() const override;
};

// Has the server spawn the entries' entities, for everyone or for the local player only.
class SpawnEntityNode : public QuestNode {
 public:
  SpawnEntityNode();

  QuestNode* Success = nullptr;
  std::vector<std::shared_ptr<IEntitySpawnerData>> EntitySpawners;
  bool LocalPlayerOnly = false;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  // The server spawns; in a talk the node answers Success, entered by the server's progress nothing.
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  // An entry without its spawner's definition refuses the export.
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

// Has the server remove the spawners' entities.
class DespawnEntityNode : public QuestNode {
 public:
  DespawnEntityNode();

  struct Spawner {
    std::int32_t SpawnerId = 0;
    std::shared_ptr<varnhold::EntitySpawnerStaticObject> Definition;
  };

  QuestNode* Success = nullptr;
  std::vector<Spawner> EntitySpawners;
  bool LocalPlayerOnly = false;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  // The spawners' ids once each, in order of first appearance.
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

// --- Starting quests ---------------------------------------------------------------------------------

// Has the server start further quests and choose the one to track.
class StartNewQuestNode : public QuestNode {
 public:
  StartNewQuestNode();

  QuestNode* Success = nullptr;
  // The quests' ids.
  std::vector<std::string> Quests;
  std::optional<std::string> QuestToTrack;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

// --- Conditions the server checks --------------------------------------------------------------------

// The data of one condition kind: its comparison and the compared value as the server reads it.
class ICheckConditionNodeData {
 public:
  virtual ~ICheckConditionNodeData() = default;
  // std::out_of_range for an operator outside its enumeration.
  virtual QuestConditionOperator GetOperator() const = 0;
  virtual std::string Export() const = 0;
};

class PlayerCombatLevelCheckConditionNodeData : public ICheckConditionNodeData {
 public:
  enum class PlayerCombatLevelOperator : std::int32_t {
    Is = 0,
    IsLessThan = 1,
    IsGreaterThan = 2,
    IsLessThanOrEqualTo = 3,
    IsGreaterThanOrEqualTo = 4,
  };
  PlayerCombatLevelOperator Operator = PlayerCombatLevelOperator::Is;
  std::int32_t Level = 0;

  QuestConditionOperator GetOperator() const override;
  std::string Export() const override;
};

class QuestEventNodeData : public ICheckConditionNodeData {
 public:
  enum class QuestEventOperator : std::int32_t { HasAccepted = 0, HasCompleted = 10 };
  // The quest's id.
  std::string Quest;
  QuestEventOperator Operator = QuestEventOperator::HasAccepted;

  QuestConditionOperator GetOperator() const override;
  std::string Export() const override { return Quest; }
};

class GuildEventNodeData : public ICheckConditionNodeData {
 public:
  bool IsInGuild = false;
  QuestConditionOperator GetOperator() const override { return QuestConditionOperator::Is; }
  std::string Export() const override { return IsInGuild ? "True" : "False"; }
};

class FriendEventNodeData : public ICheckConditionNodeData {
 public:
  bool HasFriend = false;
  QuestConditionOperator GetOperator() const override { return QuestConditionOperator::Is; }
  std::string Export() const override { return HasFriend ? "True" : "False"; }
};

// A condition on the player that only the server can decide: the client predicts Failed and waits.
class CheckConditionNode : public QuestNode {
 public:
  CheckConditionNode();

  QuestNode* Success = nullptr;
  QuestNode* Failed = nullptr;
  QuestCondition Condition = QuestCondition::PlayerCombatLevel;
  std::shared_ptr<ICheckConditionNodeData> NodeData;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  // In a talk the node answers Failed; entered by the server's progress nothing.
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  // Without data, or with an operator outside its enumeration, the export is refused.
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
  // A new empty record of the kind that belongs to Condition; std::out_of_range for another value.
  void OnConditionSet();
};

// --- Client events -----------------------------------------------------------------------------------

// The data a client event node sends with its event.
class ISendClientEventNodeData {
 public:
  virtual ~ISendClientEventNodeData() = default;
  virtual std::shared_ptr<IEventData> GetData() const = 0;
};

class PersistentHighlightViewSendClientEventNodeData : public ISendClientEventNodeData {
 public:
  enum class HighlightState : std::int32_t { Hide = 0, Show = 1 };
  HighlightState State = HighlightState::Hide;
  std::shared_ptr<IEventData> GetData() const override;
};

// Raises an event on the local player entity (the HUD's persistent highlights listen there).
class SendClientEventNode : public QuestNode, public ICanProgressOnLoadQuestNode {
 public:
  SendClientEventNode();

  QuestNode* Success = nullptr;
  varnhold::EventType EventType = varnhold::EventType::StatsDirty;
  std::shared_ptr<ISendClientEventNodeData> Data;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
  bool CanProgressOnLoad() override { return true; }
  // The highlight events carry a highlight state; every other event none.
  void OnEventSet();
};

}  // namespace varnhold
