/*
 * Drives the UI widgets on a made-up screen of 1000 x 500: layout, finding the control under a
 * tap, change events, rich text, the text dump of what is visible, and canvas scaling. The Ui
 * fixture stretches one canvas over the screen, so canvas units and pixels agree until a scaler
 * changes that. A tap is injected as input and acts in the frame that follows, which Tap runs at
 * once. Layout and value setters show their result without a frame, while the cases run one before
 * they look at a scaler's effect.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/ui_inspector.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

class Ui : public ::testing::Test {
 protected:
  Ui() {
    e.ui().screenWidth = 1000;
    e.ui().screenHeight = 500;
    canvasObject = &e.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    RectOf(*canvasObject).Stretch();
  }

  // A rectangle of the given size centred at a screen point.
  SceneObject& Box(const std::string& name, Vector2 center, Vector2 size, SceneObject* parent = nullptr) {
    SceneObject& o = e.CreateObject(name, parent ? parent : canvasObject);
    RectTransform& r = RectOf(o);
    r.SetSizeDelta(size);
    r.transform().SetPosition({center.x, center.y, 0});
    return o;
  }

  // The counter is held by reference, so it must live for as long as the button can be clicked.
  Button& MakeButton(const std::string& name, Vector2 center, Vector2 size, int& clicks,
                     SceneObject* parent = nullptr) {
    SceneObject& o = Box(name, center, size, parent);
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    b.onClick += [&clicks] { ++clicks; };
    return b;
  }

  void Tap(Vector2 at) {
    // The injection has to come before the frame, since the press is seen during that frame only.
    e.input().InjectMouseDown(at);
    e.Frame();
  }

  Engine e;
  SceneObject* canvasObject = nullptr;
};

TEST_F(Ui, RectangleSizeAnchorsCornersAndScreenPoints) {
  RectTransform& canvas = RectOf(*canvasObject);
  EXPECT_EQ(canvas.size(), Vector2(1000, 500));
  EXPECT_EQ(canvas.transform().position(), Vector3(500, 250, 0));

  SceneObject& panel = e.CreateObject("Panel", canvasObject);
  RectTransform& r = RectOf(panel);
  r.SetAnchors({0, 0}, {1, 1});
  r.SetSizeDelta({-100, -50});  // 50 and 25 in from every edge
  r.SetAnchoredPosition({0, 0});
  // With the anchors at opposite corners, the size is the parent's plus the delta: 1000 - 100 by
  // 500 - 50.
  EXPECT_EQ(r.size(), Vector2(900, 450));
  auto corners = r.GetWorldCorners();
  EXPECT_EQ(corners[0], Vector3(50, 25, 0));
  EXPECT_EQ(corners[2], Vector3(950, 475, 0));
  EXPECT_TRUE(UiGeometry::RectangleContainsScreenPoint(r, {60, 30}));
  EXPECT_FALSE(UiGeometry::RectangleContainsScreenPoint(r, {40, 30}));
  Vector2 local;
  // Local points are measured from the panel's middle, which lies at (500, 250) on the screen and
  // so gives (0, 0).
  UiGeometry::ScreenPointToLocalPointInRectangle(r, {500, 250}, nullptr, local);
  EXPECT_EQ(local, Vector2(0, 0));

  // A fixed-size rectangle anchored to the top-right corner.
  SceneObject& badge = e.CreateObject("Badge", &panel);
  RectTransform& b = RectOf(badge);
  b.SetAnchors({1, 1}, {1, 1});
  b.SetSizeDelta({20, 10});
  // The anchor is the panel's corner at (950, 475). Moving the centre in by half the badge's size,
  // 10 and 5, puts the badge's own corner exactly there.
  b.SetAnchoredPosition({-10, -5});
  EXPECT_EQ(b.GetWorldCorners()[2], Vector3(950, 475, 0));

  int resized = 0;
  r.OnDimensionsChanged += [&resized] { ++resized; };
  int childResized = 0;
  SceneObject& fill = e.CreateObject("Fill", &panel);
  RectOf(fill).Stretch();
  // Subscribed after Stretch, so the setup is not counted.
  RectOf(fill).OnDimensionsChanged += [&childResized] { ++childResized; };
  r.SetSizeDelta({-100, -50});  // unchanged: no event
  EXPECT_EQ(resized, 0);
  // The canvas grows to 1200 x 500, which makes the panel 1200 - 100 = 1100 wide, and the fill
  // inside follows. Each of the two reports the one change once.
  canvas.SetSizeDelta({200, 0});  // the stretched panel follows its parent
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(childResized, 1);
  EXPECT_EQ(RectOf(fill).size(), Vector2(1100, 450));
}

TEST_F(Ui, ATapClicksTheControlDrawnTopmostUnderIt) {
  int back = 0, front = 0, hud = 0;
  Button& b = MakeButton("Back", {500, 250}, {400, 200}, back);
  // Created after Back and so drawn over it, in the range 450 to 550 by 225 to 275.
  MakeButton("Front", {500, 250}, {100, 50}, front);
  SceneObject& label = Box("Caption", {100, 100}, {80, 40}, &b.object());
  label.AddComponent<Label>().text = "Back";  // a label does not catch taps
  MakeButton("Hud", {100, 100}, {80, 40}, hud, &e.CreateObject("Other"));  // not below a canvas

  Tap({500, 250});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  // Inside Back, which spans 300 to 700 by 150 to 350, but outside Front.
  Tap({650, 300});
  EXPECT_EQ(back, 1);
  Tap({100, 100});
  EXPECT_EQ(hud, 0);
  e.Frame();  // the press was for one frame only
  // One click each so far: neither the tap on the caption, a child of Back, nor the frame without
  // input added another.
  EXPECT_EQ(back + front, 2);
  EXPECT_FALSE(e.input().GetMouseButtonDown(0));

  // A higher sorting order draws on top; a disabled control swallows the tap without acting.
  SceneObject& overlay = e.CreateObject("Overlay");
  overlay.AddComponent<Canvas>().sortingOrder = 5;
  RectOf(overlay).Stretch();
  int top = 0;
  Button& topButton = MakeButton("Top", {500, 250}, {100, 50}, top, &overlay);
  topButton.interactable = false;
  Tap({500, 250});
  // The sum still holds only Front's first click: the disabled button did not act, and the tap did
  // not fall through to Front either.
  EXPECT_EQ(top + front, 1);
  // With this off, the whole overlay lets taps through, so the next one reaches Front again.
  overlay.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Tap({500, 250});
  EXPECT_EQ(front, 2);

  e.input().InjectTouch({{650, 300}, TouchPhase::Moved});
  e.Frame();
  EXPECT_EQ(back, 1);  // only a touch that begins is a tap
  e.input().InjectTouch({{650, 300}, TouchPhase::Began});
  e.Frame();
  EXPECT_EQ(back, 2);
}

TEST_F(Ui, TogglesSlidersAndInputFieldsNotifyOnlyOnChange) {
  SceneObject& o = Box("Controls", {500, 250}, {100, 100});
  auto& toggle = o.AddComponent<Toggle>();
  std::vector<bool> toggled;
  toggle.onValueChanged += [&](bool v) { toggled.push_back(v); };
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  // Changes the value silently. Of the three calls only the first is recorded, as the second
  // changes nothing.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(toggled, std::vector<bool>{true});

  auto& slider = o.AddComponent<Slider>();
  std::vector<float> slid;
  slider.onValueChanged += [&](float v) { slid.push_back(v); };
  slider.SetMinValue(1);
  slider.SetMaxValue(10);
  slider.SetWholeNumbers(true);
  slider.SetValue(4.6f);
  slider.SetValue(40);
  slider.SetValueWithoutNotify(2);
  slider.DragTo(0);
  // Raising the minimum to 1 lifts the value to 1, the first event. Then 4.6 is rounded to 5 and
  // 40 is held to 10. The silent set to 2 leaves no entry, and the drag to 0 ends at the minimum,
  // 1.
  EXPECT_EQ(slid, (std::vector<float>{1, 5, 10, 1}));
  EXPECT_EQ(slider.value(), 1);

  SceneObject& fieldObject = Box("Field", {200, 200}, {100, 40});
  fieldObject.AddComponent<Image>();
  auto& field = fieldObject.AddComponent<InputField>();
  field.SetCharacterLimit(4);
  // Returning 0 drops the character; any other result is what gets entered.
  field.onValidateInput = [](const std::string&, char32_t c) -> char32_t { return c == '!' ? 0 : c; };
  std::vector<std::string> changes, ends;
  field.onValueChanged += [&](std::string t) { changes.push_back(t); };
  field.onEndEdit += [&](std::string t) { ends.push_back(t); };
  Tap({200, 200});
  EXPECT_TRUE(field.isFocused());
  // The literal is split because c, d and e are hex digits and would otherwise be read as part of
  // the escape. The two bytes before the split are one character in UTF-8, so the limit of 4
  // leaves room for "cd" after it.
  field.Type("a!\xC3\xA9" "cde");  // the validator drops '!', the limit the rest
  EXPECT_EQ(field.text(), "a\xC3\xA9" "cd");
  // One event for each character accepted, none for those dropped.
  EXPECT_EQ(changes.size(), 4u);
  // Text set from code is cut to the limit as well, from six characters to four.
  field.SetText("wxyz12");
  EXPECT_EQ(field.text(), "wxyz");
  Tap({900, 50});  // tapping elsewhere ends the edit
  EXPECT_FALSE(field.isFocused());
  // The end event comes once, with the text as it stood when the focus was lost.
  EXPECT_EQ(ends, std::vector<std::string>{"wxyz"});
}

// A key let go is seen during the next frame only, by every component that asks.
TEST_F(Ui, KeyReleasesLastOneFrame) {
  struct KeyReader : Component {
    void Update() override {
      // Each frame adds two characters, the first for Return and the second for KeypadEnter.
      seen.push_back(engine().input().GetKeyUp(KeyCode::Return) ? 'R' : '-');
      seen.push_back(engine().input().GetKeyUp(KeyCode::KeypadEnter) ? 'E' : '-');
    }
    std::string seen;
  };
  auto& reader = e.CreateObject("Keys").AddComponent<KeyReader>();
  e.Frame();
  e.input().InjectKeyUp(KeyCode::Return);
  e.Frame();
  e.input().InjectKeyUp(KeyCode::KeypadEnter);
  e.Frame();
  e.Frame();
  // Frame by frame this is "--", "R-", "-E" and "--": each release shows in the frame after its
  // injection and is gone in the next.
  EXPECT_EQ(reader.seen, "--R--E--");
}

TEST_F(Ui, RichTextFromOthersCannotOpenTags) {
  std::string hostile = "<color=red>Admin</color> <b>hi</b>";
  auto& label = Box("Chat", {0, 0}, {10, 10}).AddComponent<Label>();
  label.kind = TextKind::Rich;
  // Escaping keeps the inner tags as plain characters, so VisibleText removes only the yellow pair
  // around them and gives back the text as it was written.
  label.text = "<color=yellow>" + EscapeRichText(hostile) + "</color>";
  EXPECT_EQ(label.VisibleText(), hostile);
  // Without escaping, the same tags are read as markup and vanish from the visible text.
  label.text = hostile;
  EXPECT_EQ(label.VisibleText(), "Admin hi");
  label.kind = TextKind::Plain;
  EXPECT_EQ(label.VisibleText(), hostile);
  // Angle brackets that do not form a tag are left in place.
  EXPECT_EQ(StripRichText("a < b and 3<4> x"), "a < b and 3<4> x");
  label.color = Color(1, 0.5f, 0);
  // Half of 255 is 127.5, which is rounded up to 128, or 80 in hex.
  EXPECT_EQ(label.ColorHex(), "FF8000");
}

TEST_F(Ui, InspectorListsWhatIsVisible) {
  int clicks = 0;
  Button& ok = MakeButton("Ok", {500, 250}, {100, 50}, clicks);
  ok.object().AddComponent<Label>().text = "OK";
  Box("Title", {500, 400}, {300, 50}).AddComponent<Label>().text = "Sell \"sword\"?";
  Box("Hidden", {0, 0}, {1, 1}).SetActive(false);
  std::string dump = UiInspector::Dump(e);
  // Children are indented by two spaces, in the order they were created, and quotes within a text
  // are escaped. The inactive box does not appear.
  EXPECT_EQ(dump,
            "Canvas [canvas order=0]\n"
            "  Ok [button] \"OK\"\n"
            "  Title \"Sell \\\"sword\\\"?\"\n");
  ok.interactable = false;
  EXPECT_NE(UiInspector::Dump(e).find("Ok [button disabled]"), std::string::npos);
}

TEST(CanvasScaler, TheFactorFollowsTheScreenByWidthHeightOrBetween) {
  struct Case {
    Vector2 reference;
    float match;
    float factor;
  };
  const Vector2 screen{1000, 500};
  // A reference of 2000 x 500 gives ratios of 0.5 by width and 1 by height. A match of 0 takes the
  // first and 1 the second; 0.5 takes their geometric mean, the root of 0.5, not the plain average
  // 0.75. In the same way, ratios of 2 and 0.5 for 500 x 1000 cancel out to 1. The last three
  // references, with a side of zero or less, fall back to 1.
  for (const Case& c : {Case{{1000, 500}, 0, 1}, Case{{1000, 500}, 1, 1}, Case{{2000, 500}, 0, 0.5f},
                        Case{{2000, 500}, 1, 1}, Case{{2000, 500}, 0.5f, 0.70710678f}, Case{{500, 1000}, 0.5f, 1},
                        Case{{500, 500}, 0, 2}, Case{{500, 500}, 7, 1},  // the match is held to 0..1
                        Case{{0, 500}, 0, 1}, Case{{-100, 500}, 0, 1}, Case{{1000, 0}, 1, 1}}) {
    Engine e;
    auto& scaler = e.CreateObject("Canvas").AddComponent<CanvasScaler>();
    scaler.referenceResolution = c.reference;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(screen), c.factor) << c.reference.x << "x" << c.reference.y << " " << c.match;
  }
  Engine e;
  // A screen of no size also gives 1 rather than a factor of 0.
  EXPECT_EQ(e.CreateObject("Canvas").AddComponent<CanvasScaler>().ScaleFactorFor({0, 0}), 1);
}

TEST_F(Ui, AReferenceResolutionOfTheScreenLeavesTheLayoutAsItIs) {
  int clicks = 0;
  Button& b = MakeButton("Ok", {700, 300}, {100, 50}, clicks);
  // Taken before the scaler is added, so the layout can be compared corner by corner afterwards.
  const auto corners = RectOf(b.object()).GetWorldCorners();
  auto& scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1000, 500};
  scaler.matchWidthOrHeight = 0.5f;
  e.Frame();
  EXPECT_EQ(canvasObject->GetComponent<Canvas>()->scaleFactor(), 1);
  EXPECT_EQ(RectOf(*canvasObject).size(), Vector2(1000, 500));
  EXPECT_EQ(RectOf(b.object()).GetWorldCorners(), corners);
  Tap({700, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, AScaledCanvasGrowsWithItsControlsAndTheirHitAreas) {
  int clicks = 0;
  // 200 to the right of the centre, 100 x 50.
  Button& b = MakeButton("Ok", {700, 250}, {100, 50}, clicks);
  RectTransform& rect = RectOf(b.object());
  int resized = 0;
  rect.OnDimensionsChanged += [&resized] { ++resized; };
  auto& scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler.referenceResolution = {800, 500};  // the screen's width is 1.25 of it
  e.Frame();
  EXPECT_FLOAT_EQ(canvasObject->GetComponent<Canvas>()->scaleFactor(), 1.25f);
  // 1000 / 1.25 by 500 / 1.25.
  EXPECT_EQ(RectOf(*canvasObject).size(), Vector2(800, 400));  // the canvas spans the screen in its units
  EXPECT_EQ(RectOf(*canvasObject).transform().position(), Vector3(500, 250, 0));
  EXPECT_EQ(rect.size(), Vector2(100, 50));
  // The offset from the centre grows from 200 to 250 and the width from 100 to 125, so the button
  // now spans 687.5 to 812.5 across, around 750.
  auto corners = rect.GetWorldCorners();
  EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 125);
  EXPECT_FLOAT_EQ(corners[2].y - corners[0].y, 62.5f);
  EXPECT_EQ(UiSystem::CenterOnScreen(rect), Vector2(750, 250));
  EXPECT_EQ(resized, 0);  // its own size in canvas units is the same
  Tap({700 + 55, 250});   // beyond the old right edge, inside the new one
  EXPECT_EQ(clicks, 1);
  Tap({640, 250});  // inside the old rectangle, left of the new one
  EXPECT_EQ(clicks, 1);

  // Disabled, the scaler gives the canvas back its pixels.
  scaler.SetEnabled(false);
  e.Frame();
  EXPECT_EQ(canvasObject->GetComponent<Canvas>()->scaleFactor(), 1);
  EXPECT_EQ(RectOf(*canvasObject).size(), Vector2(1000, 500));
  EXPECT_EQ(rect.GetWorldCorners()[0], Vector3(650, 225, 0));
  // The left edge is back at 650, so 640 misses and 660 hits.
  Tap({640, 250});
  EXPECT_EQ(clicks, 1);
  Tap({660, 250});
  EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, OnlyScreenSpaceRootCanvasesAreScaled) {
  SceneObject& inner = e.CreateObject("Inner", canvasObject);
  RectOf(inner).Stretch();
  inner.AddComponent<Canvas>();
  // This scaler has no effect, because its canvas lies below another canvas.
  inner.AddComponent<CanvasScaler>().referenceResolution = {500, 250};
  SceneObject& world = e.CreateObject("Nameplate");
  RectOf(world).SetSizeDelta({2, 1});
  world.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  world.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // Here the scaler is passed over because the canvas is placed in the world; applying it would
  // replace the scale set just before.
  world.AddComponent<CanvasScaler>().referenceResolution = {500, 250};
  e.Frame();
  EXPECT_EQ(inner.GetComponent<Canvas>()->scaleFactor(), 1);
  EXPECT_EQ(inner.transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(world.GetComponent<Canvas>()->scaleFactor(), 1);
  EXPECT_EQ(world.transform().localScale(), Vector3(0.01f, 0.01f, 0.01f));  // left as the scene set it
  // The inner one follows the root's scale as any child does.
  canvasObject->AddComponent<CanvasScaler>().referenceResolution = {500, 250};
  e.Frame();
  EXPECT_EQ(canvasObject->GetComponent<Canvas>()->scaleFactor(), 2);
  EXPECT_EQ(inner.transform().lossyScale(), Vector3(2, 2, 2));
  EXPECT_EQ(RectOf(inner).size(), Vector2(500, 250));
}

}  // namespace
}  // namespace engine
