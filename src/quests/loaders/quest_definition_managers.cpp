/*
 * Turns the loaded asset groups of quests, quest chains and quest controllers into lookup tables.
 * Each Load hands its asset to BuildTables, which drops null and repeated entries, keeps the first
 * of two entries with the same key, fills a local table and moves that into the member at the end.
 * Quest and controller graphs must also initialise to be kept. Quest graphs may load before the
 * tables they refer to, so a routine resolves those references later, while controllers reach the
 * quests through lookups made at call time.
 */
#include "quests/loaders/quest_definition_managers.h"

#include <exception>
#include <unordered_set>

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/loaders/quest_groups.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

void LogLoaderError(const std::string& message) { Logger::Instance().LogError(message, true, false); }

template <class Group>
Group* LoaderGroupOf(BundleGroupDataBase& base, const char* address) {
  // The address serves only the message. On null, BuildTables returns before touching its table,
  // so the previous contents stay.
  auto* group = dynamic_cast<Group*>(&base);
  if (!group) LogLoaderError(std::string(address) + ": not the expected group");
  return group;
}

// The NPC and static-object tables load after the quests: until they have, quest graphs leave what they
// name of them unresolved, quietly, and look it up once they are in.
bool DefinitionsPending() {
  // A manager that does not exist counts as nothing to wait for; otherwise
  // ResolveWhenDefinitionsLoaded would wait for as long as the manager is absent.
  auto* npcs = NpcDefinitionManager::Instance();
  auto* objects = StaticObjectDefinitionManager::Instance();
  return (npcs && !npcs->IsLoaded()) || (objects && !objects->IsLoaded());
}

QuestGraphServices GraphServicesNow() {
  // Starts from the full set and takes out the lookups whose table is not in yet. Here an absent
  // manager is treated like an unloaded one, unlike in DefinitionsPending.
  QuestGraphServices services = QuestGraphServices::FromManagers();
  auto* npcs = NpcDefinitionManager::Instance();
  if (!npcs || !npcs->IsLoaded()) {
    services.Npc = nullptr;
    services.EnemyNpc = nullptr;
  }
  auto* objects = StaticObjectDefinitionManager::Instance();
  if (!objects || !objects->IsLoaded()) services.StaticObject = nullptr;
  return services;
}

}  // namespace

QuestControllerServices QuestControllerDefinitionManager::Services() {
  QuestControllerServices s;
  s.ServerUtcNow = [] { return INetworkManager::ServerUtcNowOrDevice(); };
  // The quest manager is fetched on each call and not captured, so a controller may be initialised
  // with these services before the quest manager exists; until then the lookup gives null.
  s.GetQuestInstance = [](const std::string& questId) -> std::shared_ptr<QuestInstance> {
    QuestDefinitionManager* quests = QuestDefinitionManager::Instance();
    return quests ? quests->GetQuestInstance(questId) : nullptr;
  };
  return s;
}

// ---- quests -----------------------------------------------------------------------------------------

engine::Routine QuestDefinitionManager::Load() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Quests";
  spec.EndInfo = "Finished Loading Quests";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void QuestDefinitionManager::BuildTables(BundleGroupDataBase& base) {
  auto* group = LoaderGroupOf<BundleGroupData_QuestInstances>(base, DataAssetPath);
  if (!group) return;
  std::map<std::string, std::shared_ptr<QuestInstance>> quests;
  std::unordered_set<const QuestInstance*> seen;
  for (const auto& instance : group->Objects) {
    // An instance listed twice is skipped silently by its address; only a different instance with
    // the same id reaches the message below. An instance without a graph has no id to be filed
    // under.
    if (!instance || !instance->QuestNodeGraph || !seen.insert(instance.get()).second) continue;
    const std::string& id = instance->QuestNodeGraph->Id();
    if (!quests.emplace(id, instance).second)
      LogLoaderError(std::string(DataAssetPath) + ": a second quest instance with the id '" + id +
                     "' is left out");
  }
  // A GraphServices function that has been set replaces the managers entirely, and then no later
  // resolve is started either.
  const QuestGraphServices services = GraphServices ? GraphServices() : GraphServicesNow();
  // Runs after the ids are settled, so a duplicate that was left out is never initialised. It also
  // means that if the kept instance fails here, the id ends up with no quest at all.
  for (auto it = quests.begin(); it != quests.end();) {
    auto graph = std::dynamic_pointer_cast<QuestNodeGraph>(it->second->QuestNodeGraph);
    if (!graph || !graph->Initialize(services)) {
      LogLoaderError(std::string(DataAssetPath) + ": quest '" + it->first +
                     "' cannot be initialised and is left out");
      // erase returns the following entry; advancing the erased iterator instead would be
      // undefined.
      it = quests.erase(it);
    } else {
      ++it;
    }
  }
  _quests = std::move(quests);
  // Comes after the last use of group->Objects. The table shares ownership of the instances, so
  // those that were kept outlive the group's list.
  group->DropObjects();
  Progress = 1.0f;
  // Graphs initialised while a table was still missing need the second pass; with both tables in,
  // they were resolved by Initialize with the full services.
  if (!GraphServices && DefinitionsPending()) StartRoutine(ResolveWhenDefinitionsLoaded());
}

engine::Routine QuestDefinitionManager::ResolveWhenDefinitionsLoaded() {
  auto loaded = engine::WaitUntil{[] { return !DefinitionsPending(); }};
  co_yield loaded;
  // Fetched after the wait, since services taken before it could lack the late tables. The graphs
  // are only resolved here, not initialised a second time.
  const QuestGraphServices services = QuestGraphServices::FromManagers();
  for (const auto& [id, instance] : _quests) {
    if (auto graph = std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph))
      graph->ResolveDefinitions(services);
  }
}

std::shared_ptr<QuestInstance> QuestDefinitionManager::GetQuestInstance(const std::string& questName) const {
  auto it = _quests.find(questName);
  return it == _quests.end() ? nullptr : it->second;
}

// ---- chains -----------------------------------------------------------------------------------------

engine::Routine QuestChainDefinitionManager::Load() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Quest Chains";
  spec.StartInfo = "Loading Quest Chains";
  spec.EndInfo = "Finished Loading Quest Chains";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void QuestChainDefinitionManager::BuildTables(BundleGroupDataBase& base) {
  auto* group = LoaderGroupOf<BundleGroupData_QuestChains>(base, DataAssetPath);
  if (!group) return;
  std::map<std::int32_t, std::shared_ptr<QuestChain>> chains;
  std::unordered_set<const QuestChain*> seen;
  for (const auto& chain : group->Objects) {
    // As with the quests, the same chain listed twice passes silently, while another chain with an
    // id already taken is reported.
    if (!chain || !seen.insert(chain.get()).second) continue;
    if (!chains.emplace(chain->ServerId(), chain).second) {
      LogLoaderError(std::string(DataAssetPath) + ": a second quest chain with the server id " +
                     std::to_string(chain->ServerId()) + " ('" + chain->Name + "') is left out");
    }
  }
  _chains = std::move(chains);
  group->DropObjects();
  Progress = 1.0f;
}

std::shared_ptr<QuestChain> QuestChainDefinitionManager::GetQuestChain(std::int32_t serverId) const {
  auto it = _chains.find(serverId);
  return it == _chains.end() ? nullptr : it->second;
}

std::shared_ptr<QuestChain> QuestChainDefinitionManager::GetQuestChainContainingQuest(
    const std::string& questId) const {
  // Searches each chain's list in turn. With a quest in chains 3 and 7 the answer is chain 3,
  // because the map is ordered by id.
  for (const auto& [id, chain] : _chains) {
    if (chain->HasQuest(questId)) return chain;
  }
  return nullptr;
}

// ---- controllers ------------------------------------------------------------------------------------

void QuestControllerDefinitionManager::Awake() {
  AwakeAsLoader(*this, LoadingProgress::QuestControllers);
  // Only the instance that holds the singleton offers itself as the controller source, so a
  // surplus one does not take over the slot.
  if (Instance() == this)
    engine().singletons().Set(typeid(IQuestControllerSource), engine::Ref<engine::Component>(this));
}

void QuestControllerDefinitionManager::OnDestroy() {
  ReleaseHandle();
  // The slot is emptied only if this manager still fills it, which leaves another source's
  // registration in place.
  if (engine().singletons().Get(typeid(IQuestControllerSource)).get() == this)
    engine().singletons().Set(typeid(IQuestControllerSource), {});
}

engine::Routine QuestControllerDefinitionManager::Load() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Quest Controllers";
  spec.StartInfo = "Loading Quest Controllers";
  spec.EndInfo = "Finished Loading Quest Controllers";
  // The second callback picks the guide controllers out of _controllers, so it depends on
  // BuildTables having filled that table.
  auto nested = RunLoad(
      engine::Ref<engine::Object>(this), spec,
      [this](engine::DataAsset& asset) {
        if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
      },
      [this] { AssignGuideQuestControllers(); });
  co_yield nested;
}

void QuestControllerDefinitionManager::BuildTables(BundleGroupDataBase& base) {
  auto* group = LoaderGroupOf<BundleGroupData_QuestControllers>(base, DataAssetPath);
  if (!group) return;
  std::map<std::string, std::shared_ptr<QuestControllerNodeGraph>> controllers;
  std::unordered_set<const QuestControllerNodeGraph*> seen;
  for (const auto& graph : group->Objects) {
    // A graph with server id 0 is left out without a message, as are null entries and repeats of
    // the same graph.
    if (!graph || graph->ServerData().ServerId == 0 || !seen.insert(graph.get()).second) continue;
    if (!controllers.emplace(graph->Identifier(), graph).second) {
      LogLoaderError(std::string(DataAssetPath) + ": a second quest controller with the id '" +
                     graph->Identifier() + "' is left out");
    }
  }
  for (auto it = controllers.begin(); it != controllers.end();) {
    // A graph that fails to initialise is removed before the table is published, so
    // GetQuestController cannot return it.
    if (!it->second->Initialize(Services())) {
      LogLoaderError(std::string(DataAssetPath) + ": quest controller '" + it->first +
                     "' cannot be initialised and is left out");
      it = controllers.erase(it);
    } else {
      ++it;
    }
  }
  _controllers = std::move(controllers);
  group->DropObjects();
  Progress = 1.0f;
}

void QuestControllerDefinitionManager::AssignGuideQuestControllers() {
  // Collected in a local list and assigned at the end, so calling this again replaces the earlier
  // result instead of adding to it.
  std::vector<std::shared_ptr<QuestControllerNodeGraph>> guides;
  for (const auto& [id, graph] : _controllers) {
    for (const auto& quest : graph->GetPossibleQuests()) {
      if (quest && quest->QuestType == QuestType::Guide) {
        guides.push_back(graph);
        // One guide quest is enough; without the break a graph with two of them would be listed
        // twice.
        break;
      }
    }
  }
  GuideQuestControllers = std::move(guides);
}

std::shared_ptr<QuestControllerNodeGraph> QuestControllerDefinitionManager::GetQuestController(
    const std::string& controllerId) const {
  auto it = _controllers.find(controllerId);
  return it == _controllers.end() ? nullptr : it->second;
}

std::shared_ptr<IQuestController> QuestControllerDefinitionManager::GetQuestControllerGraph(
    const std::string& controllerId) const {
  return GetQuestController(controllerId);
}

}  // namespace varnhold
