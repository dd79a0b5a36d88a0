/*
 * Fills the name and icons at the head of a worker dialog from the two ids in a task, looking the
 * definitions up afresh on each call. A recipe id of zero or less takes the hired-work path, a
 * positive one the craft path. A definition that can't be found leaves its field empty and doesn't
 * stop the rest.
 */
#include "inventory/workers/worker_job_header.h"

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "shared/text/attributes.h"

namespace varnhold {

WorkerJobHeader WorkerJobHeader::Of(const PlayerTask& task, bool largeIcons) {
  WorkerJobHeader header;
  auto* statics = StaticObjectDefinitionManager::Instance();
  auto object = statics ? statics->GetStaticObjectDefinition(task.WorkStaticObjectId) : nullptr;
  if (task.RecipeItemId <= 0) {
    if (object) header.Name = object->StaticObjectData().Name;
    if (auto* workable = dynamic_cast<const IWorkableStaticObject*>(object.get()))
      header.Icon = largeIcons ? workable->LargeWorkIcon() : workable->WorkIcon();
    return header;
  }
  // Set before the lookups, so a craft whose recipe can't be resolved still reports a recipe slot,
  // with Name and RecipeIcon left empty.
  header.ShowsRecipe = true;
  if (auto* station = dynamic_cast<const RecipeStaticObject*>(object.get())) {
    header.Icon = largeIcons ? station->LargeIcon.Icon() : station->Icon.Icon();
  } else if (NpcDefinitionManager* npcs = NpcDefinitionManager::Instance()) {
    // The same id is tried as an NPC id when it doesn't lead to a recipe station.
    if (auto npc = npcs->GetNpcDefinition(task.WorkStaticObjectId)) header.Icon = npc->Icon.Icon();
  }
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (auto recipe = std::dynamic_pointer_cast<RecipeItem>(items ? items->GetItem(task.RecipeItemId) : nullptr)) {
    header.Name = Attributes::GetDescription(recipe->Requirement().SkillType);
    header.RecipeIcon = recipe->Icon();
  }
  return header;
}

}  // namespace varnhold
