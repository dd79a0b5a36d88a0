/*
 * Puts together the quest giver's body and registers it, along with the task giver's, under names
 * from which the asset system builds bodies on demand. The name plate decorator runs on each built
 * body after its builder, because the plate exists only then. The quest view is attached by a
 * separate call that takes a body and its plate.
 */
#include "quests/npcs/quest_giver_bodies.h"

#include "entities/npcs/npc_controller.h"
#include "entities/statics/static_entity_controller.h"
#include "quests/npcs/entity_quest_ui_view.h"
#include "quests/npcs/npc_quest_controller.h"
#include "quests/npcs/task_giver_body.h"

namespace varnhold {

namespace {

engine::SceneObject& BuildQuestGiver(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& body =
      BodyTemplates::MakeTownspersonBody(scene, parent, "QuestGiver", {{ActionTypes::TalkQuestNpc, "TalkNpc"}});
  body.AddComponent<NpcQuestController>();
  return body;
}

}  // namespace

void QuestGiverBodies::Register(engine::AssetSystem& assets, BodyTemplates::NamePlateDecorator decorateNamePlate) {
  using Builder = engine::SceneObject& (*)(engine::Scene&, engine::Transform*);
  const std::pair<const char*, Builder> bodies[] = {{QuestGiverBody, BuildQuestGiver},
                                                    {TaskGiverBody::Name, TaskGiverBody::Make}};
  for (const auto& body : bodies) {
    const char* name = body.first;
    const Builder build = body.second;  // a copy the lambda can capture (not a structured binding)
    if (!decorateNamePlate) {
      assets.RegisterPrefab(name, build);
      continue;
    }
    // Builder and decorator are captured by value, since the lambda is used after this function's
    // locals are gone. Only direct children named NamePlate are decorated.
    assets.RegisterPrefab(name, [build, decorateNamePlate](engine::Scene& scene,
                                                           engine::Transform* parent) -> engine::SceneObject& {
      engine::SceneObject& made = build(scene, parent);
      for (engine::SceneObject* child : made.children())
        if (child->name == "NamePlate") decorateNamePlate(made, *child);
      return made;
    });
  }
}

void QuestGiverBodies::AttachQuestView(engine::SceneObject& body, engine::SceneObject& plate) {
  if (!body.GetComponent<NpcController>() && !body.GetComponent<StaticEntityController>()) return;
  if (body.GetComponentInChildren<EntityQuestUiView>(true)) return;
  // A plate at a local height of 2.0 puts the view at 2.5.
  EntityQuestUiView::Build(body, plate.transform().localPosition().y + QuestViewAbovePlate);
}

}  // namespace varnhold
