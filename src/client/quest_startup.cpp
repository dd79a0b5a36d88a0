/*
 * Puts the quest components on one "QuestDefinitions" object in the common scene and hands the
 * start-up services a loader for those that hold definitions. Each loader reaches its manager
 * through a Ref to the component on that object, so the scene holds the managers and the services
 * hold the loaders. The trigger answer, quest tracking and the new player introduction live on the
 * same object but get no loader here.
 */
#include "client/quest_startup.h"

#include "client/startup_services.h"
#include "core/scenes/loading_progress.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "quests/highlights/quest_trigger_answer.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/loaders/quest_groups.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/new_player_introduction.h"
#include "quests/tracking/quest_manager.h"

namespace varnhold {

void QuestStartup::AddToCommon(engine::Scene& scene, StartupServices& services) {
  // The definition assets are made known to the engine before any manager or loader that deals
  // with them exists.
  RegisterQuestDefinitionAssets(scene.engine().dataAssets());
  engine::SceneObject& quests = scene.CreateObject("QuestDefinitions");
  auto& definitions = quests.AddComponent<QuestDefinitionManager>();
  auto& chains = quests.AddComponent<QuestChainDefinitionManager>();
  auto& controllers = quests.AddComponent<QuestControllerDefinitionManager>();
  // The trigger zones ask the quests whether they are to fire.
  quests.AddComponent<QuestTriggerAnswer>();
  // Tracking and the givers' day timer, and the quests' side of the first map entry.
  quests.AddComponent<QuestManager>();
  quests.AddComponent<NewPlayerIntroduction>();
  // The task definitions, also the static-object pool's answer for task spawners.
  auto& taskQuests = quests.AddComponent<TaskQuestManager>();
  // The loading name, the loader's type argument and the Ref must all name the same manager; a new
  // definition manager needs its component above and a registration like this one.
  services.Register(LoadingProgress::QuestDefinitions,
                    std::make_shared<WorldStartupLoader<QuestDefinitionManager>>(
                        engine::Ref<QuestDefinitionManager>(&definitions)));
  services.Register(LoadingProgress::QuestChains,
                    std::make_shared<WorldStartupLoader<QuestChainDefinitionManager>>(
                        engine::Ref<QuestChainDefinitionManager>(&chains)));
  services.Register(LoadingProgress::QuestControllers,
                    std::make_shared<WorldStartupLoader<QuestControllerDefinitionManager>>(
                        engine::Ref<QuestControllerDefinitionManager>(&controllers)));
  services.Register(LoadingProgress::TaskQuests, std::make_shared<WorldStartupLoader<TaskQuestManager>>(
                                                     engine::Ref<TaskQuestManager>(&taskQuests)));
}

}  // namespace varnhold
