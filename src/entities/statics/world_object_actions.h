#pragma once

#include <string>
#include <vector>

#include "entities/input/iworld_object_actions.h"
#include "world/actions/action_type_action.h"

namespace varnhold {

// The actions a tapped world object (NPC, static object, other player) offers in the action row. The
// body template lists its entries, each an action type and the name of an operation of one of the body's
// components; they are bound when the body starts.
class WorldObjectActions : public IWorldObjectActions {
 public:
  struct ActionEntry {
    varnhold::ActionTypes ActionType = varnhold::ActionTypes::None;
    std::string Operation;
  };

  // Template data: the offered actions in order.
  std::vector<ActionEntry> Entries;
  // The bound actions, in template order.
  ActionTypeActions ActionTypes;

  void Start() override;

  const ActionTypeActions& Actions() const override { return ActionTypes; }
  void ShowActions() override;
  // Hides the row; the next tap is never a double tap.
  void CloseActions();
  // Exactly Attack then Info.
  bool IsValidEnemy() const;
  // The body is an enemy NPC.
  bool IsEnemy() const;
  void AssignEnemyActions() {}

  // Binds Entries to the operations of the body's components; an unknown name is logged and left out.
  // Runs once; later calls do nothing.
  void BindEntries();

 private:
  bool _bound = false;
};

}  // namespace varnhold
