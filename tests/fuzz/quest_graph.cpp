// Quest graphs come from downloaded bundles: any text must read or be refused without harm; whatever reads
// must initialise, enter, predict and export without a fault, and write back to a form that reads to the
// same form again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_set>

#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/static_object.h"
#include "engine/data_asset.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "entities/characters/player_entity.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/stats_inputs.h"
#include "quests/graph/dialog_quest_nodes.h"
#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/npc_dialog_popup.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "quests/player_quest_controller.h"

using namespace varnhold;

namespace {

// Holds some of every even item id, has room for anything, wears the odd ones.
class Inventory : public Controller,
                  public IBagItemLookup,
                  public IBagSpaceLookup,
                  public IEquippedItemLookup {
 public:
  // An even id yields a new stack of 3 on each call, an odd id nothing. Of the ids 0, 1, 2 and 7
  // tried below, 0 and 2 are held. Testing against 0 also covers negative odd ids, whose remainder
  // is -1.
  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t, bool) const override {
    if (itemId % 2 != 0) return nullptr;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = itemId;
    slot->ItemCount = 3;
    return slot;
  }
  bool HasSpaceForItems(const std::vector<std::shared_ptr<InventorySlot>>& items) const override {
    // The answer depends on how many slots are asked for: none or two fit, one or three do not, so
    // graphs can meet both outcomes.
    return items.size() % 2 == 0;
  }
  bool IsEquipped(std::int32_t itemId) const override { return itemId % 2 != 0; }
  void Activate() override {}
  void Deactivate() override {}
};

// Shows each page and continues past it at once.
class Popup : public INpcDialogPopup {
 public:
  void ShowPage(NpcDialogPage page) override {
    // Continue runs inside ShowPage, so a series of pages nests on the caller's stack until one
    // comes without a Continue.
    if (page.Continue) page.Continue();
  }
  void Hide() override {}
};

// Definitions exist for small ids only, so that some references are missing.
template <class T>
std::shared_ptr<T> Definition(std::int32_t id) {
  // Ids 0 to 999 resolve; -1 and 1000 give null. Each call makes a new object, so two lookups of
  // one id return different pointers.
  if (id < 0 || id >= 1000) return nullptr;
  auto made = std::make_shared<T>();
  made->ServerData().ServerId = id;
  return made;
}

struct Fixture {
  engine::Engine engine;
  PlayerEntity player{Guid::Empty, 0};
  Popup popup;
  QuestGraphServices services;

  Fixture() {
    RegisterQuestGraphAssets(engine.dataAssets());
    player.AddController(std::make_shared<Inventory>());
    auto record = std::make_shared<PlayerQuest>();
    record->QuestId = "quest";
    record->Data = std::make_shared<QuestData>();
    player.AddController(std::make_shared<PlayerQuestController>(PlayerQuestController::QuestList{record}));
    services.Item = [](std::int32_t id) { return Definition<Item>(id); };
    services.StaticObject = [](std::int32_t id) { return Definition<StaticObject>(id); };
    services.EnemyNpc = [](std::int32_t id) { return Definition<EnemyNpc>(id); };
    services.Npc = [](std::int32_t id) -> std::shared_ptr<Npc> { return Definition<EnemyNpc>(id); };
    services.QuestNpcFromQuestId = [](const std::string& id) {
      return id == "quest" ? Definition<QuestNpc>(1) : nullptr;
    };
    services.Pluralize = [](const std::string& word) { return word + "s"; };
    // These two lambdas keep the fixture's address, so it must not be moved or copied. The single
    // heap instance held by the entry point meets that.
    services.LocalPlayerEntity = [this] { return &player; };
    services.DialogPopup = [this] { return &popup; };
  }
};

bool UniqueIds(const QuestNodeGraph& graph) {
  std::unordered_set<std::string> ids;
  for (const auto& node : graph.Nodes()) {
    if (node && !ids.insert(node->Id).second) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The player and its quest record carry over from one input to the next, while the graph is read
  // anew each time.
  static Fixture* f = new Fixture();
  f->engine.log().Clear();
  auto& registry = f->engine.dataAssets();
  std::shared_ptr<QuestNodeGraph> graph;
  try {
    graph = std::dynamic_pointer_cast<QuestNodeGraph>(
        registry.ReadText(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const engine::DataAssetError&) {
    return 0;
  }
  if (!graph) return 0;

  const nlohmann::json first = registry.Write(*graph);
  // Repeated ids rule out only this comparison; such a graph still runs through everything below.
  if (UniqueIds(*graph) && registry.Write(*registry.Read(first)) != first) std::abort();

  if (!graph->Initialize(f->services)) return 0;
  Npc talker;
  for (const auto& stored : graph->Nodes()) {
    auto* node = dynamic_cast<QuestNode*>(stored.get());
    if (!node) continue;
    PlayerEntity* player = &f->player;
    SearchedNodeIds searched;
    // Every quest node serves as a starting point, so nodes that no entry leads to are walked as
    // well. The set is passed to each walk and emptied after it, so none begins with ids left by
    // an earlier one.
    graph->TraverseGraphForTip(node, searched, player);
    searched.clear();
    graph->TraverseGraphForNextHighlightingNode(node, searched, player);
    searched.clear();
    graph->TraverseGraphForNextTipNode(node, searched, player);
    searched.clear();
    graph->TraverseGraphAndStartHelper(node, searched, player);
    searched.clear();
    for (std::int32_t item : {0, 1, 2, 7}) {
      graph->TraverseGraphForQuestItem(item, node, searched, player);
      searched.clear();
    }
    graph->GetNextNodeOfTypes<DialogDisplayActionNode, DialogForceCloseActionNode, CompleteQuestNode>(
        node->InstanceGuid());
    const Guid id = node->InstanceGuid();
    for (bool fromServer : {false, true}) {
      // Each node is entered four times: with a talker and a callback, then with neither, for both
      // values of fromServer.
      graph->EnterNode(&talker, fromServer, id, [](const Guid&) {});
      graph->EnterNode(nullptr, fromServer, id, nullptr);
    }
    try {
      node->ToQuestNodeData();
    } catch (const QuestExportError&) {
    } catch (const MissingConnectionError&) {
    }
  }
  return 0;
}
