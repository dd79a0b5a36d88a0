#include "quests/npcs/task_giver_body.h"

#include "engine/engine.h"
#include "entities/statics/world_object_actions.h"
#include "quests/npcs/npc_task_quest_controller.h"
#include "shared/text/attributes.h"

namespace varnhold {

engine::SceneObject& TaskGiverBody::Make(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body = BodyTemplates::MakeTownsperson(scene, parent, "TaskGiver");
  body.AddComponent<NpcTaskQuestController>();
  body.AddComponent<WorldObjectActions>().Entries = {{ActionTypes::OpenTaskQuests, "OpenTaskQuestInventory"}};
  if (const int layer = body.scene().engine().render().LayerNameToNumber(BodyTemplates::WorldObjectLayer);
      layer >= 0)
    body.layer = layer;
  return body;
}

void TaskGiverBody::Register(engine::AssetSystem& assets, BodyTemplates::NamePlateDecorator decorateNamePlate) {
  assets.RegisterPrefab(Name,
                        [decorateNamePlate](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                          engine::SceneObject& body = Make(scene, parent);
                          if (decorateNamePlate) {
                            for (engine::SceneObject* child : body.children()) {
                              if (child->name == "NamePlate") decorateNamePlate(body, *child);
                            }
                          }
                          return body;
                        });
}

}  // namespace varnhold
