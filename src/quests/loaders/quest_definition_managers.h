#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/definition_loader.h"
#include "core/definitions/npc.h"
#include "core/definitions/quest_controller_source.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "quests/controllergraph/quest_controller_nodes.h"
#include "quests/graph/quest_graph_services.h"

namespace varnhold {

class BundleGroupDataBase;
class QuestChain;
class QuestControllerNodeGraph;
class QuestNodeGraph;

// The quests by id. Their graphs are initialised as they load; what they name of the NPC and
// static-object tables is looked up again once those tables have loaded, since they load later.
class QuestDefinitionManager : public SceneSingleton<QuestDefinitionManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_QuestInstances.asset";

  engine::Routine Load();
  // None for an unknown id.
  std::shared_ptr<QuestInstance> GetQuestInstance(const std::string& questName) const;
  // Every loaded quest, in id order.
  const std::map<std::string, std::shared_ptr<QuestInstance>>& QuestInstances() const { return _quests; }

  void BuildTables(BundleGroupDataBase& group);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::QuestDefinitions); }

  // What the graphs are initialised with; unset, the client's managers (tests set their own).
  std::function<QuestGraphServices()> GraphServices;
  void OnDestroy() override { ReleaseHandle(); }

 private:
  engine::Routine ResolveWhenDefinitionsLoaded();
  std::map<std::string, std::shared_ptr<QuestInstance>> _quests;
};

// The quest chains by server id.
class QuestChainDefinitionManager : public SceneSingleton<QuestChainDefinitionManager>,
                                    public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_QuestChains.asset";

  engine::Routine Load();
  std::shared_ptr<QuestChain> GetQuestChain(std::int32_t serverId) const;
  // The first chain, by server id, that holds the quest; none when no chain does.
  std::shared_ptr<QuestChain> GetQuestChainContainingQuest(const std::string& questId) const;

  void BuildTables(BundleGroupDataBase& group);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::QuestChains); }
  void OnDestroy() override { ReleaseHandle(); }

 private:
  std::map<std::int32_t, std::shared_ptr<QuestChain>> _chains;
};

// The quest-controller graphs by Identifier, and those that give guide quests. The NPC definitions find
// their graphs through it.
class QuestControllerDefinitionManager : public SceneSingleton<QuestControllerDefinitionManager>,
                                         public DefinitionLoader,
                                         public IQuestControllerSource {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_QuestControllers.asset";

  engine::Routine Load();
  std::shared_ptr<QuestControllerNodeGraph> GetQuestController(const std::string& controllerId) const;
  std::shared_ptr<IQuestController> GetQuestControllerGraph(const std::string& controllerId) const override;
  // Every loaded graph, in id order.
  const std::map<std::string, std::shared_ptr<QuestControllerNodeGraph>>& QuestControllers() const {
    return _controllers;
  }
  std::vector<std::shared_ptr<QuestControllerNodeGraph>> GuideQuestControllers;

  void BuildTables(BundleGroupDataBase& group);
  // The graphs' clock and quests: the network manager's server clock and the quest definitions.
  static QuestControllerServices Services();
  // The graphs that can give a guide quest; needs the quests loaded.
  void AssignGuideQuestControllers();
  void Awake() override;
  void OnDestroy() override;

 private:
  std::map<std::string, std::shared_ptr<QuestControllerNodeGraph>> _controllers;
};

}  // namespace varnhold
