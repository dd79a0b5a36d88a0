#include "core/services/inetwork_manager.h"
#include "quests/graph/quest_graph_fixture.h"
#include "quests/graph/start_helper_node.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/helper_manager_builder.h"
#include "quests/helper/helper_runtime_fixture.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {
namespace {

// Records what the client sends, in the network manager's slot.
class HelperNodesNetwork : public engine::Component, public INetworkManager {
 public:
  // Registers this component under the interface's type, where code that asks for the network
  // manager finds it. It has to be in place before a node reports progress.
  void Awake() override {
    engine().singletons().Set(typeid(INetworkManager), engine::Ref<engine::Component>(this));
  }
  // Takes over the packet and stores it in sending order; nothing leaves the process.
  void SendPacket(std::shared_ptr<ClientPacket> message) override { sent.push_back(std::move(message)); }
  std::string GetMasterAddress() const override { return "http://127.0.0.1/"; }
  std::vector<std::shared_ptr<ClientPacket>> sent;
};

// Builds one helper with a single step, whose only action completes when a test tells it to. The
// graphs reach it through HelperType 20.
struct HelperNodes : QuestGraphFixture {
  HelperNodes() {
    network = &engine.CreateObject("Network").AddComponent<HelperNodesNetwork>();
    engine::SceneObject& root = HelperManagerBuilder::BuildRoot(engine.activeScene());
    engine::SceneObject& helperObject = engine.activeScene().CreateObject("Wolves", &root);
    engine::SceneObject& step = engine.activeScene().CreateObject("Step", &helperObject);
    action = &step.AddComponent<HelperLogAction>();
    action->Name = "walk";
    action->Log = &log;
    step.AddComponent<HelperStep>();
    helperObject.AddComponent<PlayerHelper>().HelperType = HelperType::MoveToLocation;
    // Comes last, when the helper, its step and its action already hang under the root.
    manager = &HelperManagerBuilder::Finish(root);
  }

  // The flag affects only the start node; the complete node is the same in both variants.
  std::shared_ptr<QuestNodeGraph> HelperGraph(bool wait) {
    return Load(Json::array(
        {Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
         Node("StartHelperNode", 2, {{"HelperType", 20}, {"WaitUntilCompleted", wait}}, {{"Success", {3}}}),
         Node("CompleteHelperNode", 3, {{"HelperType", 20}}, {{"Success", {4}}}),
         Node("CompleteQuestNode", 4)}));
  }

  // Picks the progress packets out of everything sent, so other packets cannot disturb the counts.
  // Nothing clears the list, so the counts run over the whole test.
  std::vector<std::shared_ptr<ClientProgressQuestPacket>> Reports() const {
    std::vector<std::shared_ptr<ClientProgressQuestPacket>> out;
    for (const auto& p : network->sent) {
      if (auto r = std::dynamic_pointer_cast<ClientProgressQuestPacket>(p)) out.push_back(r);
    }
    return out;
  }

  HelperNodesNetwork* network = nullptr;
  HelperManager* manager = nullptr;
  HelperLogAction* action = nullptr;
  std::vector<std::string> log;
};

TEST_F(HelperNodes, EntryAnswers) {
  struct Case {
    int node;
    bool wait;
    std::optional<int> answer;
  };
  // The start node answers 3 at once unless it waits, and then it gives no answer. The complete
  // node answers 4 in both graphs, since the flag is not its own.
  const Case cases[] = {{2, false, 3}, {2, true, std::nullopt}, {3, false, 4}, {3, true, 4}};
  for (const Case& c : cases) {
    auto graph = HelperGraph(c.wait);
    std::optional<Guid> answered;
    At<QuestNode>(*graph, c.node)->OnEnter(nullptr, false, [&](const Guid& id) { answered = id; });
    // Stops the test on a mismatch, so the optional below is read only when it holds a value.
    ASSERT_EQ(answered.has_value(), c.answer.has_value()) << c.node << " " << c.wait;
    if (c.answer) {
      EXPECT_EQ(*answered, G(*c.answer));
    }
  }
}

TEST_F(HelperNodes, AWaitingStartReportsItsNodeOnceWhenTheHelperCompletes) {
  auto graph = HelperGraph(true);
  // The empty callback leaves the packet as the only way for progress to show.
  At<StartHelperNode>(*graph, 2)->OnEnter(nullptr, true, {});
  EXPECT_EQ(manager->CurrentHelper()->name, "Wolves");
  EXPECT_TRUE(Reports().empty());
  // Completed by the quest and then by its own step: one report.
  At<QuestNode>(*graph, 3)->OnEnter(nullptr, true, {});
  // The helper was already completed by node 3, so this late report from its step must not send a
  // second packet.
  action->Report();
  auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]->QuestId, "quest");
  // The report names the waiting start node, 2, and not the complete node that ended the helper.
  EXPECT_EQ(reports[0]->ProgressNode, G(2));

  // A start that does not wait answers at entry and reports nothing.
  auto plain = HelperGraph(false);
  At<StartHelperNode>(*plain, 2)->OnEnter(nullptr, true, {});
  action->Report();
  // Still the one packet from the first graph, as the list was not cleared in between.
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(HelperNodes, ACompleteHelperOfAnotherKindLeavesTheRunningHelperAlone) {
  auto graph = Load(Json::array(
      {Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
       Node("StartHelperNode", 2, {{"HelperType", 20}, {"WaitUntilCompleted", true}}, {{"Success", {3}}}),
       Node("CompleteHelperNode", 3, {{"HelperType", 40}}, {{"Success", {4}}}),
       Node("CompleteQuestNode", 4)}));
  // Starts the helper without entering the node, so no answer is mixed into the check below.
  At<StartHelperNode>(*graph, 2)->StartHelper();
  std::optional<Guid> answered;
  At<QuestNode>(*graph, 3)->OnEnter(nullptr, false, [&](const Guid& id) { answered = id; });
  // The complete node lets the quest go on even though its type, 40, does not match the running
  // helper of type 20. That helper stays active and nothing is reported.
  EXPECT_EQ(answered, G(4));
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(manager->CurrentHelper()->activeSelf());
}

TEST_F(HelperNodes, AForgeConditionThatFindsNoNeedStartsNoHelperButStillAnswers) {
  auto graph = HelperGraph(false);
  auto* start = At<StartHelperNode>(*graph, 2);
  auto forge = std::make_shared<ForgeCanStartHelper>();
  forge->ItemId = 100;
  forge->Quantity = 0;  // held already: nothing to teach
  // The condition is attached to the loaded node directly, so its Quantity can be changed between
  // the calls.
  start->CanStartHelper = forge;
  std::optional<Guid> answered;
  start->OnEnter(nullptr, false, [&](const Guid& id) { answered = id; });
  EXPECT_EQ(answered, G(3));
  EXPECT_EQ(manager->CurrentHelper(), nullptr);
  // The refusal shows in the return value here, while OnEnter above hid it by answering as usual.
  EXPECT_FALSE(start->StartHelper());
  forge->Quantity = 1;  // no local player holds one
  // The same node now starts its helper, so the condition is asked again on each call and its
  // first result is not kept.
  EXPECT_TRUE(start->StartHelper());
  EXPECT_NE(manager->CurrentHelper(), nullptr);
}

TEST_F(HelperNodes, Exports) {
  for (bool wait : {false, true}) {
    auto graph = HelperGraph(wait);
    auto start =
        std::dynamic_pointer_cast<StartHelperQuestNodeData>(At<QuestNode>(*graph, 2)->ToQuestNodeData());
    // The cast fails if the node exports a plain record, which would have no place for the wait
    // flag.
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Type, QuestNodeType::StartHelperNode);
    EXPECT_EQ(start->Children, (std::vector<Guid>{G(3)}));
    EXPECT_EQ(start->WaitUntilCompleted, wait);
    auto complete = At<QuestNode>(*graph, 3)->ToQuestNodeData();
    EXPECT_EQ(complete->Type, QuestNodeType::CompleteHelperNode);
    EXPECT_EQ(complete->Children, (std::vector<Guid>{G(4)}));
    // Holds for both values of the flag, so a waiting start may also progress on load.
    EXPECT_TRUE(dynamic_cast<ICanProgressOnLoadQuestNode*>(At<QuestNode>(*graph, 2))->CanProgressOnLoad());
  }
}

}  // namespace
}  // namespace varnhold
