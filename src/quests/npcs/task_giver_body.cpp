/*
 * Makes a townsperson body whose OpenTaskQuests action names the operation that
 * NpcTaskQuestController answers to, then adds that controller; the name must be the same in both.
 */
#include "quests/npcs/task_giver_body.h"

#include "quests/npcs/npc_task_quest_controller.h"
#include "shared/text/attributes.h"

namespace varnhold {

engine::SceneObject& TaskGiverBody::Make(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = BodyTemplates::MakeTownspersonBody(
      scene, parent, "TaskGiver", {{ActionTypes::OpenTaskQuests, "OpenTaskQuestInventory"}});
  body.AddComponent<NpcTaskQuestController>();
  return body;
}

}  // namespace varnhold
