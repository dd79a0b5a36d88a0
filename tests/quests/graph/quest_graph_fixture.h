/*
 * Shared ground for the quest graph tests: builders for node JSON, fake controllers and a popup
 * that record what they are asked, and a fixture that ties them to a player and to lookup
 * services. A test describes nodes with Node, passes them to Load, which reads and initialises the
 * graph, and fetches typed nodes with At. The services search the fixture's maps whenever they are
 * called, so a test can change bag, equipment, progress or definitions after loading.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/static_object.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/stats_inputs.h"
#include "quests/graph/action_quest_nodes.h"
#include "quests/graph/dialog_quest_nodes.h"
#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/npc_dialog_popup.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "quests/player_quest_controller.h"

namespace varnhold {
namespace {

using Json = nlohmann::json;

// Node ids of the fixtures: a GUID made from a small number.
inline std::string N(int n) {
  // A GUID text has 36 characters plus the terminator, so 40 is enough. The number is padded to
  // twelve decimal digits: 42 ends in 000000000042.
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
  return text;
}
inline Guid G(int n) { return Guid::Parse(N(n)); }

// One stored node: its kind, id, fields and output connections (port -> node ids, to their "Parent").
inline Json Node(const std::string& type, int id, Json fields = Json::object(),
                 std::vector<std::pair<std::string, std::vector<int>>> links = {}) {
  // A caller may pass {} for the fields, which arrives as JSON null and not as an empty object; it
  // is replaced here so the keys below can be set.
  Json node = fields.is_object() ? fields : Json::object();
  // Kind and id are set after the fields were copied and so win over keys of the same name.
  node["$type"] = type;
  node["id"] = N(id);
  Json ports = Json::object();
  for (const auto& [port, targets] : links) {
    Json list = Json::array();
    // Targets keep the order in which they were passed, which matters for ports with several
    // connections, such as "Choices".
    for (int t : targets) list.push_back({{"node", N(t)}, {"port", "Parent"}});
    ports[port] = list;
  }
  // A node without links gets no "ports" key at all.
  if (!ports.empty()) node["ports"] = ports;
  return node;
}

// A quest node that starts a helper, as the helper walk sees such nodes.
class HelperFixtureNode : public QuestNode, public IHelperStartingQuestNode {
 public:
  HelperFixtureNode() {
    AddInput("Parent");
    AddOutput("Success");
  }
  QuestNode* Success = nullptr;
  int started = 0;
  bool answer = true;

  void Initialize(varnhold::QuestNodeGraph& graph) override {
    // The base class goes first, as it binds the node to the graph in which the port is then
    // looked up. Success is null until this has run.
    QuestNode::Initialize(graph);
    Success = GetQuestNode("Success");
  }
  QuestNode* NextNode(PlayerEntity*) override { return Success; }
  void OnEnter(Npc*, bool, const OnContinue& onContinue) override { AnswerWith(Success, onContinue); }
  // Has no record of its own, so it can be walked and entered but yields nothing for an export.
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override { return nullptr; }
  bool StartHelper() override {
    ++started;
    return answer;
  }
};

// A graph node of another kind than the quest's.
class ForeignNode : public engine::GraphNode {};

// Stands in for the player's bag: counts maps an item id to the amount carried, and space is the
// fixed answer to the question of room.
class FakeBag : public Controller, public IBagItemLookup, public IBagSpaceLookup {
 public:
  std::map<std::int32_t, std::int32_t> counts;
  bool space = true;
  // Mutable because the lookup that fills it is const. Each entry holds the slots of one question,
  // in call order.
  mutable std::vector<std::vector<std::shared_ptr<InventorySlot>>> spaceAsked;

  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t, bool) const override {
    auto it = counts.find(itemId);
    // An item that was never set and one with a count of zero or less both read as not carried.
    if (it == counts.end() || it->second <= 0) return nullptr;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = itemId;
    // The whole amount comes back in a single slot, whatever the real stack size would be; the
    // other two arguments are ignored.
    slot->ItemCount = it->second;
    return slot;
  }
  bool HasSpaceForItems(const std::vector<std::shared_ptr<InventorySlot>>& items) const override {
    spaceAsked.push_back(items);
    return space;
  }
  void Activate() override {}
  void Deactivate() override {}
};

class FakeEquipment : public Controller, public IEquippedItemLookup {
 public:
  std::set<std::int32_t> worn;
  bool IsEquipped(std::int32_t itemId) const override { return worn.count(itemId) > 0; }
  void Activate() override {}
  void Deactivate() override {}
};

// Keeps the pages instead of showing them. Nothing continues by itself: a test calls Continue on a
// stored page to act as the player.
class FakePopup : public INpcDialogPopup {
 public:
  std::vector<NpcDialogPage> pages;
  int hidden = 0;
  void ShowPage(NpcDialogPage page) override { pages.push_back(std::move(page)); }
  void Hide() override { ++hidden; }
};

// The quest "quest" with a player whose bag, equipment and quest record the tests set.
struct QuestGraphFixture : ::testing::Test {
  QuestGraphFixture() {
    // The node kinds have to be registered before a graph is read, since the registry finds the
    // class by the $type text.
    RegisterQuestGraphAssets(registry);
    // The writer lambda is empty because the node has no fields of its own to store.
    registry.Register<HelperFixtureNode>("HelperFixtureNode", nullptr,
                                         [](const HelperFixtureNode&, Json&) {});
    registry.Register<ForeignNode>("ForeignNode", nullptr, [](const ForeignNode&, Json&) {});
    // AddController returns a plain pointer while the shared pointer passed in is a temporary, so
    // the player holds the controller and bag is valid only as long as player is.
    bag = player.AddController(std::make_shared<FakeBag>());
    equipment = player.AddController(std::make_shared<FakeEquipment>());
    record = std::make_shared<PlayerQuest>();
    record->QuestId = "quest";
    record->Data = std::make_shared<QuestData>();
    // The controller receives the same PlayerQuest object that record points to, so progress added
    // later through Progress is visible to it.
    quests = player.AddController(
        std::make_shared<PlayerQuestController>(PlayerQuestController::QuestList{record}));
    questNpc = std::make_shared<QuestNpc>();
    questNpc->ServerData().ServerId = 77;

    // This and the lookups below capture the fixture and search on each call; an unknown id gives
    // null instead of adding an empty entry to the map.
    services.Item = [this](std::int32_t id) -> std::shared_ptr<Item> {
      auto it = items.find(id);
      return it == items.end() ? nullptr : it->second;
    };
    services.StaticObject = [this](std::int32_t id) -> std::shared_ptr<StaticObject> {
      auto it = objects.find(id);
      return it == objects.end() ? nullptr : it->second;
    };
    services.EnemyNpc = [this](std::int32_t id) -> std::shared_ptr<EnemyNpc> {
      auto it = enemies.find(id);
      return it == enemies.end() ? nullptr : it->second;
    };
    // Id 77 is the quest's NPC and is checked first; other ids are looked for among the enemies.
    services.Npc = [this](std::int32_t id) -> std::shared_ptr<Npc> {
      if (id == 77) return questNpc;
      auto it = enemies.find(id);
      return it == enemies.end() ? nullptr : it->second;
    };
    // Only the quest named "quest" has an NPC, so a graph loaded under another name gets null
    // here.
    services.QuestNpcFromQuestId = [this](const std::string& id) -> std::shared_ptr<QuestNpc> {
      return id == "quest" ? questNpc : nullptr;
    };
    services.Pluralize = [](const std::string& word) { return word + "s"; };
    // Reads the member on each call, so a test can point localPlayer elsewhere, or to null, after
    // the graph was initialised.
    services.LocalPlayerEntity = [this]() -> PlayerEntity* { return localPlayer; };
    services.DialogPopup = [this]() -> INpcDialogPopup* { return &popup; };

    AddItem(100, "Reed");
    AddItem(101, "Shell");
    AddItem(102, "Feather");
    // Item 200 is an EquipableItem stored among plain items, so code has to cast to see its
    // durability.
    auto worn = std::make_shared<EquipableItem>();
    worn->ServerData().ServerId = 200;
    worn->ItemData().Name = "Old Boots";
    worn->EquipableItemDataValue.HasDurability = true;
    items[200] = worn;
    for (auto [id, name] :
         std::vector<std::pair<int, std::string>>{{500, "Marsh Wolf"}, {501, "Reed Lurker"}}) {
      auto enemy = std::make_shared<EnemyNpc>();
      enemy->ServerData().ServerId = id;
      enemy->NpcData().Name = name;
      enemies[id] = enemy;
    }
    // A plain static object and no spawner, which makes 300 useful both as a highlight target and
    // as a wrong spawner id.
    auto shrine = std::make_shared<StaticObject>();
    shrine->ServerData().ServerId = 300;
    shrine->StaticObjectData().Name = "Shrine";
    objects[300] = shrine;
  }

  void AddItem(std::int32_t id, std::string name) {
    auto item = std::make_shared<Item>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = std::move(name);
    items[id] = item;
  }

  // Only reads the graph, for tests that look at how Initialize fails.
  std::shared_ptr<QuestNodeGraph> Read(Json nodes, const std::string& name = "quest") {
    Json j = {{"$type", "QuestNodeGraph"}, {"name", name}, {"nodes", std::move(nodes)}};
    return registry.ReadAs<QuestNodeGraph>(j);
  }
  // Read and initialised; a graph that fails to initialise fails the test.
  std::shared_ptr<QuestNodeGraph> Load(Json nodes, const std::string& name = "quest") {
    auto graph = Read(std::move(nodes), name);
    // A failure is recorded but the graph is still returned, so the test goes on with whatever
    // state it has.
    EXPECT_TRUE(graph->Initialize(services)) << graph->InitializeError();
    return graph;
  }
  template <class T>
  static T* At(const QuestNodeGraph& graph, int id) {
    // Null both for an id that isn't in the graph and for a node of another kind; the graph keeps
    // ownership.
    return dynamic_cast<T*>(graph.GetQuestNode(G(id)));
  }

  // Records a kind of progress for a node of the quest.
  void Progress(int node, std::shared_ptr<NodeProgressData> progress) {
    // Replaces earlier progress of the same node. It takes effect without reloading the graph.
    record->Data->NodeProgressData[G(node)] = std::move(progress);
  }

  // Declared first and therefore destroyed last, after the registry, the player and the services.
  engine::Engine engine;
  engine::DataAssetRegistry registry;
  PlayerEntity player{Guid::Parse("11111111-2222-3333-4444-555555555555"), 0};
  PlayerEntity* localPlayer = &player;
  FakeBag* bag = nullptr;
  FakeEquipment* equipment = nullptr;
  PlayerQuestController* quests = nullptr;
  std::shared_ptr<PlayerQuest> record;
  std::shared_ptr<QuestNpc> questNpc;
  FakePopup popup;
  std::map<std::int32_t, std::shared_ptr<Item>> items;
  std::map<std::int32_t, std::shared_ptr<StaticObject>> objects;
  std::map<std::int32_t, std::shared_ptr<EnemyNpc>> enemies;
  // Its functions hold a pointer to this fixture, so a graph must not call them after the test has
  // ended.
  QuestGraphServices services;
};

}  // namespace
}  // namespace varnhold
