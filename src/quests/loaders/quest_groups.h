#pragma once

#include "core/definitions/data_assets.h"
#include "core/definitions/npc.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/loaders/quest_chain.h"

namespace engine {
class DataAssetRegistry;
}

namespace varnhold {

// The data assets the three quest loaders read: every quest (its graph inline), every chain, every
// controller graph. An entry that cannot be read is left out and listed in ReadErrors.
class BundleGroupData_QuestInstances : public BundleGroupData<QuestInstance> {};
class BundleGroupData_QuestChains : public BundleGroupData<QuestChain> {};
class BundleGroupData_QuestControllers : public BundleGroupData<QuestControllerNodeGraph> {};

// Registers the three groups, the chain and the controller graph with its node kinds (under their class
// names); the quest graphs' own registration is needed beside it.
void RegisterQuestDefinitionAssets(engine::DataAssetRegistry& registry);

}  // namespace varnhold
