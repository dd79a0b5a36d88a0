#include "client/hud_shell.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/tween_animation.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/markers/marker_framework.h"
#include "engine/ui/widgets.h"
#include "hud/areas/hud_display_areas.h"
#include "quests/ui/active_quest_view.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Above the world and the HUD, under the start-up screens, the open screens and the popups.
constexpr int kSceneFadeSortingOrder = 8;
constexpr float kHalfWidth = 960;
constexpr float kHalfHeight = 540;
constexpr float kPlayerUiCameraDistance = 2.5f;
constexpr float kPlayerUiCameraHeight = 1.6f;

// One HUD element's slide: played forward it moves the element out past the nearest screen edge, played
// backwards it brings it back. It sits on its own object beside the element, so that the HUD view's
// switching of the animation's object never fights the element's own view over its active state. An
// instant hide switches that object off and then plays forward; the element then jumps out at once.
class HudSlide : public engine::TweenAnimation {
 public:
  engine::Ref<engine::SceneObject> Element;
  engine::Vector3 Shown{};
  engine::Vector3 Away{};

  void OnDisable() override {
    // Switched off by an instant hide, not by the whole HUD going off with a cinematic.
    if (!object().activeSelf()) Goto(Duration());
  }
};

// Calls the view's movement-completed step once the hideable elements have stopped after a show or hide.
class HudMoveCompletion : public engine::Component {
 public:
  engine::Ref<HudView> View;
  std::vector<engine::Ref<HudSlide>> Slides;

  void LateUpdate() override {
    HudManager* manager = HudManager::Instance();
    HudView* view = View.get();
    if (!manager || !view) return;
    if (manager->IsHudShowing != _wasShowing) {
      _wasShowing = manager->IsHudShowing;
      _moving = true;
    }
    if (!_moving) return;
    for (const auto& slide : Slides) {
      if (slide && slide->IsPlaying()) return;
    }
    _moving = false;
    view->OnMoveCompleted();
  }

 private:
  bool _wasShowing = true;
  bool _moving = false;
};

// Out past the screen edge nearest the element: sideways for elements nearer a side, else up or down.
engine::Vector3 AwayFrom(engine::SceneObject& element) {
  const engine::Vector3 at = element.transform().localPosition();
  const engine::Vector2 size = engine::RectOf(element).sizeDelta();
  if (std::abs(at.x) / kHalfWidth >= std::abs(at.y) / kHalfHeight) {
    const float sign = at.x < 0 ? -1.f : 1.f;
    return {at.x + sign * (2 * kHalfWidth - std::abs(at.x) + size.x), at.y, at.z};
  }
  const float sign = at.y < 0 ? -1.f : 1.f;
  return {at.x, at.y + sign * (2 * kHalfHeight - std::abs(at.y) + size.y), at.z};
}

bool Stretched(engine::SceneObject& element) {
  const engine::RectTransform& rect = engine::RectOf(element);
  return rect.anchorMin() != rect.anchorMax();
}

}  // namespace

HudManager& HudShell::AddManager(engine::Scene& scene) {
  auto& manager = scene.CreateObject("HudManager").AddComponent<HudManager>();
  engine::Canvas& canvas = UiBuilder::Canvas(scene, "SceneFade", kSceneFadeSortingOrder);
  engine::SceneObject& black = UiBuilder::Stretched(canvas.object(), "Black");
  black.AddComponent<engine::Image>().color = {0, 0, 0, 1};
  manager._sceneFadeView = &black.AddComponent<SceneFadeView>();
  // The camera that frames the local player from the front for the HUD's own views of the character.
  engine::SceneObject& camera = scene.CreateObject("PlayerUiCamera");
  camera.AddComponent<engine::Camera>();
  auto& follow = camera.AddComponent<PlayerUiCamera>();
  follow.Distance = kPlayerUiCameraDistance;
  follow.Offset = {0, kPlayerUiCameraHeight, 0};
  return manager;
}

void HudShell::Attach(engine::SceneObject& hud, HudView& view) {
  engine::Scene& scene = hud.scene();
  std::vector<engine::SceneObject*> elements;
  for (engine::SceneObject* child : hud.children()) {
    // The quest tracker slides with its own panel; full-screen overlays have no edge to leave by.
    if (child->GetComponent<ActiveQuestView>() || Stretched(*child)) continue;
    elements.push_back(child);
  }
  engine::SceneObject& slides = scene.CreateObject("HudSlides", &hud);
  auto& completion = slides.AddComponent<HudMoveCompletion>();
  completion.View = &view;
  for (engine::SceneObject* element : elements) {
    auto& slide = scene.CreateObject("Slide" + element->name, &slides).AddComponent<HudSlide>();
    slide.Element = element;
    slide.Shown = element->transform().localPosition();
    slide.Away = AwayFrom(*element);
    slide.build = [](engine::TweenAnimation& self) {
      auto& s = static_cast<HudSlide&>(self);
      engine::Ref<HudSlide> ref(&s);
      return self.engine()
          .tweens()
          .To([] { return 0.f; },
              [ref](float t) {
                if (!ref || !ref->Element) return;
                ref->Element->transform().SetLocalPosition(ref->Shown + (ref->Away - ref->Shown) * t);
              },
              1, kSlideSeconds)
          .SetEase(engine::Ease::OutCubic);
    };
    view._hideableHudElements.push_back(&slide);
    completion.Slides.emplace_back(&slide);
  }

  if (auto* markers = hud.GetComponentInChildren<engine::MarkerFrameworkCanvas>(true)) {
    view._minimapElementsContainer = markers->ElementContainer.get();
    view._minimapUiMask = markers->object().GetComponentInChildren<UiMask>(true);
  }
  view._socialPanelDisplayAreaUi = hud.GetComponentInChildren<SocialPanelDisplayAreaUi>(true);

  hud.AddComponent<engine::CanvasScaler>();
  hud.AddComponent<HudScaler>();
  // Last, so that the menu manager collects the HUD's sub-canvases with the canvas.
  hud.AddComponent<RegisterHudCanvas>();
}

}  // namespace varnhold
