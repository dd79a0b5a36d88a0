#pragma once

#include <string>

#include "engine/scene_object.h"
#include "entities/statics/quest_trigger_state.h"

namespace varnhold {

// Tells the entities' trigger zones whether the local player's quest waits for them, from the loaded quest
// graphs and the player's quest progress.
class QuestTriggerAnswer : public engine::Component, public IQuestTriggerState {
 public:
  void Awake() override;
  void OnDestroy() override;

  bool IsQuestTriggerActive(const std::string& questId, const std::string& triggerName) const override;
};

}  // namespace varnhold
