#pragma once

#include "engine/scene_object.h"

namespace varnhold {

class EnemyInfoView;
class NpcDialogView;
class NpcSimpleDialogView;

// The NPC popups as the common scene lays them out, each switched off until shown, and the services
// that open them for the NPC controllers.
class NpcPopupBuilders {
 public:
  static NpcSimpleDialogView& BuildNpcSimpleDialogView(engine::SceneObject& parent);
  static NpcDialogView& BuildNpcDialogView(engine::SceneObject& parent);
  // Without loot grid: the inventory's loot view is placed into it by whoever has one.
  static EnemyInfoView& BuildEnemyInfoView(engine::SceneObject& parent);
  // The invader remark and the enemy information services, on one object of the scene.
  static void AddServices(engine::Scene& scene);
};

}  // namespace varnhold
