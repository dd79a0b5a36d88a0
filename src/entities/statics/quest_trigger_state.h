#pragma once

#include <string>

#include "engine/engine.h"

namespace varnhold {

// Whether a quest's trigger zone is to fire for the local player. The quests sit above the entities: their
// module implements this and registers it as a scene singleton; without it every quest trigger is inactive.
class IQuestTriggerState {
 public:
  virtual ~IQuestTriggerState() = default;

  static IQuestTriggerState* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IQuestTriggerState>();
  }

  // True while the local player holds the quest, has not completed it, and its current step (or the step
  // it leads to) waits for the trigger of that definition name.
  virtual bool IsQuestTriggerActive(const std::string& questId, const std::string& triggerName) const = 0;
};

}  // namespace varnhold
