// Quest-controller graphs, quests and quest chains come from downloaded bundles: any text must read or be
// refused without harm; a controller graph that reads must initialise, walk for a player, list its quests
// and export without a fault, and write back to a form that reads to the same form again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_set>

#include "core/definitions/npc.h"
#include "engine/data_asset.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "entities/characters/player_entity.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/loaders/quest_groups.h"
#include "quests/player_quest_controller.h"

using namespace varnhold;

namespace {

// Reads the input as a text asset, keeps it only if it is a quest-controller graph, and puts that
// graph through a write, read and write comparison, initialisation, quest selection and export.
// One Fixture, built for the first input and kept for the life of the process, lends every run its
// asset registry, player and services. The order matters: the selection and export calls are
// reached only when Initialize has accepted those services.
struct Fixture {
  engine::Engine engine;
  PlayerEntity player{Guid::Parse("00000001-0002-0003-0405-060708090a0b"), 0};
  QuestControllerServices services;

  Fixture() {
    RegisterQuestGraphAssets(engine.dataAssets());
    RegisterQuestDefinitionAssets(engine.dataAssets());
    auto record = std::make_shared<PlayerQuest>();
    record->QuestId = "quest";
    record->Complete = true;
    // The quest ended at 09:30 and ServerUtcNow stays at 10:42:17 that day, so 1 h 12 min 17 s
    // have passed since the finish and 1 h 42 min 17 s since the start. The fixed clock makes a
    // failing input fail again.
    record->StartDate = DateTime(2026, 3, 15, 9, 0, 0, DateTimeKind::Utc);
    record->FinishDate = DateTime(2026, 3, 15, 9, 30, 0, DateTimeKind::Utc);
    player.AddController(std::make_shared<PlayerQuestController>(PlayerQuestController::QuestList{record}));
    services.ServerUtcNow = [] { return DateTime(2026, 3, 15, 10, 42, 17, DateTimeKind::Utc); };
    services.GetQuestInstance = [](const std::string& id) -> std::shared_ptr<QuestInstance> {
      if (id != "quest") return nullptr;
      auto instance = std::make_shared<QuestInstance>();
      instance->QuestNodeGraph = std::make_shared<QuestNodeGraphReference>(id);
      return instance;
    };
  }
};

bool UniqueIds(const engine::NodeGraph& graph) {
  std::unordered_set<std::string> ids;
  for (const auto& node : graph.Nodes()) {
    if (node && !ids.insert(node->Id).second) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture* f = new Fixture();
  f->engine.log().Clear();
  auto& registry = f->engine.dataAssets();
  std::shared_ptr<engine::DataAsset> asset;
  try {
    asset = registry.ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::DataAssetError&) {
    return 0;
  }
  auto graph = std::dynamic_pointer_cast<QuestControllerNodeGraph>(asset);
  if (!graph) return 0;
  const nlohmann::json first = registry.Write(*graph);
  // The comparison is between two written forms, not with the input text, whose layout may differ.
  // A graph with repeated ids skips it but still goes through the steps below.
  if (UniqueIds(*graph) && registry.Write(*registry.Read(first)) != first) std::abort();
  if (!graph->Initialize(f->services)) return 0;
  bool failing = false;
  graph->GetQuestIdToStart(&f->player, failing);
  // The same selection must also cope with having no player.
  graph->GetQuestIdToStart(nullptr, failing);
  graph->GetPossibleQuests();
  graph->ExportNodes();
  for (const auto& node : graph->Nodes()) {
    if (auto* since = dynamic_cast<RequiredTimeSinceStartQuestControllerNode*>(node.get()))
      since->GetTimeUntilReady(&f->player);
  }
  return 0;
}
