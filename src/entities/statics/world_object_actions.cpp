/*
 * Turns a body's template entries into bound actions and offers them in the action row.
 * BindEntries asks the body's components for each named operation and collects the results in
 * ActionTypes, which ShowActions hands to the row and IsValidEnemy inspects. ShowActions binds
 * first, so it also works before Start has run.
 */
#include "entities/statics/world_object_actions.h"

#include "entities/input/world_object_operations.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "shared/util/logger.h"
#include "world/actions/iworld_object_action_row.h"

namespace varnhold {

void WorldObjectActions::Start() { BindEntries(); }

void WorldObjectActions::BindEntries() {
  if (_bound) return;
  _bound = true;
  for (const ActionEntry& entry : Entries) {
    std::function<void()> operation;
    for (const auto& component : object().components()) {
      auto* operations = dynamic_cast<IWorldObjectOperations*>(component.get());
      // The assignment inside the condition keeps the first non-empty operation, so when two
      // components know the same name, the earlier one in component order wins.
      if (operations && (operation = operations->WorldObjectOperation(entry.Operation))) break;
    }
    if (!operation) {
      Logger::Instance().LogError("Action operation '" + entry.Operation + "' of " + object().name +
                                  " is not known; the action is left out");
      continue;
    }
    ActionTypeAction action;
    action.ActionType = entry.ActionType;
    *action.Action += engine::Delegate<void()>::Lambda(std::move(operation));
    ActionTypes.push_back(std::move(action));
  }
}

void WorldObjectActions::ShowActions() {
  BindEntries();
  UpdateShowTime();
  if (IWorldObjectActionRow* row = IWorldObjectActionRow::Instance()) row->Show(ActionTypes, &object());
}

void WorldObjectActions::CloseActions() {
  ResetShowTime();
  if (IWorldObjectActionRow* row = IWorldObjectActionRow::Instance()) row->Hide();
}

bool WorldObjectActions::IsValidEnemy() const {
  // An entry left out by BindEntries counts here: Attack and Info with an unknown Info operation
  // leave one action, so the result is false.
  return ActionTypes.size() == 2 && ActionTypes[0].ActionType == varnhold::ActionTypes::Attack &&
         ActionTypes[1].ActionType == varnhold::ActionTypes::Info;
}

bool WorldObjectActions::IsEnemy() const { return object().GetComponent<NpcEnemyController>() != nullptr; }

}  // namespace varnhold
