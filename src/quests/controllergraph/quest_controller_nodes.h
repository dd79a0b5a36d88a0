#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph/node_graph.h"
#include "shared/quests/quest_node_data.h"
#include "shared/stats/stats.h"
#include "shared/time/date_time.h"
#include "shared/time/time_span.h"

namespace varnhold {

class PlayerEntity;
class QuestControllerNodeGraph;
class QuestInstance;

// A port a controller node needs but that has no connection.
class MissingControllerConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the controller graphs read of the rest of the client: the server clock (the network manager's
// when not given) and the loaded quests (none when not given).
struct QuestControllerServices {
  std::function<DateTime()> ServerUtcNow;
  std::function<std::shared_ptr<QuestInstance>(const std::string& questId)> GetQuestInstance;
};

// A walk ends at a node of this kind.
class ITerminalQuestControllerNode {
 public:
  virtual ~ITerminalQuestControllerNode() = default;
};

// A node whose failed branch the giver shows as requirements the player does not meet.
class IFailRequirementsQuestControllerNode {
 public:
  virtual ~IFailRequirementsQuestControllerNode() = default;
  virtual bool HasFailedRequirements(PlayerEntity* player) = 0;
};

// One step of a quest-controller graph: a test on the player that leads to another node, or an end.
class QuestControllerNode : public engine::GraphNode {
 public:
  // The node's GUID in text form; its identity in the exported record.
  const std::string& Instance() const { return Id; }

  // A node added new or copied gets a fresh GUID; one that has an id keeps it.
  void Init(bool isCopy) override;
  // Caches the successors. Throws MissingControllerConnectionError at a port without a connection.
  virtual void Initialize(QuestControllerNodeGraph& graph);
  virtual QuestControllerNode* NextNode(PlayerEntity* player) = 0;
  // The node as the server reads it. Throws std::runtime_error when a reference or port is not set.
  virtual std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() = 0;

  // The node on the port's first connection when it is a controller node; none without such a port.
  QuestControllerNode* GetQuestNode(std::string_view portName) const;
  QuestControllerNode* GetQuestNode(std::string_view portName, std::size_t index) const;

 protected:
  QuestControllerNodeGraph* Graph() const { return _graph; }
  DateTime Now() const;
  // A record with this node's id, type and the given children; throws when a child is not set.
  template <class Record>
  std::shared_ptr<Record> Export(QuestControllerNodeType type,
                                 std::vector<QuestControllerNode*> children) const;
  static Guid ExportId(const QuestControllerNode& node);

 private:
  QuestControllerNodeGraph* _graph = nullptr;
};

// The common ports of the two-way requirement nodes.
class TwoWayQuestControllerNode : public QuestControllerNode {
 public:
  TwoWayQuestControllerNode();
  QuestControllerNode* Success = nullptr;
  QuestControllerNode* Failed = nullptr;
  void Initialize(QuestControllerNodeGraph& graph) override;
};

class RootQuestControllerNode : public QuestControllerNode {
 public:
  RootQuestControllerNode();
  QuestControllerNode* Success = nullptr;
  void Initialize(QuestControllerNodeGraph& graph) override;
  QuestControllerNode* NextNode(PlayerEntity* player) override {
    (void)player;
    return Success;
  }
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
};

class RequiredQuestCompletedQuestControllerNode : public TwoWayQuestControllerNode {
 public:
  // Quest ids.
  std::vector<std::string> Quests;
  QuestCompletedMode Mode = QuestCompletedMode::All;
  QuestCompletedExpiry Expiry = QuestCompletedExpiry::None;

  QuestControllerNode* NextNode(PlayerEntity* player) override;
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
  bool AreQuestsCompleted(PlayerEntity* player) const;
};

class RequiredStatsQuestControllerNode : public TwoWayQuestControllerNode,
                                         public IFailRequirementsQuestControllerNode {
 public:
  bool AllowFailRequirements = true;
  std::vector<StatValue> Stats;

  QuestControllerNode* NextNode(PlayerEntity* player) override;
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
  bool HasFailedRequirements(PlayerEntity* player) override;
};

class GotoQuestControllerNode : public QuestControllerNode, public ITerminalQuestControllerNode {
 public:
  GotoQuestControllerNode();
  // The quest id; empty when not set.
  std::string Quest;

  QuestControllerNode* NextNode(PlayerEntity*) override { return nullptr; }
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
};

class RequiredTimeSinceStartQuestControllerNode : public TwoWayQuestControllerNode,
                                                  public IFailRequirementsQuestControllerNode {
 public:
  using QuestAction = RequiredTimeSinceQuestActionControllerNodeData::QuestAction;

  std::string Quest;
  QuestAction Action = QuestAction::Start;
  QuestTimeSinceInterval TimeSinceInterval = QuestTimeSinceInterval::OneMinute;

  QuestControllerNode* NextNode(PlayerEntity* player) override;
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
  bool HasFailedRequirements(PlayerEntity* player) override;
  // How long until the node lets the player through; negative once overdue, zero without a record.
  TimeSpan GetTimeUntilReady(PlayerEntity* player) const;

 private:
  bool HasSucceeded(PlayerEntity* player) const;
  TimeSpan Interval() const;
};

class TerminalQuestControllerNode : public QuestControllerNode, public ITerminalQuestControllerNode {
 public:
  TerminalQuestControllerNode();
  QuestControllerNode* NextNode(PlayerEntity*) override { return nullptr; }
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
};

class RequiredQuestActiveQuestControllerNode : public TwoWayQuestControllerNode {
 public:
  std::vector<std::string> Quests;

  QuestControllerNode* NextNode(PlayerEntity* player) override;
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
};

// A branch drawn with a generator seeded from the player and the server clock, so that client and
// server draw alike (except in Random mode).
class RandomChoiceQuestControllerNode : public QuestControllerNode {
 public:
  RandomChoiceQuestControllerNode();
  std::vector<QuestControllerNode*> Choices;
  QuestRandomNodeMode Mode = QuestRandomNodeMode::Random;

  void Initialize(QuestControllerNodeGraph& graph) override;
  // None when the node has no choices.
  QuestControllerNode* NextNode(PlayerEntity* player) override;
  std::shared_ptr<QuestControllerNodeData> ToQuestControllerNodeData() override;
  std::int32_t GetSeed(PlayerEntity* player) const;
};

}  // namespace varnhold
