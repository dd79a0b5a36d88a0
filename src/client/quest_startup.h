#pragma once

namespace engine {
class Scene;
}

namespace varnhold {

class StartupServices;

// The quest data on the start-up road: the quest, quest-chain and quest-controller loaders, in the
// common scene, registered under their loading names.
class QuestStartup {
 public:
  static void AddToCommon(engine::Scene& scene, StartupServices& services);
};

}  // namespace varnhold
