/*
 * Tests a button that locks itself for a cooldown while an overlay sweeps over it. Starting one
 * makes the button not interactable; enabling or disabling it meanwhile is only recorded as a
 * pending state, which is applied and cleared when the cooldown ends. The end comes either by
 * itself as frames pass or through CompleteCoolDown. The fixture wires the view by hand, and tests
 * step the engine at 0.05 s a frame, so 20 frames make one second.
 */
#include "ui/framework/button_cool_down_view.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace varnhold {
namespace {

class CoolDown : public ::testing::Test {
 protected:
  CoolDown() : e(Options()) {
    auto& root = e.CreateObject("Action");
    view = &root.AddComponent<ButtonCoolDownView>();
    view->ButtonContainer = &e.CreateObject("Container", &root);
    view->Button = &view->ButtonContainer->AddComponent<engine::Button>();
    view->Cooldown = &e.CreateObject("Cooldown", &root).AddComponent<engine::Image>();
    // Hidden before the first frame, so that the first test can show that the view itself switches
    // the overlay on.
    view->Cooldown->object().SetActive(false);
    icon = &e.CreateObject("Icon", view->ButtonContainer).AddComponent<engine::Image>();
    view->UIElementsToFade = {icon};
    e.Frame();
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.frameSeconds = 0.05f;
    return o;
  }
  // Frames until the cooldown has ended on its own, with a generous bound.
  int FramesUntilDone() {
    int frames = 0;
    while (view->IsCoolingDown && frames < 1000) {
      e.Frame();
      ++frames;
    }
    return frames;
  }

  // The engine holds the objects that the pointers below refer to, so they are valid only as long
  // as it lives.
  engine::Engine e;
  ButtonCoolDownView* view = nullptr;
  engine::Image* icon = nullptr;
};

TEST_F(CoolDown, TheOverlayStartsShownAndTransparent) {
  EXPECT_TRUE(view->Cooldown->object().activeSelf());
  EXPECT_EQ(view->Cooldown->color, engine::Color::clear());
}

TEST_F(CoolDown, ACooldownDisablesSweepsAndEndsAfterTwiceItsTime) {
  view->StartCoolDown(1.f);
  EXPECT_TRUE(view->IsCoolingDown);
  EXPECT_FALSE(view->Button->interactable);
  EXPECT_EQ(view->Cooldown->color, (engine::Color{1, 0, 0, 1}));
  e.RunFrames(10);
  // Ten frames are half of the one-second sweep; the tolerance leaves room for about one frame
  // either way.
  EXPECT_NEAR(view->Cooldown->fillAmount(), 0.55f, 0.06f);
  const int frames = FramesUntilDone();
  // 20 frames of sweep, then 20 of waiting: the end comes only after twice the time.
  EXPECT_GE(frames + 10, 39);
  EXPECT_LE(frames + 10, 42);
  EXPECT_TRUE(view->Button->interactable);
  EXPECT_FLOAT_EQ(view->Cooldown->fillAmount(), 1.f);
}

struct Case {
  const char* name;
  bool disabledBefore;
  // Empty means that nobody touches the button during the cooldown, which differs from asking for
  // false.
  std::optional<bool> enableDuring;
  bool interactableAtEnd;
};

TEST_F(CoolDown, PendingStatesAtTheEnd) {
  const Case cases[] = {
      {"enabled before, nothing asked", false, std::nullopt, true},
      {"disabled before stays disabled", true, std::nullopt, false},
      {"disabled before, enabled during", true, true, true},
      {"enabled before, disabled during", false, false, false},
  };
  // All rows share one view, so a pending state left by one row would spoil the next; the last
  // check in the loop rules that out.
  for (const Case& c : cases) {
    view->EnableButton(!c.disabledBefore);
    view->StartCoolDown(0.5f);
    if (c.enableDuring) {
      view->EnableButton(*c.enableDuring);
      EXPECT_FALSE(view->Button->interactable) << c.name << ": only recorded while cooling down";
      EXPECT_TRUE(view->IsCoolingDown) << c.name;
    }
    FramesUntilDone();
    EXPECT_EQ(view->Button->interactable, c.interactableAtEnd) << c.name;
    EXPECT_FALSE(view->PendingState()) << c.name;
  }
}

TEST_F(CoolDown, ACompletionFromOutsideEndsItAndOneNotRunningChangesNothing) {
  view->StartCoolDown(5.f);
  view->EnableButton(false);
  e.RunFrames(3);
  view->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Small, true);
  EXPECT_FALSE(view->IsCoolingDown);
  EXPECT_FALSE(view->IsTimerRunning());
  EXPECT_FALSE(view->Button->interactable) << "the pending disabled state applied at the end";

  // Not cooling down: no state change, no pending state applied.
  view->EnableButton(true);
  view->StartCoolDown(5.f);
  view->EnableButton(false);
  view->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Normal, true);
  ASSERT_TRUE(view->Button->interactable == false);
  // Set behind the view's back as a marker: the cooldown is already over, so a second completion
  // must leave it true.
  view->Button->interactable = true;
  view->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Normal, false);
  EXPECT_TRUE(view->Button->interactable);
  EXPECT_FALSE(view->PendingState());
}

TEST_F(CoolDown, ARestartKeepsThePendingStateAndAnInactiveButtonIgnoresStarts) {
  view->EnableButton(false);
  view->StartCoolDown(0.5f);
  view->StartCoolDown(0.5f);
  ASSERT_TRUE(view->PendingState());
  // The button was disabled before the first start, and that wish must outlive the restart and
  // decide the state at the end.
  EXPECT_FALSE(view->PendingState()->Enabled);
  FramesUntilDone();
  EXPECT_FALSE(view->Button->interactable);

  view->EnableButton(true);
  view->object().SetActive(false);
  view->StartCoolDown(1.f);
  EXPECT_FALSE(view->IsCoolingDown);
}

TEST_F(CoolDown, TheDisabledLookFadesTheListedGraphics) {
  view->EnableButton(false);
  // Ten frames are 0.5 s, by which time the fade to half opacity, and later the one back, is over.
  e.RunFrames(10);
  EXPECT_FLOAT_EQ(icon->crossFadeAlpha(), 0.5f);
  view->EnableButton(true);
  e.RunFrames(10);
  EXPECT_FLOAT_EQ(icon->crossFadeAlpha(), 1.f);
}

}  // namespace
}  // namespace varnhold
