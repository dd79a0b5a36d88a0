/*
 * Assembles the tracker under the HUD object: a tappable panel with text lines, a marker and a
 * token, plus three tweens that move or scale it. Build creates the parts below an inactive root,
 * hands their pointers to the view and activates the root last. The tweens hold just recipes,
 * which run when an animation is built for playing. Panel and view are reached from callbacks
 * through Refs that are tested first.
 */
#include "quests/ui/active_quest_view_builder.h"

#include "engine/anim/tween_animation.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/quest_task_marker_view.h"
#include "quests/ui/quest_tip_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using TrackerUi = UiBuilder;

// The tip component sits on the label's own object, so switching that object off hides both
// together.
QuestTipView& TrackerTipLine(engine::SceneObject& panel, const char* name, engine::Vector2 offset, engine::Vector2 size) {
  engine::Label& label = TrackerUi::Label(panel, name, offset, size, "", engine::TextKind::Rich);
  auto& tip = label.object().AddComponent<QuestTipView>();
  tip.Text = &label;
  return tip;
}

// A value from 0 to 1 drives the panel's place between two x offsets; the tween always starts from 0,
// so it can be played again, sent to a time or run backwards.
engine::TweenAnimation& TrackerSlide(engine::SceneObject& panel, float fromX, float toX, float seconds, engine::Ease ease) {
  // End points and y are captured by value here, so a panel moved later still slides along this
  // line. From -420 to 0, a t of 0.5 puts it at -210.
  auto& animation = panel.AddComponent<engine::TweenAnimation>();
  engine::Ref<engine::SceneObject> target(&panel);
  const float y = panel.transform().localPosition().y;
  animation.build = [target, fromX, toX, seconds, y, ease](engine::TweenAnimation& self) {
    return self.engine()
        .tweens()
        .To([] { return 0.f; },
            [target, fromX, toX, y](float t) {
              if (target) target->transform().SetLocalPosition({fromX + (toX - fromX) * t, y, 0});
            },
            1, seconds)
        .SetEase(ease);
  };
  return animation;
}

}  // namespace

ActiveQuestView& ActiveQuestViewBuilder::Build(engine::SceneObject& hud) {
  engine::SceneObject& root = TrackerUi::Rect(hud, "ActiveQuest", {-760, 250}, {380, 150});
  // The view takes its parts when it wakes.
  root.SetActive(false);
  engine::Button& panelButton = TrackerUi::Button(root, "QuestView", {0, 0}, {380, 150});
  engine::SceneObject& panel = panelButton.object();
  QuestTipView& name = TrackerTipLine(panel, "QuestName", {0, 45}, {360, 40});
  QuestTipView& tip = TrackerTipLine(panel, "QuestTip", {0, -5}, {360, 60});
  QuestTipView& debug = TrackerTipLine(panel, "QuestTipDebug", {0, -60}, {360, 24});
  engine::SceneObject& markerObject = TrackerUi::Rect(panel, "Marker", {165, 45}, {36, 36});
  auto& marker = markerObject.AddComponent<QuestTaskMarkerView>();
  marker.Image = &TrackerUi::Image(markerObject, "Image", {0, 0}, {36, 36});
  marker.Image->object().SetActive(false);
  engine::Image& token = TrackerUi::Image(panel, "DailyToken", {-165, 45}, {32, 32});

  // The resting place is read before any slide is made. The slide-in ends at x, where the
  // slide-out starts, so one follows the other without a jump.
  const float x = panel.transform().localPosition().x;
  engine::TweenAnimation& in = TrackerSlide(panel, x - SlideDistance, x, SlideInSeconds, engine::Ease::OutCubic);
  engine::TweenAnimation& out = TrackerSlide(panel, x, x - SlideDistance, SlideOutSeconds, engine::Ease::InCubic);
  // This is the third TweenAnimation on the same panel, so the view is given each by pointer; a
  // lookup by type could not tell them apart.
  auto& bounce = panel.AddComponent<engine::TweenAnimation>();
  engine::Ref<engine::SceneObject> bounced(&panel);
  bounce.build = [bounced](engine::TweenAnimation& self) {
    return self.engine()
        .tweens()
        .To([] { return 0.f; },
            [bounced](float t) {
              if (!bounced) return;
              // The scale grows from 1 to 1.08 and the second, reversed loop brings it back to 1,
              // so the panel ends at its normal size.
              const float s = 1 + 0.08f * t;
              bounced->transform().SetLocalScale({s, s, 1});
            },
            1, BounceSeconds)
        .SetLoops(2, engine::LoopType::Yoyo);
  };

  auto& view = root.AddComponent<ActiveQuestView>();
  view.QuestView = &panel;
  view.QuestNameTip = &name;
  view.QuestTip1 = &tip;
  view.QuestTipDebug = &debug;
  view.QuestTaskMarkerView = &marker;
  view.DailyToken = &token.object();
  view.InAnimation = &in;
  view.OutAnimation = &out;
  view.BounceAnimation = &bounce;
  engine::Ref<ActiveQuestView> tapped(&view);
  panelButton.onClick += [tapped] {
    if (tapped) tapped->ShowActiveQuestLog();
  };
  root.SetActive(true);
  return view;
}

}  // namespace varnhold
