/*
 * Lets a test define quests and chains in code: Install hands them to the two definition managers,
 * adding these to the active scene if there are none yet and building their tables on each call.
 * Quest tables are built with the services the caller gives or, without a LocalPlayerEntity, with
 * those the first quest's graph already has.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/definitions/npc.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/loaders/quest_groups.h"

namespace varnhold {

// The quest and chain loaders of a test's engine, filled from records built in the test.
struct QuestHelpersFixture {
  static QuestDefinitionManager& Install(engine::Engine& e,
                                         std::vector<std::shared_ptr<QuestInstance>> quests,
                                         std::vector<std::shared_ptr<QuestChain>> chains = {},
                                         QuestGraphServices services = {}) {
    if (!QuestDefinitionManager::Instance()) {
      engine::SceneObject& object = e.activeScene().CreateObject("QuestDefinitions");
      object.AddComponent<QuestDefinitionManager>();
      object.AddComponent<QuestChainDefinitionManager>();
    }
    auto& definitions = *QuestDefinitionManager::Instance();
    auto& chainManager = *QuestChainDefinitionManager::Instance();
    if (services.LocalPlayerEntity) definitions.GraphServices = [services] { return services; };
    BundleGroupData_QuestInstances group;
    group.Objects = std::move(quests);
    // Graphs initialised by the test keep their services unless others are given.
    if (!services.LocalPlayerEntity) {
      definitions.GraphServices = [&group]() {
        // An empty list has no graph to ask, so default services are used.
        auto graph = group.Objects.empty()
                         ? nullptr
                         : std::dynamic_pointer_cast<QuestNodeGraph>(group.Objects[0]->QuestNodeGraph);
        return graph ? graph->Services() : QuestGraphServices{};
      };
    }
    definitions.BuildTables(group);
    // The callback may refer to the local group, so it is removed once the tables are built; kept,
    // it would point at a dead object after the return.
    definitions.GraphServices = nullptr;
    BundleGroupData_QuestChains chainGroup;
    chainGroup.Objects = std::move(chains);
    chainManager.BuildTables(chainGroup);
    return definitions;
  }
};

}  // namespace varnhold
