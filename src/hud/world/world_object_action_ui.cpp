/*
 * Shows the actions offered for a world object as buttons in a fixed set of slots, or invokes one
 * of them directly without showing the row. Show first clears the previous row through Hide, then
 * moves the matching buttons into the slots and puts listeners on the slots' own clickable
 * parents. Hide reverses this from the recorded listeners and brings the buttons back under the
 * row.
 */
#include "hud/world/world_object_action_ui.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "hud/world/world_ui_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

void WorldObjectActionUI::Start() {
  if (auto* manager = WorldUIManager::Instance()) manager->WorldObjectActionUI = this;
  // The first row to start holds the singleton; a later one leaves it alone, and _registered keeps
  // it from clearing an entry it never made.
  if (!engine().singletons().Get(typeid(IWorldObjectActionRow))) {
    engine().singletons().Set(typeid(IWorldObjectActionRow), engine::Ref<engine::Component>(this));
    _registered = true;
  }
  for (const auto& button : ButtonActions) {
    if (button) button->object().SetActive(false);
  }
}

void WorldObjectActionUI::OnDestroy() {
  // The entry may have been replaced since, so it is cleared only while it still points here.
  if (_registered && engine().singletons().Get(typeid(IWorldObjectActionRow)).get() == this)
    engine().singletons().Set(typeid(IWorldObjectActionRow), {});
}

WorldObjectActionButtonUI* WorldObjectActionUI::ButtonFor(ActionTypes type) const {
  for (const auto& button : ButtonActions) {
    if (button && button->ActionType == type) return button.get();
  }
  return nullptr;
}

void WorldObjectActionUI::Show(const ActionTypeActions& actions, engine::SceneObject* target) {
  Hide();
  Target = target;
  // emplace keeps the first action when a type is offered twice.
  for (const auto& offered : actions) _actions.emplace(offered.ActionType, offered.Action);

  std::vector<WorldObjectActionButtonUI*> candidates;
  for (const auto& button : ButtonActions) {
    if (button && _actions.count(button->ActionType)) candidates.push_back(button.get());
  }
  // Stable, so equal priorities keep their order in ButtonActions: A, B and C with priorities 2, 1
  // and 1 are placed as B, C, A.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto* a, const auto* b) { return a->Priority < b->Priority; });

  std::size_t slot = 0;
  int placed = 0;
  for (WorldObjectActionButtonUI* button : candidates) {
    if (slot >= ActionParents.size()) break;
    // Skipped before the slot is counted, so an invalid attack target leaves no gap and the next
    // button takes that place.
    if (button->ActionType == ActionTypes::PvpAttack && !IPvpTargetRule::IsValidTarget(target)) continue;
    engine::SceneObject* slotObject = ActionParents[slot].get();
    ++slot;
    if (!slotObject) continue;

    engine::SceneObject* holder = slotObject->parent();
    engine::Button* clickable = holder ? holder->GetComponent<engine::Button>() : nullptr;
    if (clickable) {
      // Held weakly: the listener does not prolong the action's life, and a tap after its release
      // does nothing.
      std::weak_ptr<engine::Event<>> action = _actions[button->ActionType];
      auto raise = engine::Event<>::Handler::Lambda([action] {
        if (auto a = action.lock()) a->Invoke();
      });
      clickable->onClick.AddListener(raise);
      _listening.push_back({clickable, raise});
      if (IButtonTapListener* helper = button->HelperTapListener()) {
        auto tap = engine::Event<>::Handler::Lambda([helper] { helper->OnClick(); });
        clickable->onClick.AddListener(tap);
        _listening.push_back({clickable, tap});
      }
    }
    engine::SceneObject& buttonObject = button->object();
    buttonObject.SetParent(slotObject, false);
    buttonObject.SetActive(true);
    engine::RectOf(buttonObject).SetAnchors({0, 0}, {1, 1});
    button->StartRoutine(button->Restart());
    ++placed;
  }
  if (placed > 0) UiHooks::PlaySound(ShowAudioEvent);
}

void WorldObjectActionUI::Hide() {
  // Show fills _actions before it places anything, so an empty map means there is nothing to take
  // down.
  if (_actions.empty()) return;
  for (auto& listening : _listening) {
    if (listening.button) listening.button->onClick.RemoveListener(listening.handler);
  }
  _listening.clear();
  for (const auto& button : ButtonActions) {
    if (!button || !button->object().activeInHierarchy()) continue;
    button->object().SetParent(&object(), false);
    button->object().SetActive(false);
  }
  _actions.clear();
}

void WorldObjectActionUI::InvokeHighestPriorityAction(const ActionTypeActions& actions) {
  if (actions.empty()) return;
  const ActionTypeAction* chosen = nullptr;
  std::int32_t best = 0;
  for (const auto& offered : actions) {
    const WorldObjectActionButtonUI* button = ButtonFor(offered.ActionType);
    if (!button) continue;
    // On equal priorities the action offered later wins.
    if (!chosen || button->Priority <= best) {
      chosen = &offered;
      best = button->Priority;
    }
  }
  // When no offered type has a button here, the first action offered is taken.
  if (!chosen) chosen = &actions.front();
  if (chosen->Action) chosen->Action->Invoke();
}

}  // namespace varnhold
