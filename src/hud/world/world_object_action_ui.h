#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "hud/world/world_object_action_button_ui.h"
#include "world/actions/iworld_object_action_row.h"

namespace varnhold {

// The row of context buttons for the tapped world object: one button per offered action, placed in the
// slots by priority.
class WorldObjectActionUI : public engine::Component, public IWorldObjectActionRow {
 public:
  // Slot objects in order; each slot's parent carries the button a player taps.
  std::vector<engine::Ref<engine::SceneObject>> ActionParents;
  std::vector<engine::Ref<WorldObjectActionButtonUI>> ButtonActions;
  std::string ShowAudioEvent = "ui_action_button_appear";
  // The object whose actions are (or were last) shown.
  engine::Ref<engine::SceneObject> Target;

  void Start() override;
  void OnDestroy() override;

  void Show(const ActionTypeActions& actions, engine::SceneObject* target) override;
  void Hide() override;
  void InvokeHighestPriorityAction(const ActionTypeActions& actions) override;

  bool IsShowing() const { return !_actions.empty(); }

 private:
  struct Listening {
    engine::Ref<engine::Button> button;
    engine::Event<>::Handler handler;
  };

  WorldObjectActionButtonUI* ButtonFor(ActionTypes type) const;

  std::unordered_map<ActionTypes, std::shared_ptr<engine::Event<>>> _actions;
  // Every listener the row put on a slot button, so that hiding takes off exactly those.
  std::vector<Listening> _listening;
  bool _registered = false;
};

}  // namespace varnhold
