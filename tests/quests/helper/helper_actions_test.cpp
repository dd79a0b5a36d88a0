/*
 * Checks what single helper actions do to the interface, the input rules and the camera, and that
 * stopping them undoes it. Most tests add actions to one step and then run it under a real helper
 * manager, counting completions in a callback. The HUD and fade tests call start and stop on the
 * actions directly. Actions have to be added before the step is run, because running it also
 * finishes the manager's setup.
 */
#include "quests/helper/helper_actions.h"

#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "entities/input/camera_orbit.h"
#include "entities/input/input_manager.h"
#include "quests/helper/helper_runtime_fixture.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/panel_widgets.h"

namespace varnhold {
namespace {

// One step of the given actions under the helper manager, started as its helper.
struct HelperActions : HelperRuntimeFixture {
  // The first call creates the helper object and its step under the manager's root. Later calls
  // reuse that step, so all the actions of a test start together.
  template <class T>
  T& Add() {
    if (!step) {
      helperObject = &e.activeScene().CreateObject("ActionHelper", &Root());
      step = &e.activeScene().CreateObject("Step", helperObject);
    }
    return step->AddComponent<T>();
  }
  // Needs at least one earlier Add, since step and helperObject are null until then. The
  // components go on in the same order as in the runtime fixture: actions, HelperStep,
  // PlayerHelper, then Finish.
  void Run() {
    step->AddComponent<HelperStep>();
    helperObject->AddComponent<PlayerHelper>().HelperType = HelperType::UseTheForge;
    Finish();
    manager->StartHelper(HelperType::UseTheForge, [this] { ++completed; });
  }
  void StopStep() { step->GetComponent<HelperStep>()->StepActions.front()->StopAction(); }

  engine::SceneObject* helperObject = nullptr;
  engine::SceneObject* step = nullptr;
  int completed = 0;
};

TEST_F(HelperActions, AButtonTapListenerWaitsForItsTypeAndItsStopHidesTheHighlight) {
  Add<ButtonTapListenerHelperAction>().ButtonType = ButtonType::AttackEnemyButton;
  Add<HighlightUiHelperAction>().HighlightableType = HighlightableType::AttackEnemyButton;
  Run();
  // The control is registered only after the step has started, so the highlight action has to cope
  // with a target that appears later.
  manager->RegisterHighlightable(
      HighlightableType::AttackEnemyButton,
      {manager->_uiHighlight->Mask, HighlightArrowType::Above, HighlightShape::Circle});
  EXPECT_TRUE(manager->_uiHighlight->object().activeSelf());
  // Same name, other value: HighlightableType's AttackEnemyButton is 6, the button's is 5.
  manager->ButtonTapped(ButtonType::IntroShipAttackNagaButton);
  EXPECT_EQ(completed, 0);
  manager->ButtonTapped(ButtonType::AttackEnemyButton);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(manager->_uiHighlight->object().activeSelf());
  // The step is already over, so the same tap again must not complete the helper twice.
  manager->ButtonTapped(ButtonType::AttackEnemyButton);
  EXPECT_EQ(completed, 1);
}

TEST_F(HelperActions, TheFillScreenHidesBeforeItReports) {
  Add<FillScreenHelperAction>();
  Run();
  EXPECT_TRUE(manager->_fillScreen->activeSelf());
  bool hiddenWhenReported = false;
  // Run has already started this helper with the counting callback. Starting it again supplies one
  // that reads the screen's state at the moment of the report, since a look after the tap could
  // not tell which came first.
  manager->StartHelper(HelperType::UseTheForge,
                       [&] { hiddenWhenReported = !manager->_fillScreen->activeSelf(); });
  manager->FillScreenTapped();
  EXPECT_TRUE(hiddenWhenReported);
  // The helper was started twice, yet no listener may be left behind once it is complete.
  EXPECT_EQ(manager->OnFillScreenTapped.ListenerCount(), 0u);
}

TEST_F(HelperActions, TheHudAndSceneFadeModes) {
  auto& hud = e.CreateObject("Hud").AddComponent<HudManager>();
  e.CreateObject("HudView").AddComponent<HudView>();
  auto& fade = e.CreateObject("Fade");
  fade.AddComponent<engine::Image>();
  hud._sceneFadeView = &fade.AddComponent<SceneFadeView>();
  struct Case {
    HudHelperType type;
    bool shownAtStart, shownAfterStop;
  };
  // Each row begins with the HUD shown, which is why HideAtStopOnly expects true at the start.
  const Case cases[] = {{HudHelperType::HideShow, false, true},
                        {HudHelperType::HideAtStartOnly, false, false},
                        {HudHelperType::ShowAtStartOnly, true, true},
                        {HudHelperType::HideAtStopOnly, true, false}};
  for (const Case& c : cases) {
    hud.ShowHud(true);
    HudHelperAction action;
    action.HudHelperType = c.type;
    // No frame runs between the start, the stop and the checks, so the change has to happen within
    // the call.
    action.Instant = true;
    action.StartAction();
    EXPECT_EQ(hud.IsHudShowing, c.shownAtStart) << int(c.type);
    action.StopAction();
    EXPECT_EQ(hud.IsHudShowing, c.shownAfterStop) << int(c.type);
  }
  struct FadeCase {
    SceneFadeHelperType type;
    SceneFadeView::FadeState atStart, afterStop;
  };
  using S = SceneFadeView::FadeState;
  // An action that does not fade at its start leaves the view Transparent, and one that does not
  // fade at its stop leaves it Opaque.
  const FadeCase fades[] = {{SceneFadeHelperType::FadeOutIn, S::Fading, S::Fading},
                            {SceneFadeHelperType::FadeOutAtStartOnly, S::Fading, S::Opaque},
                            {SceneFadeHelperType::FadeInAtStopOnly, S::Transparent, S::Fading}};
  for (const FadeCase& c : fades) {
    // Brings the view back to Transparent, since the row before may have left it in the middle of
    // a fade.
    hud._sceneFadeView->FadeIn();
    e.RunFrames(60);
    ASSERT_EQ(hud._sceneFadeView->State(), S::Transparent);
    SceneFadeHelperAction action;
    action.Type = c.type;
    action.StartAction();
    EXPECT_EQ(hud._sceneFadeView->State(), c.atStart) << int(c.type);
    // Lets a fade begun at the start run out, so the state read after the stop is the work of
    // StopAction alone.
    e.RunFrames(60);
    action.StopAction();
    EXPECT_EQ(hud._sceneFadeView->State(), c.afterStop) << int(c.type);
  }
}

TEST_F(HelperActions, InputRulesAreRestoredOnStop) {
  auto& input = e.CreateObject("Input").AddComponent<InputManager>();
  auto& area = Add<HighlightWorldAreaHelperAction>();
  area.WorldPosition = {10, 0, 12};
  area.Size = 4;
  // With this flag the step turns free movement off and hands its position and size to the input
  // manager as the only target. The next flag lets entering the area end the step.
  area.OnlyMoveToHighlight = true;
  area.CompleteStepOnEnter = true;
  Run();
  EXPECT_FALSE(input.AllowMovement);
  EXPECT_TRUE(input.UseMoveTarget);
  EXPECT_EQ(input.MoveTargetPosition, (engine::Vector3{10, 0, 12}));
  EXPECT_EQ(input.MoveTargetSize, 4);
  EXPECT_TRUE(manager->_targetAreaHighlight->activeSelf());
  // The entry is reported straight to the manager, so no player or collision is needed.
  manager->WorldAreaHighlightOnPlayerEnter();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(input.AllowMovement);
  EXPECT_FALSE(input.UseMoveTarget);
  EXPECT_FALSE(manager->_targetAreaHighlight->activeSelf());
}

TEST_F(HelperActions, AWorldAreaNamingNoMapEntityShowsNoMarkerWhileTheStepGoesOn) {
  auto& area = Add<HighlightWorldAreaHelperAction>();
  area.HighlightEntityId = "0e0e0e0e-0000-4000-8000-000000000009";
  area.Size = 3;
  // A second action on the same step shows that the failed lookup neither ends the step nor keeps
  // its other actions from starting.
  Add<ShowTextPopupHelperAction>().Text = "The wolves are near";
  Run();
  EXPECT_TRUE(e.log().Contains(
      "Unable to find target Map Entity for Highlight Area Helper: 0e0e0e0e-0000-4000-8000-000000000009"));
  EXPECT_FALSE(manager->_targetAreaHighlight->activeSelf());
  EXPECT_TRUE(manager->_helperTextPopup->object().activeSelf());
}

TEST_F(HelperActions, CameraTrackingCountsTheShortestTurnFrameByFrame) {
  struct AngleCase {
    float from, to, turn;
  };
  // A plain difference above 180 is taken the other way round: from 350 to 10 it is 340, which
  // gives 360 - 340 = 20, and from 0 to 190 it gives 170. Exactly 180 stays 180.
  for (const AngleCase& c : {AngleCase{350, 10, 20}, AngleCase{10, 350, 20}, AngleCase{0, 180, 180},
                             AngleCase{0, 190, 170}, AngleCase{-90, 90, 180}}) {
    EXPECT_FLOAT_EQ(TrackCameraHelperAction::ShortestAngle(c.from, c.to), c.turn) << c.from << " " << c.to;
  }
  engine::SceneObject& cameraObject = e.CreateObject("Main Camera");
  cameraObject.tag = engine::Camera::kMainCameraTag;
  cameraObject.AddComponent<engine::Camera>();
  auto& orbit = cameraObject.AddComponent<CameraOrbit>();
  auto& track = Add<TrackCameraHelperAction>();
  track.MovementAmount = 90;
  Run();
  EXPECT_TRUE(orbit.AllowRotate);
  EXPECT_FALSE(orbit.AllowZoom);
  // Runs a frame after each rotation so the action sees every angle on the way. Several rotations
  // within one frame would count only as their net change.
  auto yaw = [&](float degrees) {
    cameraObject.transform().SetRotation(engine::Quaternion::Euler(0, degrees, 0));
    e.Frame();
  };
  // The turns add up whatever their direction: 45 degrees up and 30 back make 75, still short of
  // the 90 required.
  for (float d : {15.f, 30.f, 45.f, 30.f, 15.f}) yaw(d);
  EXPECT_EQ(completed, 0);
  yaw(0);  // 45 one way, 45 back
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(orbit.AllowZoom);
}

TEST_F(HelperActions, CanvasGroupFades) {
  engine::SceneObject& owner = e.CreateObject("Faded");
  auto& group = owner.AddComponent<engine::CanvasGroup>();
  UiHelpers::FadeCanvasGroupIn(group, group, 0, 0);
  e.Frame();
  EXPECT_EQ(group.alpha, 1);  // no fade time: at once
  // A negative fade time acts like zero, and the group is fully hidden after one frame.
  UiHelpers::FadeCanvasGroupOut(group, group, -1, 0);
  e.Frame();
  EXPECT_EQ(group.alpha, 0);

  UiHelpers::FadeCanvasGroupIn(group, group, 1, 0.5f);
  e.RunFrames(29);  // just under half a second at 60 frames a second
  EXPECT_EQ(group.alpha, 0);
  // Together with the 29 frames before, this is about 2.5 seconds, well past the half second of
  // delay and the one second of fading.
  e.RunFrames(120);
  EXPECT_GE(group.alpha, 0.99f);
}

}  // namespace
}  // namespace varnhold
