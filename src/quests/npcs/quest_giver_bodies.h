#pragma once

#include "entities/body_templates.h"

namespace varnhold {

// The body templates of the quests module: the quest giver, whose talk control names "TalkNpc", and the
// task giver (TaskGiverBody); and the
// over-head quest view the client puts on every NPC and static body, which the entities cannot name.
struct QuestGiverBodies {
  static constexpr const char* QuestGiverBody = "QuestGiverBody";
  // Above the name plate.
  static constexpr float QuestViewAbovePlate = 0.5f;

  // Registers the bodies (idempotent); with a decorator, each body's name plate gets it.
  static void Register(engine::AssetSystem& assets, BodyTemplates::NamePlateDecorator decorateNamePlate = {});
  // Puts the quest view on an NPC or static body above its name plate (nothing for other bodies, or a
  // body that has one).
  static void AttachQuestView(engine::SceneObject& body, engine::SceneObject& plate);
};

}  // namespace varnhold
