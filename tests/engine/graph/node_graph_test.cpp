/*
 * Checks how a node graph joins, copies, removes and stores its nodes. StepNode logs the callbacks
 * it receives, so the tests can compare their order as well as the resulting connections. The
 * fixture registers the node kind, a graph kind and an asset that is not a node; reading, writing
 * and copying go through that registry, while direct edits act on the fixture's own graph.
 */
#include "engine/graph/node_graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// A node kind of the tests: one multiple input, one single and one ordered multiple output, and a field.
class StepNode : public GraphNode {
 public:
  StepNode() {
    AddInput("In");
    AddOutput("Next");
    AddOutput("Many", PortCapacity::Multiple);
  }
  int Value = 0;
  // Callbacks in the order they came: "+Next>b" is port Next joined to node b, "-Next" is a
  // connection of Next removed. An empty list shows that nothing was called.
  std::vector<std::string> calls;

  void Init(bool isCopy) override { calls.push_back(isCopy ? "init copy" : "init"); }
  void OnCreateConnection(NodePort& own, NodePort& other) override {
    calls.push_back("+" + own.Name() + ">" + other.Node().Id);
  }
  void OnRemoveConnection(NodePort& own) override { calls.push_back("-" + own.Name()); }
};

// Registered like the others but not a GraphNode, so a stored graph can name a kind that is known
// and still does not belong among its nodes.
class OtherAsset : public DataAsset {};
class StepGraph : public NodeGraph {
 public:
  std::string Title;
};

struct GraphTest : ::testing::Test {
  GraphTest() {
    registry.Register<StepNode>(
        "StepNode", [](const nlohmann::json& j, StepNode& n) { n.Value = j.value("Value", 0); },
        [](const StepNode& n, nlohmann::json& j) { j["Value"] = n.Value; });
    registry.Register<OtherAsset>("OtherAsset", nullptr, [](const OtherAsset&, nlohmann::json&) {});
    RegisterNodeGraph<StepGraph>(
        registry, "StepGraph", [](const nlohmann::json& j, StepGraph& g) { g.Title = j.value("Title", ""); },
        [](const StepGraph& g, nlohmann::json& j) { j["Title"] = g.Title; });
  }

  // Clears the entry that Init left, so that a test sees only the calls its own steps cause. The
  // reference stays good after the local pointer is gone because the graph shares ownership of the
  // node.
  StepNode& Add(const std::string& id) {
    auto node = std::make_shared<StepNode>();
    node->Id = id;
    graph.AddNode(node);
    node->calls.clear();
    return *node;
  }

  DataAssetRegistry registry;
  StepGraph graph;
};

TEST_F(GraphTest, ASinglePortReplacesItsConnectionAndAListKeepsItsOrder) {
  StepNode& a = Add("a");
  StepNode& b = Add("b");
  StepNode& c = Add("c");
  ASSERT_TRUE(graph.Connect(a, "Next", b, "In"));
  // Next holds a single connection, so this one pushes out the link to b and still counts as a
  // success.
  ASSERT_TRUE(graph.Connect(a, "Next", c, "In"));
  EXPECT_EQ(a.GetNode("Next"), &c);
  EXPECT_EQ(a.GetConnectionCount("Next"), 1u);
  EXPECT_EQ(b.GetConnectionCount("In"), 0u);
  // The old link is taken off before the new one is announced, so a node never sees two
  // connections on a single port.
  EXPECT_EQ(a.calls, (std::vector<std::string>{"+Next>b", "-Next", "+Next>c"}));
  EXPECT_EQ(b.calls, (std::vector<std::string>{"+In>a", "-In"}));

  ASSERT_TRUE(graph.Connect(a, "Many", c, "In"));
  ASSERT_TRUE(graph.Connect(a, "Many", b, "In"));
  // The refusal concerns this pair of ports only: b was joined to Next before, and c already hangs
  // on the same Many port.
  EXPECT_FALSE(graph.Connect(a, "Many", b, "In"));  // joined already
  EXPECT_EQ(a.GetConnectionCount("Many"), 2u);
  EXPECT_EQ(a.GetNode("Many", 0), &c);
  EXPECT_EQ(a.GetNode("Many", 1), &b);
  EXPECT_EQ(a.GetNode("Many", 2), nullptr);
  EXPECT_EQ(c.GetConnectionCount("In"), 2u);

  EXPECT_TRUE(graph.Disconnect(a, "Many", c, "In"));
  // Removing the connection at index 0 moves b up from index 1; the list keeps no gap, so an index
  // held across a Disconnect may mean another node.
  EXPECT_EQ(a.GetNode("Many", 0), &b);
  EXPECT_EQ(a.GetNode("Unknown"), nullptr);
  EXPECT_EQ(a.GetConnectionCount("Unknown"), 0u);
}

TEST_F(GraphTest, RefusesConnectionsAgainstThePortsOrOutsideTheGraph) {
  StepNode& a = Add("a");
  StepNode& b = Add("b");
  StepNode outside;
  // A connection is named from output to input. Here the two are swapped, and the next line ends
  // at an output.
  EXPECT_FALSE(graph.Connect(a, "In", b, "Next"));
  EXPECT_FALSE(graph.Connect(a, "Next", b, "Next"));
  EXPECT_FALSE(graph.Connect(a, "Nope", b, "In"));
  EXPECT_FALSE(graph.Connect(a, "Next", outside, "In"));
  EXPECT_FALSE(graph.Disconnect(a, "Next", b, "In"));
  EXPECT_EQ(graph.AddNode(nullptr), nullptr);
  EXPECT_EQ(graph.AddNode(std::shared_ptr<GraphNode>(graph.Nodes()[0])), nullptr);  // in a graph already
}

TEST_F(GraphTest, AddingRunsInitAndACopyComesWithoutConnections) {
  auto fresh = std::make_shared<StepNode>();
  graph.AddNode(fresh);
  EXPECT_EQ(fresh->calls, std::vector<std::string>{"init"});
  EXPECT_EQ(fresh->Graph(), &graph);

  StepNode& a = Add("a");
  StepNode& b = Add("b");
  a.Value = 7;
  graph.Connect(a, "Next", b, "In");
  auto* copy = dynamic_cast<StepNode*>(graph.CopyNode(a, registry));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Value, 7);
  // The id is carried over, so two nodes called "a" are now in the graph and a lookup by id can no
  // longer tell them apart.
  EXPECT_EQ(copy->Id, "a");  // the kind's Init decides a copy's id
  // The log of a already holds "+Next>b" here. The copy has only its own Init entry, so it is a
  // new node given the stored fields, not a member by member copy.
  EXPECT_EQ(copy->calls, std::vector<std::string>{"init copy"});
  EXPECT_EQ(copy->GetConnectionCount("Next"), 0u);
  // The four are fresh, a, b and the copy.
  EXPECT_EQ(graph.Nodes().size(), 4u);

  // The graph held the last owner of b, so the reference must not be used after this.
  graph.RemoveNode(b);
  EXPECT_EQ(a.GetConnectionCount("Next"), 0u);
  EXPECT_EQ(graph.Nodes().size(), 3u);
}

TEST_F(GraphTest, ReadsNodesInOrderWithTheirConnectionsAndWritesThemBack) {
  // Node a names b and c, which come later in the list, so connections can only be resolved once
  // the nodes have been read. The null entry keeps its place, which puts b at index 2.
  const auto json = nlohmann::json::parse(R"({"$type": "StepGraph", "name": "g", "Title": "T", "nodes": [
      {"$type": "StepNode", "id": "a", "Value": 1,
       "ports": {"Next": [{"node": "b", "port": "In"}],
                 "Many": [{"node": "c", "port": "In"}, {"node": "b", "port": "In"}]}},
      null,
      {"$type": "StepNode", "id": "b", "Value": 2},
      {"$type": "StepNode", "id": "c"}]})");
  auto g = registry.ReadAs<StepGraph>(json);
  ASSERT_EQ(g->Nodes().size(), 4u);
  EXPECT_EQ(g->Nodes()[1], nullptr);
  auto* a = dynamic_cast<StepNode*>(g->FindNode("a"));
  auto* b = dynamic_cast<StepNode*>(g->FindNode("b"));
  auto* c = g->FindNode("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(g->Title, "T");
  EXPECT_EQ(a->GetNode("Next"), b);
  EXPECT_EQ(a->GetNode("Many", 0), c);
  EXPECT_EQ(a->GetNode("Many", 1), b);
  // b stores no ports of its own. Its two inputs come from the Next and Many lists of a, so links
  // are stored on the output side and the input side is rebuilt from them.
  EXPECT_EQ(b->GetConnectionCount("In"), 2u);
  EXPECT_EQ(b->Value, 2);
  // Stored nodes keep what they were saved with: no Init, no connection callbacks.
  EXPECT_TRUE(a->calls.empty());
  EXPECT_TRUE(b->calls.empty());

  const nlohmann::json written = registry.Write(*g);
  // Comparing the two JSON values covers order, fields and connections at once, and the null entry
  // too.
  EXPECT_EQ(registry.Write(*registry.Read(written)), written);
  EXPECT_EQ(written["nodes"][0]["ports"]["Many"][1]["node"], "b");
}

TEST_F(GraphTest, RefusesAStoredGraphWhoseNodesOrConnectionsDoNotFit) {
  // Several cases let a point at itself, so the target node exists and only the port can be the
  // reason for the refusal.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"unknown target",
       R"([{"$type": "StepNode", "id": "a", "ports": {"Next": [{"node": "x", "port": "In"}]}}])"},
      {"unknown target port",
       R"([{"$type": "StepNode", "id": "a", "ports": {"Next": [{"node": "a", "port": "Nope"}]}}])"},
      {"to an output",
       R"([{"$type": "StepNode", "id": "a", "ports": {"Next": [{"node": "a", "port": "Many"}]}}])"},
      {"from an input",
       R"([{"$type": "StepNode", "id": "a", "ports": {"In": [{"node": "a", "port": "In"}]}}])"},
      {"unknown port", R"([{"$type": "StepNode", "id": "a", "ports": {"Nope": []}}])"},
      {"connection without port",
       R"([{"$type": "StepNode", "id": "a", "ports": {"Next": [{"node": "a"}]}}])"},
      {"ports not an object", R"([{"$type": "StepNode", "id": "a", "ports": []}])"},
      {"id not a text", R"([{"$type": "StepNode", "id": 4}])"},
      {"unknown kind", R"([{"$type": "Mystery", "id": "a"}])"},
      {"not a node", R"([{"$type": "OtherAsset", "id": "a"}])"},
      {"entry not an object", R"([3])"},
      {"nodes not a list", R"({"a": 1})"},
  };
  for (const auto& [what, nodes] : cases) {
    SCOPED_TRACE(what);
    // The texts are all valid JSON once wrapped, so parse succeeds and the error comes from
    // reading the graph.
    const auto json = nlohmann::json::parse(R"({"$type": "StepGraph", "nodes": )" + nodes + "}");
    EXPECT_THROW(registry.Read(json), DataAssetError);
  }
}

}  // namespace
}  // namespace engine
