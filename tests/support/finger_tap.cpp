#include "support/finger_tap.h"

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "support/sandbox_harness.h"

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

// Why nothing of the object is seen although it is active: a switched-off canvas or a canvas group faded to
// nothing at or above it; no miss when it is drawn.
TapReach Unseen(const engine::SceneObject& object) {
  for (const engine::SceneObject* o = &object; o; o = o->parent()) {
    for (const engine::Canvas* canvas : o->GetComponents<engine::Canvas>())
      if (!canvas->enabled())
        return {TapMiss::NotDrawn, " is not drawn (the canvas of " + ScenePath(*o) + " is switched off)"};
    for (const engine::CanvasGroup* group : o->GetComponents<engine::CanvasGroup>())
      if (group->enabled() && group->alpha <= 0)
        return {TapMiss::FadedOut, " is faded out (by " + ScenePath(*o) + ")"};
  }
  return {};
}

// A list's view shows only what lies inside its viewport; a row scrolled out of it is out of a finger's
// reach until the list is scrolled.
bool ScrolledAway(const engine::SceneObject& object, engine::Vector2 centre) {
  for (const engine::SceneObject* p = object.parent(); p; p = p->parent()) {
    for (const engine::ScrollRect* scroll : p->GetComponents<engine::ScrollRect>()) {
      if (!scroll->isActiveAndEnabled()) continue;
      const engine::RectTransform* view =
          scroll->viewport ? scroll->viewport : p->GetComponent<engine::RectTransform>();
      if (view && !engine::UiGeometry::RectangleContainsScreenPoint(*view, centre)) return true;
    }
  }
  return false;
}

// Where a tap meant for the object (and, when given, for that one control on it) ends.
TapReach Reach(const engine::Engine& e, const engine::SceneObject& control, const engine::Selectable* meant) {
  const std::string name = ScenePath(control);
  if (!control.activeInHierarchy()) return {TapMiss::NotShown, name + " is not shown"};
  if (TapReach unseen = Unseen(control); unseen.miss != TapMiss::None)
    return {unseen.miss, name + unseen.text};
  const auto* rect = control.GetComponent<engine::RectTransform>();
  if (!rect) return {TapMiss::NoRectangle, name + " has no rectangle"};
  const engine::Vector2 size = rect->size();
  if (size.x <= 0 || size.y <= 0) return {TapMiss::NoSize, name + " has a rectangle of no size"};
  const engine::Vector2 centre = engine::UiSystem::CenterOnScreen(*rect);
  const auto& ui = const_cast<engine::Engine&>(e).ui();
  const std::string at = " (at " + std::to_string(static_cast<int>(centre.x)) + ", " +
                         std::to_string(static_cast<int>(centre.y)) + ")";
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(ui.screenWidth) ||
      centre.y > static_cast<float>(ui.screenHeight))
    return {TapMiss::OffScreen, name + " has its centre off the screen" + at};
  if (ScrolledAway(control, centre))
    return {TapMiss::ScrolledAway, name + " is scrolled out of its list's view" + at};
  const engine::Graphic* hit = ui.Raycast(centre);
  if (!hit) return {TapMiss::Nothing, "nothing takes a tap at the centre of " + name + at};
  const engine::Selectable* receiver = ReceiverOf(*hit);
  if (!receiver)
    return {TapMiss::Panel,
            "the panel " + ScenePath(hit->object()) + " takes the tap meant for " + name + at};
  if (&receiver->object() != &control)
    return {TapMiss::OtherControl,
            "the control " + ScenePath(receiver->object()) + " takes the tap meant for " + name + at};
  if (meant && receiver != meant)
    return {TapMiss::OtherControl, "another control on " + name + " takes the tap meant for the one given"};
  if (!receiver->IsInteractable()) return {TapMiss::Ignored, name + " ignores taps (it is not interactable)"};
  return {};
}

std::string Fault(const engine::Engine& e, const engine::SceneObject& control,
                  const engine::Selectable* meant) {
  return Reach(e, control, meant).text;
}

const engine::Selectable* AsSelectable(const engine::Component& control) {
  return dynamic_cast<const engine::Selectable*>(&control);
}

::testing::AssertionResult Tap(engine::Engine& e, const engine::SceneObject& control,
                               const engine::Selectable* meant) {
  const std::string fault = Fault(e, control, meant);
  if (!fault.empty()) return ::testing::AssertionFailure() << fault;
  e.input().InjectMouseDown(engine::UiSystem::CenterOnScreen(*control.GetComponent<engine::RectTransform>()));
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TapOnceReachable(engine::Engine& e, const engine::SceneObject& control,
                                            const engine::Selectable* meant, double seconds, int taps = 1) {
  const engine::Ref<engine::SceneObject> object(const_cast<engine::SceneObject*>(&control));
  const std::string name = ScenePath(control);
  std::string fault;
  // A control sliding or growing into place is reachable at one frame and elsewhere at the next, where the
  // injected press lands: the finger waits until its centre stands still across two frames. The condition
  // may be asked more than once in one frame: the place is compared only with an earlier frame's, and a
  // second look in the same frame gives the first one's answer.
  bool seen = false;
  engine::Vector2 last{};
  long lastFrame = -1;
  bool lastStill = false;
  RunFramesUntil(
      e,
      [&] {
        if (!object) {
          fault = name + " was destroyed";
          return true;
        }
        fault = Fault(e, *object, meant);
        if (!fault.empty()) {
          seen = false;
          return false;
        }
        const engine::Vector2 at =
            engine::UiSystem::CenterOnScreen(*object->GetComponent<engine::RectTransform>());
        const long frame = e.time().frameCount;
        if (!seen || frame != lastFrame) {
          lastStill = seen && std::abs(at.x - last.x) < 0.5f && std::abs(at.y - last.y) < 0.5f;
          seen = true;
          last = at;
          lastFrame = frame;
        }
        if (!lastStill) fault = name + " is still moving";
        return lastStill;
      },
      seconds);
  if (!fault.empty()) return ::testing::AssertionFailure() << fault;
  for (int i = 0; i < taps; ++i) {
    ::testing::AssertionResult tapped = Tap(e, *object, meant);
    if (!tapped) return tapped;
  }
  e.Frame();
  return ::testing::AssertionSuccess();
}

}  // namespace

std::string ScenePath(const engine::SceneObject& object) {
  std::string path = object.name;
  for (const engine::SceneObject* o = object.parent(); o; o = o->parent()) path = o->name + "/" + path;
  return path;
}

engine::Selectable* ControlNamed(const engine::SceneObject& under, const std::string& name) {
  for (engine::Selectable* control : under.GetComponentsInChildren<engine::Selectable>(true))
    if (control->object().name == name) return control;
  return nullptr;
}

::testing::AssertionResult TapNamedWhenReachable(engine::Engine& e, const engine::SceneObject& under,
                                                 const std::string& name, double seconds) {
  const engine::Selectable* control = ControlNamed(under, name);
  if (!control)
    return ::testing::AssertionFailure() << "no control " << name << " under " << ScenePath(under);
  return TapWhenReachable(e, *control, seconds);
}

std::string WhatTakesTapAt(const engine::Engine& e, const engine::SceneObject& control) {
  return Fault(e, control, nullptr);
}

TapReach ReachOf(const engine::Engine& e, const engine::SceneObject& control) {
  return Reach(e, control, nullptr);
}

TapReach ReachOf(const engine::Engine& e, const engine::Component& control) {
  return Reach(e, control.object(), AsSelectable(control));
}

::testing::AssertionResult TapCentre(engine::Engine& e, const engine::SceneObject& control) {
  return Tap(e, control, nullptr);
}

::testing::AssertionResult TapCentre(engine::Engine& e, const engine::Component& control) {
  return Tap(e, control.object(), AsSelectable(control));
}

::testing::AssertionResult TapWhenReachable(engine::Engine& e, const engine::SceneObject& control,
                                            double seconds) {
  return TapOnceReachable(e, control, nullptr, seconds);
}

::testing::AssertionResult TapWhenReachable(engine::Engine& e, const engine::Component& control,
                                            double seconds) {
  return TapOnceReachable(e, control.object(), AsSelectable(control), seconds);
}

::testing::AssertionResult DoubleTapWhenReachable(engine::Engine& e, const engine::Component& control,
                                                  double seconds) {
  return TapOnceReachable(e, control.object(), AsSelectable(control), seconds, 2);
}

}  // namespace vhtest
