/*
 * Checks the helpers that tap a control as a finger would: through the screen, at the control's
 * centre, so that whatever lies on top there takes the tap. Screen builds the scene and counts the
 * presses; FingerTap lends it to the longer cases, while the table case makes a new one for each
 * row. The table compares the reason found, its wording, whether a tap is injected and whether a
 * press follows one frame later. The other cases look at the message of a refused tap, two
 * controls on one object, and waiting for a cover to lift.
 */
#include "support/finger_tap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace {

// A made-up screen of 1000 x 500 with one canvas, where each case places the control it taps.
struct Screen {
  Screen() {
    e.ui().screenWidth = 1000;
    e.ui().screenHeight = 500;
    canvas = &e.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::RectOf(*canvas).Stretch();
  }

  // The object goes below the canvas unless a parent is given. The position is set in world space,
  // which on this canvas is a screen point, so {300, 200} means the same spot whatever the parent.
  engine::SceneObject& Box(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                           engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = e.CreateObject(name, parent ? parent : canvas);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.transform().SetPosition({centre.x, centre.y, 0});
    return o;
  }
  // A button with its own graphic that counts its presses.
  engine::Button& Counted(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                          engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = Box(name, centre, size, parent);
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    // The buttons of one screen share this count, so a press that lands on a covering button shows
    // up just as one on the control does.
    button.onClick += [this] { ++presses; };
    return button;
  }

  engine::Engine e;
  engine::SceneObject* canvas = nullptr;
  int presses = 0;
};

class FingerTap : public ::testing::Test, public Screen {};

// Each case builds a control (and what lies around it) and names the words the fault must hold; an empty
// fragment means the control takes the tap.
struct TapCase {
  // Printed as the trace when a row fails, to tell which one it was.
  const char* what;
  // Returns the object to tap, which need not be the last one created.
  std::function<const engine::SceneObject&(Screen&)> build;
  vhtest::TapMiss miss;
  // Matched as a part of the message, so the message may say more around it.
  const char* fault;
};

// The control most cases tap, in the middle of the left half.
engine::SceneObject& Control(Screen& t) { return t.Counted("Control", {300, 200}, {100, 60}).object(); }

TEST(FingerTapCases, ATapAtTheCentreNamesWhatTakesIt) {
  const TapCase cases[] = {
      {"the control itself", [](Screen& t) -> const engine::SceneObject& { return Control(t); },
       vhtest::TapMiss::None, ""},
      {"covered by a panel",
       [](Screen& t) -> const engine::SceneObject& {
         const engine::SceneObject& control = Control(t);
         // Created after the control and so drawn over it. It has a graphic but no control, which
         // makes it a panel in the report. It spans 210 to 410 by 110 to 310 and so holds the
         // control's centre at (300, 200).
         t.Box("Cover", {310, 210}, {200, 200}).AddComponent<engine::Image>();
         return control;
       },
       vhtest::TapMiss::Panel, "the panel Canvas/Cover takes the tap meant for Canvas/Control"},
      {"covered by another control",
       [](Screen& t) -> const engine::SceneObject& {
         const engine::SceneObject& control = Control(t);
         // Smaller than the control, but it lies over the centre, and that is the point being
         // tapped.
         t.Counted("Other", {300, 200}, {40, 40});
         return control;
       },
       vhtest::TapMiss::OtherControl, "the control Canvas/Other takes the tap meant for Canvas/Control"},
      {"a bare rectangle with no graphic",
       [](Screen& t) -> const engine::SceneObject& {
         engine::SceneObject& o = t.Box("Bare", {300, 200}, {100, 60});
         // The toggle is a control, but without an image there is no graphic to catch the tap.
         o.AddComponent<engine::Toggle>();
         return o;
       },
       vhtest::TapMiss::Nothing, "nothing takes a tap at the centre of Canvas/Bare"},
      {"no rectangle",
       [](Screen& t) -> const engine::SceneObject& {
         // Made without RectOf, so the marker has no rectangle even though its child icon has both
         // a rectangle and a graphic.
         engine::SceneObject& o = t.e.CreateObject("Marker", t.canvas);
         engine::SceneObject& icon = t.Box("Icon", {300, 200}, {40, 40}, &o);
         icon.AddComponent<engine::Image>();
         o.AddComponent<engine::Button>();
         return o;
       },
       vhtest::TapMiss::NoRectangle, "Canvas/Marker has no rectangle"},
      {"a rectangle of no size",
       [](Screen& t) -> const engine::SceneObject& {
         // The width is 100; a height of zero is enough to count as no size.
         return t.Counted("Flat", {300, 200}, {100, 0}).object();
       },
       vhtest::TapMiss::NoSize, "Canvas/Flat has a rectangle of no size"},
      {"off the screen",
       [](Screen& t) -> const engine::SceneObject& {
         return t.Counted("Parked", {1200, 200}, {100, 60}).object();
       },
       vhtest::TapMiss::OffScreen, "Canvas/Parked has its centre off the screen"},
      {"not shown",
       [](Screen& t) -> const engine::SceneObject& {
         engine::SceneObject& o = Control(t);
         o.SetActive(false);
         return o;
       },
       vhtest::TapMiss::NotShown, "Canvas/Control is not shown"},
      {"under a switched-off canvas",
       [](Screen& t) -> const engine::SceneObject& {
         // The layer's own canvas is off while its objects stay active, which is why the reason is
         // "not drawn" and differs from "not shown".
         engine::SceneObject& layer = t.Box("Layer", {500, 250}, {1000, 500});
         layer.AddComponent<engine::Canvas>().SetEnabled(false);
         return t.Counted("Control", {300, 200}, {100, 60}, &layer).object();
       },
       vhtest::TapMiss::NotDrawn, "Canvas/Layer/Control is not drawn"},
      {"faded out",
       [](Screen& t) -> const engine::SceneObject& {
         engine::SceneObject& group = t.Box("Group", {500, 250}, {1000, 500});
         group.AddComponent<engine::CanvasGroup>().alpha = 0;
         return t.Counted("Control", {300, 200}, {100, 60}, &group).object();
       },
       vhtest::TapMiss::FadedOut, "Canvas/Group/Control is faded out"},
      {"scrolled out of its list's view",
       [](Screen& t) -> const engine::SceneObject& {
         // The list spans 350 to 450 in height and the row 170 to 230, so the row lies wholly
         // outside the view.
         engine::SceneObject& list = t.Box("List", {300, 400}, {200, 100});
         list.AddComponent<engine::ScrollRect>();
         return t.Counted("Row", {300, 200}, {100, 60}, &list).object();
       },
       vhtest::TapMiss::ScrolledAway, "Canvas/List/Row is scrolled out of its list's view"},
      {"not interactable",
       [](Screen& t) -> const engine::SceneObject& {
         engine::Button& button = t.Counted("Greyed", {300, 200}, {100, 60});
         button.interactable = false;
         return button.object();
       },
       vhtest::TapMiss::Ignored, "Canvas/Greyed ignores taps"},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new screen for each row starts the press count at 0 and leaves no cover behind from the
    // row before.
    Screen fixture;
    const engine::SceneObject& control = c.build(fixture);
    const std::string fault = vhtest::WhatTakesTapAt(fixture.e, control);
    EXPECT_EQ(vhtest::ReachOf(fixture.e, control).miss, c.miss);
    if (std::string(c.fault).empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
    // A tap is injected only where the control takes it, and then reaches it on the next frame.
    EXPECT_EQ(static_cast<bool>(vhtest::TapCentre(fixture.e, control)), fault.empty());
    // The frame is run for refused taps too, so that a tap injected in spite of the refusal would
    // be counted.
    fixture.e.Frame();
    EXPECT_EQ(fixture.presses, fault.empty() ? 1 : 0);
  }
}

TEST_F(FingerTap, TheFailureNamesWhatTookTheTapAndNothingIsPressed) {
  engine::Button& control = Counted("Bag", {300, 200}, {100, 60});
  // The cover is a counted button as well, so a count of 0 shows that neither of the two was
  // pressed.
  Counted("Cover", {300, 200}, {300, 300});
  const ::testing::AssertionResult tapped = vhtest::TapCentre(e, control);
  ASSERT_FALSE(tapped);
  EXPECT_NE(std::string(tapped.message()).find("the control Canvas/Cover takes the tap meant for Canvas/Bag"),
            std::string::npos)
      << tapped.message();
  e.Frame();
  EXPECT_EQ(presses, 0);
}

TEST_F(FingerTap, OfTwoControlsOnOneObjectOnlyTheFirstTakesTheTap) {
  engine::Button& button = Counted("Elite", {300, 200}, {100, 60});
  auto& toggle = button.object().AddComponent<engine::Toggle>();
  // The toggle shares the button's object and rectangle, yet the button, added first, is the one
  // that takes the tap there. The refusal must leave no tap behind, or the single press expected
  // below would not hold.
  EXPECT_FALSE(vhtest::TapCentre(e, toggle));
  ASSERT_TRUE(vhtest::TapCentre(e, button));
  e.Frame();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(toggle.isOn());
}

// Lifts the cover once the frames it was given have run.
class LiftAfter : public engine::Component {
 public:
  int frames = 0;
  void Update() override {
    // A start of 3 hides the object in the third update. A start of 0 goes straight to -1 and does
    // not hide it.
    if (--frames == 0) object().SetActive(false);
  }
};

TEST_F(FingerTap, AWaitingFingerTapsOnceTheCoverLiftsAndFailsWhenItStays) {
  engine::Button& control = Counted("Bag", {300, 200}, {100, 60});
  engine::SceneObject& cover = Box("Cover", {300, 200}, {300, 300});
  cover.AddComponent<engine::Image>();
  cover.AddComponent<LiftAfter>().frames = 3;
  // The helper runs the frames itself, both those of the wait and the one that delivers the tap:
  // the press is counted with no Frame call here.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, control));
  EXPECT_EQ(presses, 1);

  engine::SceneObject& stays = Box("Stays", {300, 200}, {300, 300});
  stays.AddComponent<engine::Image>();
  // This cover has nothing to lift it, so the wait runs out and the failure names what is still in
  // the way.
  const ::testing::AssertionResult tapped = vhtest::TapWhenReachable(e, control, 0.2);
  ASSERT_FALSE(tapped);
  EXPECT_NE(std::string(tapped.message()).find("the panel Canvas/Stays"), std::string::npos)
      << tapped.message();
  e.Frame();
  EXPECT_EQ(presses, 1);
}

}  // namespace
