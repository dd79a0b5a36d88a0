/*
 * Registers itself as the engine's IQuestTriggerState and passes the questions on to QuestHelpers.
 */
#include "quests/highlights/quest_trigger_answer.h"

#include "quests/highlights/quest_helpers.h"

namespace varnhold {

void QuestTriggerAnswer::Awake() {
  engine().singletons().Set(typeid(IQuestTriggerState), engine::Ref<engine::Component>(this));
}

void QuestTriggerAnswer::OnDestroy() {
  // Clears the slot only while it still holds this component, so a successor's registration
  // survives.
  if (engine().singletons().Get(typeid(IQuestTriggerState)).get() == this)
    engine().singletons().Set(typeid(IQuestTriggerState), {});
}

bool QuestTriggerAnswer::IsQuestTriggerActive(const std::string& questId, const std::string& triggerName) const {
  return QuestHelpers::IsQuestTriggerActive(questId, triggerName);
}

}  // namespace varnhold
