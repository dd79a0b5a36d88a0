#pragma once

namespace engine {
class DataAssetRegistry;
}

namespace varnhold {

// Registers the quest graph ("QuestNodeGraph") and every quest node kind with the data-asset registry,
// each under its class name. Node fields are stored by their names; definitions by server id.
void RegisterQuestGraphAssets(engine::DataAssetRegistry& registry);

}  // namespace varnhold
