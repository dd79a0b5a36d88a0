/*
 * Runs a helper manager through whole helper runs and checks the order of events and the state
 * left behind. StartHelper picks the helper of a kind and starts its first step; the first
 * completable action to report ends that step, its actions are stopped, and then the next step
 * starts or, after the last one, the completion is called. Actions write to the fixture's log, so
 * order is compared as one list, while completions are counted in locals. Later tests cover the
 * presentation the manager holds: text popup, area marker, figure, UI highlight and fill screen.
 */
#include "engine/ui/widgets.h"
#include "quests/helper/helper_runtime_fixture.h"
#include "support/scene_lookup.h"

namespace varnhold {
namespace {

using Log = std::vector<std::string>;

// Finishes as it starts, as a cinematic with nothing to show does.
class HelperInstantAction : public CompletableHelperAction {
 public:
  // Not owned, and set before the helper starts, because StartAction writes through it. The member
  // hides the file's Log alias inside this class, so its type is spelled out.
  std::vector<std::string>* Log = nullptr;
  void StartAction() override {
    Log->push_back("start instant");
    // Reports from inside StartAction, while the step is still starting its actions. The log entry
    // comes first, so "start instant" stands ahead of the stops this call sets off.
    ReportComplete();
  }
  void StopAction() override { Log->push_back("stop instant"); }
};

TEST_F(HelperRuntimeFixture, AnActionThatFinishesWhileStartingLeavesTheRestOfItsStepUnstarted) {
  engine::SceneObject& helperObject = e.activeScene().CreateObject("Instant", &Root());
  engine::SceneObject& first = e.activeScene().CreateObject("First", &helperObject);
  first.AddComponent<HelperInstantAction>().Log = &log;
  // Added after the instant action, so the step has already ended by the time this one's turn to
  // start would come.
  auto& later = first.AddComponent<HelperLogSetupAction>();
  later.Name = "later";
  later.Log = &log;
  first.AddComponent<HelperStep>();
  engine::SceneObject& second = e.activeScene().CreateObject("Second", &helperObject);
  auto& next = second.AddComponent<HelperLogAction>();
  next.Name = "next";
  next.Log = &log;
  second.AddComponent<HelperStep>();
  helperObject.AddComponent<PlayerHelper>().HelperType = HelperType::IntroShipStartCinematic;
  Finish();
  int done = 0;
  manager->StartHelper(HelperType::IntroShipStartCinematic, Counting(done));
  // "stop later" appears without a "start later": ending a step stops its unstarted actions too,
  // so a stop has to be harmless on an action that did not start.
  EXPECT_EQ(log, (Log{"start instant", "stop instant", "stop later", "start next"}));
  next.Report();
  EXPECT_EQ(done, 1);
}

TEST_F(HelperRuntimeFixture, TheFirstReportOfAStepWinsAndTheNextStepStartsAfterEveryStop) {
  // Each inner list is one step and each name one action in it, so "tap" and "enter" run side by
  // side and "last" waits for them.
  AddHelper(HelperType::CameraControls, {{"tap", "enter"}, {"last"}});
  Finish();
  int done = 0;
  manager->StartHelper(HelperType::CameraControls, Counting(done));
  actions["tap"]->Report();
  actions["enter"]->Report();  // the same frame, after the first: goes nowhere
  // "start last" appears once. Had the second report counted as well, it would have ended the new
  // step or started it twice.
  EXPECT_EQ(log, (Log{"start tap", "start enter", "stop tap", "stop enter", "start last"}));
  EXPECT_EQ(done, 0);
  actions["last"]->Report();
  EXPECT_EQ(done, 1);
}

TEST_F(HelperRuntimeFixture, ThreeStepsCallTheCompletionOnceAfterTheThird) {
  AddHelper(HelperType::EquipItem, {{"a"}, {"b"}, {"c"}});
  Finish();
  int done = 0;
  manager->StartHelper(HelperType::EquipItem, Counting(done));
  // Reporting "a" and then "b" only moves the run on by a step, so the count stays at 0 until "c"
  // ends the third.
  for (const char* name : {"a", "b"}) {
    actions[name]->Report();
    EXPECT_EQ(done, 0) << name;
  }
  actions["c"]->Report();
  // The run is over by now, so a repeated report must not reach the completion again.
  actions["c"]->Report();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log.back(), "stop c");
}

TEST_F(HelperRuntimeFixture, StopHelperReportsOnceAndLeavesTheStepRunning) {
  // The "=" prefix gives an action that cannot complete its step. It is logged without the prefix,
  // as "start text".
  AddHelper(HelperType::MoveToLocation, {{"walk", "=text"}, {"after"}});
  Finish();
  int done = 0;
  manager->StartHelper(HelperType::MoveToLocation, Counting(done));
  // Completes the run from outside: the completion is called at once, but no action is stopped,
  // which is why the log below holds two starts and no stop.
  manager->CompleteHelper(HelperType::MoveToLocation);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log, (Log{"start walk", "start text"}));
  // The step still runs and may finish itself later: that run has reported already.
  actions["walk"]->Report();
  // Ending the last step would normally call the completion, but this run has used its one report,
  // so the count stays at 1.
  actions["after"]->Report();
  EXPECT_EQ(done, 1);
  // A new run reports again.
  manager->StartHelper(HelperType::MoveToLocation, Counting(done));
  // The guard against a second report belongs to a run and not to the helper, so the same helper
  // counts again here, from 1 to 2.
  manager->CompleteHelper(HelperType::MoveToLocation);
  EXPECT_EQ(done, 2);
}

TEST_F(HelperRuntimeFixture, AStepWithoutCompletableActionsWaits) {
  AddHelper(HelperType::TalkToZeva, {{"=dim", "=text"}, {"never"}});
  Finish();
  int done = 0;
  manager->StartHelper(HelperType::TalkToZeva, Counting(done));
  // Neither the passing of frames nor the start of every action ends a step. With no action able
  // to report, "never" stays out of the log.
  e.RunFrames(30);
  EXPECT_EQ(log, (Log{"start dim", "start text"}));
  EXPECT_EQ(done, 0);
}

TEST_F(HelperRuntimeFixture, StartingAnotherHelperHidesThePreviousAndTheSharedPresentation) {
  PlayerHelper& first = AddHelper(HelperType::IntroShipChest, {{"open"}});
  PlayerHelper& second = AddHelper(HelperType::IntroShipBarrels, {{"roll"}});
  Finish();
  // A helper's object stays inactive until StartHelper picks its kind.
  EXPECT_FALSE(first.object().activeSelf());
  int firstDone = 0, secondDone = 0;
  manager->StartHelper(HelperType::IntroShipChest, Counting(firstDone));
  EXPECT_TRUE(first.object().activeSelf());
  manager->EnableTextPopup("Open the chest", false);
  manager->EnableWorldAreaHighlight({1, 0, 2}, 3, [] {});
  manager->EnableHelperAnimation("Wave");
  // A request for a kind of button, which the manager remembers apart from the highlight object's
  // own state.
  manager->EnableUiHighlight(HighlightableType::ChestInventoryCollectButton);

  manager->StartHelper(HelperType::IntroShipBarrels, Counting(secondDone));
  EXPECT_FALSE(first.object().activeSelf());
  EXPECT_TRUE(second.object().activeSelf());
  EXPECT_FALSE(manager->_helperTextPopup->object().activeSelf());
  EXPECT_FALSE(manager->_targetAreaHighlight->activeSelf());
  EXPECT_FALSE(manager->_helperFigure->object().activeSelf());
  EXPECT_FALSE(manager->_uiHighlight->object().activeSelf());
  // Hiding the object is not enough. A request left pending would bring up the abandoned helper's
  // highlight as soon as a matching target registered.
  EXPECT_EQ(manager->HighlightToEnable(), HighlightableType::None);

  manager->CompleteHelper(HelperType::IntroShipChest);  // not the running kind
  actions["open"]->Report();                            // its step was left behind by the kill
  // A killed run drops its completion: neither an explicit CompleteHelper nor a late report from
  // its step calls it, and neither is credited to the helper now running.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 0);
  manager->CompleteHelper(HelperType::IntroShipBarrels);
  EXPECT_EQ(secondDone, 1);

  // A kind without a helper kills the running one and starts nothing.
  manager->StartHelper(HelperType::Collections, Counting(firstDone));
  EXPECT_FALSE(second.object().activeSelf());
  EXPECT_EQ(manager->CurrentHelper(), nullptr);
}

// Builds a button on a canvas of its own and returns it inactive. The caller activates it to
// register it, and so chooses whether the request or the target comes first.
engine::SceneObject& HelperTarget(engine::Engine& e, const std::string& name, HighlightableType type) {
  engine::SceneObject& canvas = e.activeScene().CreateObject(name + "Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& button = e.activeScene().CreateObject(name, &canvas);
  // Switched off before the components are added, so the highlightable registers only on
  // activation, when its type and shape are already set.
  button.SetActive(false);
  button.AddComponent<engine::RectTransform>().SetSizeDelta({80, 40});
  auto& highlightable = button.AddComponent<Highlightable>();
  highlightable._highlightableType = type;
  highlightable._highlightShape = HighlightShape::Rectangle;
  return button;
}

TEST_F(HelperRuntimeFixture, AHighlightRequestedEarlyComesUpWhenItsTargetRegisters) {
  Finish();
  engine::SceneObject& bag = HelperTarget(e, "Bag", HighlightableType::OpenBagInventoryButton);
  manager->EnableUiHighlight(HighlightableType::OpenBagInventoryButton);
  EXPECT_FALSE(manager->_uiHighlight->object().activeSelf());
  bag.SetActive(true);  // registers
  EXPECT_TRUE(manager->_uiHighlight->object().activeSelf());
  EXPECT_EQ(manager->CurrentHighlightable(), HighlightableType::OpenBagInventoryButton);
  // The mask takes its size from the target's rect, 80 by 40 here.
  EXPECT_EQ(manager->_uiHighlight->Mask->sizeDelta(), (engine::Vector2{80, 40}));

  // A resize is re-applied at once.
  bag.GetComponent<engine::RectTransform>()->SetSizeDelta({120, 60});
  EXPECT_EQ(manager->_uiHighlight->Mask->sizeDelta(), (engine::Vector2{120, 60}));

  // Cancelled before the target registers: nothing comes up.
  manager->DisableUiHighlight();
  engine::SceneObject& social = HelperTarget(e, "Social", HighlightableType::OpenSocialPanelButton);
  manager->EnableUiHighlight(HighlightableType::OpenSocialPanelButton);
  manager->DisableUiHighlight();
  social.SetActive(true);
  EXPECT_FALSE(manager->_uiHighlight->object().activeSelf());

  // None is no target anywhere.
  manager->EnableUiHighlight(HighlightableType::None);
  // Without a guard for None, this call could match the idle state, in which the requested kind is
  // None as well, and bring up a highlight nobody asked for.
  manager->RegisterHighlightable(HighlightableType::None, {});
  manager->HighlightableRectChange(HighlightableType::None);
  manager->UnRegisterHighlightable(HighlightableType::None);
  EXPECT_FALSE(manager->_uiHighlight->object().activeSelf());
  EXPECT_EQ(manager->HighlightToEnable(), HighlightableType::None);
}

TEST_F(HelperRuntimeFixture, AHighlightedTargetThatGoesAwayHidesTheHighlightUntilItComesBack) {
  Finish();
  engine::SceneObject& talk = HelperTarget(e, "Talk", HighlightableType::TalkQuestNpcButton);
  talk.SetActive(true);
  manager->EnableUiHighlight(HighlightableType::TalkQuestNpcButton);
  e.Frame();
  EXPECT_TRUE(manager->_uiHighlight->object().activeSelf());
  e.Destroy(&talk);
  e.RunFrames(2);
  EXPECT_FALSE(manager->_uiHighlight->object().activeSelf());
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
  // The request outlives its target and is tied to the kind, not to the object, so a new button of
  // the same kind brings the highlight back without another EnableUiHighlight.
  HelperTarget(e, "Talk2", HighlightableType::TalkQuestNpcButton).SetActive(true);
  EXPECT_TRUE(manager->_uiHighlight->object().activeSelf());
}

TEST_F(HelperRuntimeFixture, TheTextPopupFadesWithItsDrawOrder) {
  Finish();
  HelperTextPopup& popup = *manager->_helperTextPopup;
  auto* canvas = popup.object().GetComponentInParent<engine::Canvas>(true);
  manager->DisableTextPopup(false);  // hidden: nothing to fade
  EXPECT_FALSE(popup.object().activeSelf());

  manager->EnableTextPopup("Tap the bag", true);
  // The flag picks the canvas's sorting order: true puts the popup above everything, false gives
  // it the normal order, as the second text shows.
  EXPECT_EQ(canvas->sortingOrder, HelperManager::TextPopupAboveAllSortOrder);
  EXPECT_TRUE(manager->IsShowingOnHud());
  e.RunFrames(40);
  EXPECT_EQ(popup._text->color.a, 1);

  manager->DisableTextPopup(false);
  e.RunFrames(10);  // half-way through the fade-out
  EXPECT_TRUE(popup.object().activeSelf());
  manager->EnableTextPopup("Walk to the wolves", false);  // restarts the fade-in
  EXPECT_EQ(canvas->sortingOrder, HelperManager::TextPopupNormalSortOrder);
  EXPECT_EQ(popup._text->text, "Walk to the wolves");
  // Runs well past the point where the interrupted fade-out would have ended. If it were still
  // alive, it would hide the new text here.
  e.RunFrames(60);
  EXPECT_TRUE(popup.object().activeSelf());
  EXPECT_EQ(popup._text->color.a, 1);

  manager->DisableTextPopup(false);
  // The object is switched off only at the end of the fade, not when the fade begins.
  e.RunFrames(40);
  EXPECT_FALSE(popup.object().activeSelf());

  manager->EnableTextPopup("Again", false);
  // True skips the fade: the popup is hidden in the same call, with no frame run.
  manager->DisableTextPopup(true);
  EXPECT_FALSE(popup.object().activeSelf());
}

TEST_F(HelperRuntimeFixture, ANpcTalkPutsTheHelperTextAsideThroughTheSharedSlot) {
  Finish();
  // An assert, because the lines below call through this pointer.
  ASSERT_EQ(IHelperHudText::Instance(), static_cast<IHelperHudText*>(manager));
  manager->EnableTextPopup("Tap the bag", false);
  IHelperHudText::Instance()->ShowHideOnHud(false);
  EXPECT_FALSE(manager->IsShowingOnHud());
  IHelperHudText::Instance()->ShowHideOnHud(true);
  // Shown again without a new EnableTextPopup, so putting the text aside does not drop it.
  EXPECT_TRUE(manager->IsShowingOnHud());
  e.Destroy(&manager->object());
  e.RunFrames(1);
  // The manager empties the shared slot when it is destroyed, so later callers find null and not a
  // dangling pointer.
  EXPECT_EQ(IHelperHudText::Instance(), nullptr);
}

TEST_F(HelperRuntimeFixture, TheMarkerAndFillScreenCallBackWhileHeld) {
  Finish();
  int entered = 0, tapped = 0;
  manager->OnFillScreenTapped += [&tapped] { ++tapped; };
  manager->EnableWorldAreaHighlight({4, 1, 5}, 2.5f, [&entered] { ++entered; });
  EXPECT_TRUE(manager->_targetAreaHighlight->activeSelf());
  EXPECT_EQ(manager->_targetAreaHighlight->transform().position(), (engine::Vector3{4, 1, 5}));
  EXPECT_EQ(manager->_targetAreaHighlight->transform().localScale(), (engine::Vector3{2.5f, 2.5f, 2.5f}));
  manager->WorldAreaHighlightOnPlayerEnter();
  manager->DisableWorldAreaHighlight();
  // The enter callback is let go with the marker, so a late enter adds nothing and the count stays
  // at 1.
  manager->WorldAreaHighlightOnPlayerEnter();
  EXPECT_EQ(entered, 1);
  manager->EnableFillScreen();
  EXPECT_TRUE(manager->_fillScreen->activeSelf());
  manager->FillScreenTapped();
  EXPECT_EQ(tapped, 1);
}

}  // namespace
}  // namespace varnhold
