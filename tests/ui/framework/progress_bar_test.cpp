/*
 * Runs UiProgressBar and LoadingProgressBar inside an engine, frame by frame, and checks what they
 * show. The fixture builds a bar with an image and a label and counts its full and empty events. A
 * test calls Initialize to set a value at once, then UpdateDisplay to plan fill steps that advance
 * as frames run, so checks made midway depend on the frame length. The shown number is read back
 * from the fills, which lets some tests set a fill by hand and call UpdateText. The loading bar
 * takes its state from a scene manager instead.
 */
#include "ui/framework/progress_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/scenes/scene_manager.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

// Starts with a top fill and a label but no bottom fills, so a test gets the one-step sequence
// unless it calls WithBottomFills.
class ProgressBar : public ::testing::Test {
 protected:
  ProgressBar() : e(Options()) {
    auto& root = e.CreateObject("Bar");
    bar = &root.AddComponent<UiProgressBar>();
    bar->TopFill = &e.CreateObject("Top", &root).AddComponent<engine::Image>();
    bar->Text = &e.CreateObject("Text", &root).AddComponent<engine::Label>();
    bar->OnBarFull.AddListener([this] { ++full; });
    bar->OnBarEmpty.AddListener([this] { ++empty; });
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    // Tests turn frame counts into seconds with this value: 15 frames are 0.15 s. Changing it
    // moves every midway check.
    o.frameSeconds = 0.01f;
    return o;
  }
  // With both images set, a change of value is planned as three steps instead of one. The tests
  // call it before Initialize so that these fills get the starting value too.
  void WithBottomFills() {
    bar->BottomFillLower = &e.CreateObject("Lower", &bar->object()).AddComponent<engine::Image>();
    bar->BottomFillHigher = &e.CreateObject("Higher", &bar->object()).AddComponent<engine::Image>();
  }
  // The result of RunUntil is dropped, so a bar that is still moving at the limit shows up in the
  // checks that follow, not here.
  void Settle() {
    e.RunUntil([&] { return !bar->IsAnimating(); }, 200);
  }

  engine::Engine e;
  UiProgressBar* bar = nullptr;
  int full = 0, empty = 0;
};

TEST_F(ProgressBar, AnUpdateBeforeInitializeIsAProgrammingError) {
  try {
    bar->UpdateDisplay(1, 0, 10);
    // Reached when nothing was thrown. FAIL returns from the test and is not caught by the handler
    // below.
    FAIL();
  } catch (const std::logic_error& ex) {
    EXPECT_STREQ(ex.what(), "Attempting to use uninitialized progress bar");
  }
}

TEST_F(ProgressBar, TheSameValuesDoNotRestartIt) {
  bar->Initialize(2, 0, 10);
  bar->UpdateDisplay(6, 0, 10);
  e.RunFrames(2);
  // The bar is on its way from 0.2 to 0.6 here. Had the repeated call sent it back to its start,
  // the next frame would show less than this.
  const float midway = bar->TopFill->fillAmount();
  bar->UpdateDisplay(6, 0, 10);
  e.Frame();
  EXPECT_GE(bar->TopFill->fillAmount(), midway);
  Settle();
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 0.6f);
  // A count of writes catches a rewrite of identical text, which comparing strings would miss.
  const int dirty = bar->Text->dirtyCount;
  bar->UpdateDisplay(6, 0, 10);
  EXPECT_FALSE(bar->IsAnimating());
  EXPECT_EQ(bar->Text->dirtyCount, dirty);
}

TEST_F(ProgressBar, AboveMaxAnimatesToFullAndRaisesOnBarFull) {
  bar->Initialize(2, 0, 10);
  bar->UpdateDisplay(25, 0, 10);
  // The target is clamped from 25 to 10 at once, while the event waits for the animation to end.
  EXPECT_EQ(bar->CurrentTargetValue, 10);
  EXPECT_EQ(full, 0);
  Settle();
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 1.f);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(empty, 0);
  EXPECT_EQ(bar->Text->text, "10 / 10");
}

TEST_F(ProgressBar, OnlyTopFillTakesTheThirdForm) {
  bar->Initialize(5, 0, 10);
  // One target above the start and one below it: both directions give the same single step.
  for (std::int64_t target : {9, 1}) {
    bar->UpdateDisplay(target, 0, 10);
    ASSERT_EQ(bar->LastSequence().size(), 1u);
    EXPECT_EQ(bar->LastSequence()[0].image, bar->TopFill);
    EXPECT_FLOAT_EQ(bar->LastSequence()[0].at, 0);
    EXPECT_FLOAT_EQ(bar->LastSequence()[0].duration, bar->TopFillTime);
    Settle();
  }
  bar->UpdateDisplay(0, 0, 10);
  Settle();
  EXPECT_EQ(empty, 0) << "the third form raises only OnBarFull";
}

TEST_F(ProgressBar, IncreaseAndDecreaseSequences) {
  WithBottomFills();
  bar->Initialize(5, 0, 10);
  // The last argument stretches times rather than shortening them. The steps of the default call
  // further down take 0.05, 0.15 and 0.2 s; here they become 0.1, 0.3 and 0.4.
  bar->UpdateDisplay(8, 0, 10, false, 2);
  using Step = UiProgressBar::FillStep;
  // The order of steps counts. Times are compared with a tolerance because they are products of
  // floats; the image and the end amount must match exactly.
  auto same = [](const std::vector<Step>& got, const std::vector<Step>& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i].image != want[i].image || std::abs(got[i].at - want[i].at) > 1e-6f ||
          std::abs(got[i].duration - want[i].duration) > 1e-6f || got[i].to != want[i].to) {
        return false;
      }
    }
    return true;
  };
  // Speed 2 doubles every time: the lead fill, the pause, then the main fill with the trail.
  EXPECT_TRUE(same(bar->LastSequence(), {{bar->BottomFillHigher, 0, 0.1f, 0.8f},
                                         {bar->TopFill, 0.3f, 0.4f, 0.8f},
                                         {bar->BottomFillLower, 0.3f, 0.4f, 0.8f}}));
  // This is 0.15 s in: the lead fill ended at 0.1 s and the main fill starts at 0.3 s, so it still
  // has its initial 0.5.
  e.RunFrames(15);
  EXPECT_FLOAT_EQ(bar->BottomFillHigher->fillAmount(), 0.8f);
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 0.5f) << "the main fill waits for the pause";
  Settle();
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 0.8f);

  bar->UpdateDisplay(0, 0, 10);
  // On a decrease the roles swap: the top and higher fills drop together and the lower one trails.
  EXPECT_TRUE(same(bar->LastSequence(), {{bar->TopFill, 0, 0.05f, 0.f},
                                         {bar->BottomFillHigher, 0, 0.05f, 0.f},
                                         {bar->BottomFillLower, 0.15f, 0.2f, 0.f}}));
  // At 0.1 s the first two steps are over and the trailing one, due at 0.15 s, has not begun. It
  // still holds 0.8, which reads as 8 of 10.
  e.RunFrames(10);
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 0.f);
  EXPECT_FLOAT_EQ(bar->BottomFillLower->fillAmount(), 0.8f);
  EXPECT_NEAR(bar->CurrentValue(), 8.0, 1e-5) << "a decrease is read from the trailing fill";
  Settle();
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(full, 0);
  EXPECT_EQ(bar->Text->text, "0 / 10");
}

TEST_F(ProgressBar, ImmediateJumpsAndInitializeStopsARunningSequence) {
  WithBottomFills();
  bar->Initialize(0, 0, 10);
  bar->UpdateDisplay(7, 0, 10, true);
  EXPECT_FALSE(bar->IsAnimating());
  EXPECT_FLOAT_EQ(bar->BottomFillHigher->fillAmount(), 0.7f);
  bar->UpdateDisplay(2, 0, 10);
  bar->Initialize(9, 0, 10);
  EXPECT_FALSE(bar->IsAnimating());
  // The cancelled sequence would have ended after 0.35 s. Running 0.5 s shows that none of its
  // steps is left to pull the fills down to 0.2.
  e.RunFrames(50);
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 0.9f);
  EXPECT_FLOAT_EQ(bar->BottomFillLower->fillAmount(), 0.9f);
}

struct TextCase {
  TextDisplayMode mode;
  std::int64_t value, min, max;
  const char* text;
};

TEST_F(ProgressBar, TextModes) {
  const TextCase cases[] = {
      {TextDisplayMode::ProgressPercent, 12345, 0, 100000, "12.3%"},
      {TextDisplayMode::ProgressPercent, 12, 0, 100, "12%"},
      {TextDisplayMode::ProgressPercent, 150, 100, 200, "50%"},
      {TextDisplayMode::True, 1500, 1000, 20000, "1,500 / 20,000"},
      {TextDisplayMode::Progress, 1500, 1000, 20000, "500 / 19,000"},
      {TextDisplayMode::Progress, 0, 0, 0, "0 / 0"},
      {TextDisplayMode::ProgressPercent, 5, 5, 5, "100%"},
  };
  for (const TextCase& c : cases) {
    bar->TextMode = c.mode;
    // The mode is set first because Initialize writes the text. In Progress mode the minimum is
    // taken off both numbers: 1500 in 1000 to 20000 gives 500 / 19,000.
    bar->Initialize(c.value, c.min, c.max);
    EXPECT_EQ(bar->Text->text, c.text) << static_cast<int>(c.mode) << " " << c.value;
  }
}

TEST_F(ProgressBar, TheFirstNumberRoundsHalfToEven) {
  bar->TextMode = TextDisplayMode::True;
  bar->Initialize(0, 0, 4);
  // Fill amounts that put the shown value exactly halfway between two integers.
  const std::pair<float, const char*> cases[] = {
      {0.125f, "0 / 4"}, {0.375f, "2 / 4"}, {0.625f, "2 / 4"}, {0.875f, "4 / 4"}};
  // The fills are exact in binary, so the ties are real: times 4 they give 0.5, 1.5, 2.5 and 3.5,
  // shown as 0, 2, 2 and 4.
  for (const auto& [fill, text] : cases) {
    bar->TopFill->SetFillAmount(fill);
    bar->UpdateText();
    EXPECT_EQ(bar->Text->text, text) << fill;
  }
}

TEST_F(ProgressBar, TheTextIsWrittenOnlyWhenItsNumbersChange) {
  bar->TextMode = TextDisplayMode::True;
  bar->Initialize(0, 0, 1000);
  const int start = bar->Text->dirtyCount;
  // Steps of an animation that show the same whole number write nothing.
  for (float fill : {0.1001f, 0.1002f, 0.1003f}) {
    bar->TopFill->SetFillAmount(fill);
    bar->UpdateText();
  }
  EXPECT_EQ(bar->Text->text, "100 / 1,000");
  // The first fill changes the number from 0 to 100 and is the one write; 100.2 and 100.3 round to
  // 100 as well.
  EXPECT_EQ(bar->Text->dirtyCount, start + 1);
  // Text put there by something else is replaced at the next step, whatever the numbers.
  bar->Text->SetText("other");
  bar->UpdateText();
  EXPECT_EQ(bar->Text->text, "100 / 1,000");
  // Large and negative numbers keep the formatter's form.
  bar->Initialize(-1234567, -2000000, 2000000000);
  EXPECT_EQ(bar->Text->text, "-1,234,567 / 2,000,000,000");
  bar->TextMode = TextDisplayMode::Progress;
  bar->UpdateText();
  // The minimum of -2,000,000 is subtracted: -1,234,567 becomes 765,433 and the maximum grows by
  // 2,000,000.
  EXPECT_EQ(bar->Text->text, "765,433 / 2,002,000,000");
}

struct EmptyRangeCase {
  // The second number serves as both minimum and maximum.
  std::int64_t target, at;
  float fill;
};

TEST_F(ProgressBar, ABarWithNoRangeIsFullOnlyAtItsEnd) {
  bar->TextMode = TextDisplayMode::ProgressPercent;
  const EmptyRangeCase cases[] = {{7, 7, 1.f}, {3, 7, 0.f}, {9, 7, 1.f}};
  for (const EmptyRangeCase& c : cases) {
    // With no range there is nothing to divide by, so the target is compared with the end: 3 is
    // below 7 and gives 0, while 7 and 9 give 1.
    EXPECT_FLOAT_EQ(UiProgressBar::Fraction(c.target, c.at, c.at), c.fill);
  }
  bar->Initialize(0, 0, 10);
  bar->UpdateDisplay(7, 7, 7);
  Settle();
  EXPECT_FLOAT_EQ(bar->TopFill->fillAmount(), 1.f);
  EXPECT_EQ(bar->Text->text, "100%");
  EXPECT_EQ(bar->Text->text.find("NaN"), std::string::npos);
  EXPECT_EQ(full, 1);
}

TEST_F(ProgressBar, AnInvertedRangeIsLoggedAndSkipped) {
  bar->Initialize(3, 0, 10);
  // The minimum is above the maximum. The call neither throws nor clamps, and the earlier target
  // of 3 stays.
  bar->UpdateDisplay(5, 10, 0);
  EXPECT_EQ(bar->CurrentTargetValue, 3);
  EXPECT_TRUE(e.log().Contains("update skipped"));
}

TEST(LoadingBar, FollowsTheSceneManagerAndPlacesTheEffect) {
  engine::Engine e;
  auto& managers = e.CreateObject("Managers");
  auto& scenes = managers.AddComponent<SceneManager>();
  auto& root = e.CreateObject("Loading");
  auto& bar = root.AddComponent<LoadingProgressBar>();
  bar.LoadingBar = &e.CreateObject("Fill", &root).AddComponent<engine::Image>();
  bar.LoadingText = &e.CreateObject("Text", &root).AddComponent<engine::Label>();
  bar.EndBarEffect = &e.CreateObject("Effect", &root);
  // Starts switched off, so that finding it active later proves the bar turned it on.
  bar.EndBarEffect->SetActive(false);
  bar.StartPoint = &e.CreateObject("Start", &root).transform();
  bar.EndPoint = &e.CreateObject("End", &root).transform();
  bar.EndPoint->SetPosition({100, 0, 0});
  scenes.LoadingText = "Loading Zones";
  e.Frame();
  const float fraction = scenes.FullLoadedFraction();
  // The checks below are about a bar that is still under way, so the test stops if loading is all
  // but done.
  ASSERT_LT(fraction, 0.99f);
  EXPECT_FLOAT_EQ(bar.LoadingBar->fillAmount(), fraction);
  EXPECT_EQ(bar.LoadingText->text, "Loading Zones");
  EXPECT_TRUE(bar.EndBarEffect->activeSelf());
  EXPECT_FLOAT_EQ(bar.EndBarEffect->transform().position().x, 100 * fraction);
  // Once per enabling of the bar.
  bar.EndBarEffect->SetActive(false);
  e.Frame();
  EXPECT_FALSE(bar.EndBarEffect->activeSelf());
  // Switching the bar off and on arms the effect again, which a mere further frame did not.
  root.SetActive(false);
  root.SetActive(true);
  e.Frame();
  EXPECT_TRUE(bar.EndBarEffect->activeSelf());
}

}  // namespace
}  // namespace varnhold
