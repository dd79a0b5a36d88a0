/*
 * Turns a content pack's quests, chains and quest controllers into plain export records. The
 * static objects are read first, because each quest graph is initialised with services that look
 * them up. Quests come next, and the instances exported there are the ones the controller graphs
 * can find by id afterwards. One parsed catalog and one registry serve all four reads. A missing
 * or damaged asset travels as an exception, while a graph that does not initialise or export is
 * skipped and the rest go on.
 */
#include "quests/loaders/quest_pack_export.h"

#include <map>
#include <stdexcept>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "engine/bundle_check.h"
#include "engine/bundle_file.h"
#include "engine/content_pack.h"
#include "engine/data_asset.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/loaders/quest_chain.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/loaders/quest_groups.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// Goes from the address to its catalog entry, from there to the bundle, and reads the "asset" part
// of the body as T. Each step that finds nothing throws std::runtime_error. Nothing is cached
// here: a second call opens the bundle file again.
template <class T>
std::shared_ptr<T> ReadPackAsset(const std::filesystem::path& pack, const engine::Catalog& catalog,
                                 engine::DataAssetRegistry& registry, const std::string& address) {
  const engine::CatalogEntry* entry = catalog.Find(address);
  const engine::CatalogBundle* bundle = entry ? catalog.FindBundle(entry->bundle) : nullptr;
  // An address the catalog lacks and an entry whose bundle it lacks both end here.
  if (!bundle) throw std::runtime_error("the content pack has no " + address);
  std::string error;
  auto file = engine::ReadCheckedBundle(pack / bundle->file, *bundle, error);
  if (!file) throw std::runtime_error("the content pack's bundle '" + bundle->name + "' is damaged: " + error);
  const engine::BundleAsset* asset = file->Find(address);
  if (!asset || !asset->body.contains("asset"))
    throw std::runtime_error("the content pack's bundle holds no " + address);
  return registry.ReadAs<T>(asset->body["asset"]);
}

template <class T>
std::shared_ptr<T> ExportDefinition(std::int32_t id) {
  auto definition = std::make_shared<T>();
  definition->ServerData().ServerId = id;
  return definition;
}

// The export names definitions by id alone: stand-ins carry the ids. Static objects are the pack's own,
// since nodes tell their kinds apart (a trigger, a spawner); an id the pack lacks gets a trigger stand-in,
// which serves a node that asks for any static object or for a trigger.
QuestGraphServices ExportServices(const std::map<std::int32_t, std::shared_ptr<StaticObject>>& staticObjects) {
  QuestGraphServices services;
  services.Item = [](std::int32_t id) -> std::shared_ptr<Item> { return ExportDefinition<Item>(id); };
  // The map is held by reference, so these services must not be called once the caller's map is
  // gone.
  services.StaticObject = [&staticObjects](std::int32_t id) -> std::shared_ptr<StaticObject> {
    auto found = staticObjects.find(id);
    // With only id 40 in the map, 40 gives the pack's own object and 41 a new trigger carrying 41.
    // Asking for 41 twice gives two separate objects.
    return found != staticObjects.end() ? found->second : ExportDefinition<TriggerStaticObject>(id);
  };
  services.EnemyNpc = [](std::int32_t id) -> std::shared_ptr<EnemyNpc> { return ExportDefinition<EnemyNpc>(id); };
  services.Npc = [](std::int32_t id) -> std::shared_ptr<Npc> { return ExportDefinition<EnemyNpc>(id); };
  // There is no player during an export, so graph code run with these services has to cope with
  // null.
  services.LocalPlayerEntity = []() -> PlayerEntity* { return nullptr; };
  return services;
}

}  // namespace

std::shared_ptr<const QuestPackExport> ExportQuestPack(const std::filesystem::path& pack) {
  std::string error;
  auto text = engine::ReadFileText(pack / "catalog.json", error);
  // When the read fails, parsing is skipped and error keeps the read's message, so the single
  // throw below reports either failure.
  auto catalog = text ? engine::Catalog::Parse(*text, error) : std::nullopt;
  if (!catalog) throw std::runtime_error("cannot read the content pack's catalog: " + error);
  engine::DataAssetRegistry registry;
  RegisterQuestGraphAssets(registry);
  RegisterQuestDefinitionAssets(registry);
  RegisterDefinitionAssets(registry);

  // A pack whose static objects cannot be read is the client's to report when it loads them. The graphs
  // tell spawners and triggers apart by them, so no server copy is made from such a pack: it would be
  // wrong wherever a stand-in took the place of a spawner.
  std::map<std::int32_t, std::shared_ptr<StaticObject>> staticObjects;
  try {
    auto statics = ReadPackAsset<BundleGroupData_StaticObjects>(pack, *catalog, registry,
                                                                StaticObjectDefinitionManager::DataAssetPath);
    for (const auto& object : statics->Objects)
      if (object) staticObjects.emplace(object->ServerData().ServerId, object);
  } catch (const std::exception&) {
    // The result is non-null but empty, which a caller cannot tell from a pack without quests.
    return std::make_shared<QuestPackExport>();
  }

  auto result = std::make_shared<QuestPackExport>();
  auto quests = ReadPackAsset<BundleGroupData_QuestInstances>(pack, *catalog, registry,
                                                              QuestDefinitionManager::DataAssetPath);
  std::map<std::string, std::shared_ptr<QuestInstance>> instances;
  for (const auto& instance : quests->Objects) {
    auto graph = instance ? std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph) : nullptr;
    if (!graph) continue;
    // The services are built anew for each graph, but all of them look into the same static object
    // map.
    if (!graph->Initialize(ExportServices(staticObjects))) continue;
    auto nodes = graph->ExportNodes();
    if (!nodes || !graph->RootNode()) continue;
    QuestGraphExport quest;
    quest.QuestId = graph->Id();
    quest.QuestType = instance->QuestType;
    quest.IsRepeatable = graph->IsRepeatable;
    quest.Root = graph->RootNode()->InstanceGuid();
    quest.Nodes = std::move(*nodes);
    // The instance is kept with its graph already initialised, for the controllers' lookups below.
    // If two quests share an id, the later one replaces the earlier in both maps.
    instances[quest.QuestId] = instance;
    // std::move is only a cast here: the key is looked up before the assignment empties the
    // record.
    result->Quests[quest.QuestId] = std::move(quest);
  }
  auto chains = ReadPackAsset<BundleGroupData_QuestChains>(pack, *catalog, registry,
                                                           QuestChainDefinitionManager::DataAssetPath);
  for (const auto& chain : chains->Objects) {
    if (!chain) continue;
    // The quest list is passed on as it stands, so a chain can name a quest that was skipped
    // above.
    result->Chains.push_back({chain->ServerId(), chain->Name, chain->QuestList});
  }
  auto controllers = ReadPackAsset<BundleGroupData_QuestControllers>(
      pack, *catalog, registry, QuestControllerDefinitionManager::DataAssetPath);
  QuestControllerServices services;
  services.GetQuestInstance = [&instances](const std::string& id) -> std::shared_ptr<QuestInstance> {
    auto found = instances.find(id);
    // A quest skipped above is unknown here too, and the controller graph gets null for it.
    return found == instances.end() ? nullptr : found->second;
  };
  for (const auto& graph : controllers->Objects) {
    if (!graph || !graph->Initialize(services) || !graph->RootNode()) continue;
    auto nodes = graph->ExportNodes();
    if (!nodes) continue;
    QuestControllerExport controller;
    controller.Identifier = graph->Identifier();
    controller.GivesDailyQuests = graph->GivesDailyQuests;
    // A root instance that does not parse as a Guid becomes a default Guid, and the controller is
    // still exported.
    controller.Root = Guid::TryParse(graph->RootNode()->Instance()).value_or(Guid());
    controller.Nodes = std::move(*nodes);
    result->Controllers[controller.Identifier] = std::move(controller);
  }
  return result;
}

}  // namespace varnhold
