#include "support/finger_tap.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace vhtest {
namespace {

// The control that the event system hands a press on this graphic: the nearest active, enabled selectable
// at or above it.
const engine::Selectable* ReceiverOf(const engine::Graphic& hit) {
  for (const engine::SceneObject* o = &hit.object(); o; o = o->parent()) {
    for (engine::Selectable* s : o->GetComponents<engine::Selectable>())
      if (s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

}  // namespace

std::string ScenePath(const engine::SceneObject& object) {
  std::string path = object.name;
  for (const engine::SceneObject* o = object.parent(); o; o = o->parent()) path = o->name + "/" + path;
  return path;
}

std::string WhatTakesTapAt(const engine::Engine& e, const engine::SceneObject& control) {
  const std::string name = ScenePath(control);
  if (!control.activeInHierarchy()) return name + " is not shown";
  const auto* rect = control.GetComponent<engine::RectTransform>();
  if (!rect) return name + " has no rectangle";
  const engine::Vector2 size = rect->size();
  if (size.x <= 0 || size.y <= 0) return name + " has a rectangle of no size";
  const engine::Vector2 centre = engine::UiSystem::CenterOnScreen(*rect);
  const auto& ui = const_cast<engine::Engine&>(e).ui();
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(ui.screenWidth) ||
      centre.y > static_cast<float>(ui.screenHeight))
    return name + " has its centre off the screen";
  const engine::Graphic* hit = ui.Raycast(centre);
  if (!hit) return "nothing takes a tap at the centre of " + name;
  const engine::Selectable* receiver = ReceiverOf(*hit);
  if (!receiver) return "the panel " + ScenePath(hit->object()) + " takes the tap meant for " + name;
  if (&receiver->object() != &control)
    return "the control " + ScenePath(receiver->object()) + " takes the tap meant for " + name;
  return "";
}

::testing::AssertionResult TapCentre(engine::Engine& e, const engine::SceneObject& control) {
  const std::string fault = WhatTakesTapAt(e, control);
  if (!fault.empty()) return ::testing::AssertionFailure() << fault;
  e.input().InjectMouseDown(engine::UiSystem::CenterOnScreen(*control.GetComponent<engine::RectTransform>()));
  return ::testing::AssertionSuccess();
}

}  // namespace vhtest
