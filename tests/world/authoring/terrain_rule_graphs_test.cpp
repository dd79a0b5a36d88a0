/*
 * Checks that rule graphs load from JSON as linked nodes, write back what they read, and refuse
 * malformed forms. Each test gets a new registry with the authoring types registered; the registry
 * picks classes by "$type", fills their fields and joins nodes through their named ports. Tests
 * then reach nodes by id or through their parent and child links, and cast them to the expected
 * rule type to look at the fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data_asset.h"
#include "world/authoring/authoring_markers.h"
#include "world/authoring/terrain_rule_graphs.h"

namespace varnhold {
namespace {

// A texture graph: the root with a noise rule and an angle rule below it, and a mask below the noise.
constexpr const char* kRuleGraphText = R"({
  "$type": "TerrainTextureRuleGraph", "name": "Marsh textures",
  "nodes": [
    {"$type": "RootNode", "id": "root", "ports": {"Children": [{"node": "noise", "port": "Parent"},
                                                               {"node": "slope", "port": "Parent"}]}},
    {"$type": "NoiseTerrainTextureRule", "id": "noise", "Texture": "Assets/Terrain/Moss.png", "NoiseMin": 0.25,
     "ports": {"Children": [{"node": "mask", "port": "Parent"}]}},
    {"$type": "TerrainAngleTextureRule", "id": "slope", "MaxAngle": 75, "InvertFade": true},
    {"$type": "TerrainTextureMask", "id": "mask", "Invert": true}
  ]})";

struct TerrainRuleGraphs : ::testing::Test {
  engine::DataAssetRegistry registry;
  // Must run before any Read, which looks types up in the registry. As each test has its own
  // fixture, nothing registered carries over.
  void SetUp() override { RegisterAuthoringAssets(registry); }

  template <class T = engine::DataAsset>
  std::shared_ptr<T> Load(const std::string& text) {
    // Null if the text holds an asset of another type than T, so callers assert the result before
    // using it. Malformed forms throw from Read instead.
    return std::dynamic_pointer_cast<T>(registry.Read(nlohmann::json::parse(text)));
  }
};

TEST_F(TerrainRuleGraphs, LoadAsATreeOfRulesWithTheirFields) {
  auto graph = Load<TerrainTextureRuleGraph>(kRuleGraphText);
  ASSERT_TRUE(graph);
  ASSERT_EQ(graph->Nodes().size(), 4u);
  // Nodes are found by the id in their stored form, and the cast also proves that "$type" chose
  // the right class.
  auto* root = dynamic_cast<RootNode*>(graph->FindNode("root"));
  ASSERT_TRUE(root);
  EXPECT_FALSE(root->HasParentPort());
  const std::vector<TerrainRuleNode*> children = root->Children();
  // Children come in the order in which the root's port lists them, which is why noise is expected
  // first and slope second.
  ASSERT_EQ(children.size(), 2u);
  auto* noise = dynamic_cast<NoiseTerrainTextureRule*>(children[0]);
  auto* slope = dynamic_cast<TerrainAngleTextureRule*>(children[1]);
  ASSERT_TRUE(noise && slope);
  // The text names this link on the root's side alone, so loading must join both ends for the
  // child to find its parent.
  EXPECT_EQ(noise->GetNode(TerrainRuleNode::ParentPort), root);
  ASSERT_TRUE(noise->Texture);
  EXPECT_EQ(noise->Texture->name, "Assets/Terrain/Moss.png");
  EXPECT_FLOAT_EQ(noise->NoiseMin, 0.25f);
  EXPECT_EQ(noise->NoiseScale, 10);  // absent: the default
  EXPECT_EQ(noise->Strength, 1);
  EXPECT_EQ(slope->MaxAngle, 75);
  EXPECT_EQ(slope->MinAngle, 60);
  EXPECT_TRUE(slope->InvertFade);
  ASSERT_EQ(noise->Children().size(), 1u);
  EXPECT_TRUE(dynamic_cast<TerrainTextureMask*>(noise->Children()[0])->Invert);
  EXPECT_TRUE(slope->Children().empty());
}

TEST_F(TerrainRuleGraphs, WriteBackWhatTheyRead) {
  auto graph = Load<TerrainTextureRuleGraph>(kRuleGraphText);
  ASSERT_TRUE(graph);
  // The first writing is not compared with the source text, which leaves default fields out. It is
  // read and written once more instead, and the two written forms must agree.
  const nlohmann::json once = registry.Write(*graph);
  auto again = std::dynamic_pointer_cast<TerrainTextureRuleGraph>(registry.Read(once));
  ASSERT_TRUE(again);
  EXPECT_EQ(registry.Write(*again), once);
  // Equal text could still hide a lost link in both, so one link is followed by hand: from the
  // noise rule down to its single child.
  EXPECT_EQ(again->FindNode("noise")->GetNode(TerrainRuleNode::ChildrenPort)->Id, "mask");
}

TEST_F(TerrainRuleGraphs, EveryKindOfGraphAndNodeLoads) {
  struct Case {
    const char* graph;
    const char* node;
    const char* fields;
  };
  // The fields are a piece of JSON without its braces, so that the same text can be put into the
  // node below and later be parsed alone for the comparison.
  const std::vector<Case> cases = {
      {"TerrainTextureRuleGraph", "IgnoreTextureTerrainRule", R"("Textures": ["A.png", null], "Threshold": 0.2)"},
      {"TerrainHeightRuleGraph", "TerrainHeightFromTextureRule", R"("SmoothDistance": 12, "Border": 3)"},
      {"TerrainHeightRuleGraph", "HeightTerrainRule", R"("Height": [5, 40])"},
      {"TerrainHeightRuleGraph", "AngleTerrainRule", R"("Angle": [10, 80])"},
      {"TerrainDetailRuleGraph", "TerrainDetailFromTextureRule", R"("Density": 3, "DetailTexturesList": ["Reed.png"])"},
      {"TerrainObjectRuleGraph", "TerrainObjectFromTextureRule", R"("SpawnPercent": 35.5, "MaxScale": 2)"},
      {"TerrainTextureRuleGraph", "TerrainHeightTextureRule", R"("MinHeight": 1)"},
      {"TerrainTextureRuleGraph", "TerrainTextureRule", R"("Strength": 0.5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graph) + " / " + c.node);
    // Puts a root with one child into each kind of graph. The same RootHeightNode serves for all
    // of them, texture graphs included, and its Heights hold an empty row to show that such rows
    // survive.
    const std::string text = std::string(R"({"$type": ")") + c.graph +
                             R"(", "nodes": [{"$type": "RootHeightNode", "id": "r", "Heights": [[1, 2], []],
                             "ports": {"Children": [{"node": "n", "port": "Parent"}]}}, {"$type": ")" + c.node +
                             R"(", "id": "n", )" + c.fields + "}]}";
    // Loaded through the common base type, since the class differs from case to case; the written
    // "$type" then shows that the right one was built.
    auto graph = Load<engine::NodeGraph>(text);
    ASSERT_TRUE(graph);
    EXPECT_EQ(registry.Write(*graph)["$type"], c.graph);
    auto* root = dynamic_cast<RootHeightNode*>(graph->FindNode("r"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Heights, (std::vector<std::vector<float>>{{1, 2}, {}}));
    ASSERT_EQ(root->Children().size(), 1u);
    const nlohmann::json written = registry.Write(*graph->FindNode("n"));
    // Only the fields the case gives are looked up, because the written node holds others too,
    // such as its id.
    const nlohmann::json given = nlohmann::json::parse("{" + std::string(c.fields) + "}");
    for (auto it = given.begin(); it != given.end(); ++it) {
      // Numbers are compared as floats: 0.2 kept in a float and written back is no longer exactly
      // the 0.2 parsed as a double. Lists go to the exact comparison, so their numbers should be
      // ones a float holds exactly, such as 5 and 40.
      if (it->is_number())
        EXPECT_FLOAT_EQ(written.at(it.key()).get<float>(), it->get<float>()) << it.key();
      else
        EXPECT_EQ(written.at(it.key()), *it) << it.key();
    }
  }
}

TEST_F(TerrainRuleGraphs, RefuseBrokenStoredForms) {
  // Each text is valid JSON with one fault. After the root case come a word for a number, a number
  // for a texture, a pair with one value, a fraction for Density, and a type nobody registered.
  const std::vector<std::string> broken = {
      // A root has no parent to be joined to.
      R"({"$type": "TerrainTextureRuleGraph", "nodes": [{"$type": "RootNode", "id": "a",
          "ports": {"Children": [{"node": "b", "port": "Parent"}]}}, {"$type": "RootNode", "id": "b"}]})",
      R"({"$type": "TerrainTextureRuleGraph", "nodes": [{"$type": "TerrainTextureRule", "Strength": "full"}]})",
      R"({"$type": "TerrainTextureRuleGraph", "nodes": [{"$type": "TerrainTextureRule", "Texture": 7}]})",
      R"({"$type": "TerrainHeightRuleGraph", "nodes": [{"$type": "HeightTerrainRule", "Height": [1]}]})",
      R"({"$type": "TerrainDetailRuleGraph", "nodes": [{"$type": "TerrainDetailFromTextureRule", "Density": 1.5}]})",
      R"({"$type": "TerrainObjectRuleGraph", "nodes": [{"$type": "NoSuchRule"}]})",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    // The parsing itself succeeds, so the exception must come from the registry, and it must be
    // this type rather than one from the JSON library.
    EXPECT_THROW(registry.Read(nlohmann::json::parse(text)), engine::DataAssetError);
  }
}

}  // namespace
}  // namespace varnhold
