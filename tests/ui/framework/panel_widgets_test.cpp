/*
 * Exercises the small UI building blocks: tab groups, panel animations, circular masks,
 * highlights, the scene fade and the scroll helpers. Each test builds its objects in code, calls
 * the widget directly and reads back the sprites, colours, active flags or material values it left
 * behind. Tweens move on only while the test runs frames, so a state in the middle of an animation
 * is read after a few frames and an end state after many. The fixtures keep plain pointers to
 * components that belong to the engine's objects, so those pointers are good only while the
 * objects live.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/framework/highlights.h"
#include "ui/framework/panel_widgets.h"
#include "ui/screen_fixture.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

using engine::Color;

// Three tabs under one group, each with an image, a label, an inactive "Mark" label and a page
// that is a sibling of the tabs. The four sprites differ only in name, so the tests compare names.
class Tabs : public ::testing::Test {
 protected:
  Tabs() {
    auto& root = e.CreateObject("Tabs");
    group = &root.AddComponent<TabGroup>();
    group->TabActive = std::make_shared<engine::Sprite>("Active", engine::Vector2{10, 10});
    group->TabInactive = std::make_shared<engine::Sprite>("Inactive", engine::Vector2{10, 10});
    group->TabActiveExpanded = std::make_shared<engine::Sprite>("ActiveExpanded", engine::Vector2{10, 10});
    group->TabInactiveExpanded = std::make_shared<engine::Sprite>("InactiveExpanded", engine::Vector2{10, 10});
    group->Active = Color{1, 0, 0, 1};
    group->Inactive = Color{0, 0, 1, 1};
    group->TextColorActive = Color::white();
    group->TextColorInactive = Color::black();
    for (int i = 0; i < 3; ++i) {
      auto& tab = e.CreateObject("Tab" + std::to_string(i), &root);
      // The images start without a sprite. The first table step depends on this: "none" proves
      // that the call applied no look at all.
      group->Tabs.push_back(&tab.AddComponent<engine::Image>());
      labels.push_back(&e.CreateObject("Label", &tab).AddComponent<engine::Label>());
      auto& mark = e.CreateObject("Mark", &tab);
      mark.SetActive(false);
      marks.push_back(&mark.AddComponent<engine::Label>());
      marks.back()->color = Color{0, 1, 0, 1};
      auto& page = e.CreateObject("Page" + std::to_string(i), &root);
      // Page 0 starts shown because the table begins with tab 0 as the active one.
      page.SetActive(i == 0);
      group->Pages.push_back(&page);
    }
    // Keeps every raised index in order, so a test can see both a missing event and one too many.
    group->OnActiveTabChanged.AddListener([this](int i) { events.push_back(i); });
  }
  // A missing sprite becomes "none", which keeps an untouched tab distinct from one that was given
  // a look.
  std::string Sprite(int i) const {
    auto& s = group->Tabs[static_cast<std::size_t>(i)]->sprite;
    return s ? s->name : "none";
  }
  bool PageShown(int i) const { return group->Pages[static_cast<std::size_t>(i)]->activeSelf(); }

  engine::Engine e;
  TabGroup* group = nullptr;
  std::vector<engine::Label*> labels, marks;
  std::vector<int> events;
};

// The rows build on each other: every step starts from the state the previous one left, and its
// events column lists the whole history so far, not just what that step added. Inserting or moving
// a row changes what the later ones must expect.
TEST_F(Tabs, SelectionTable) {
  struct Step {
    int index;
    bool force;
    bool minimize;
    std::vector<std::string> sprites;
    std::vector<bool> pages;
    std::vector<int> events;
  };
  const std::vector<Step> steps = {
      // The active tab again without force and without minimising: nothing, no event.
      {0, false, false, {"none", "none", "none"}, {true, false, false}, {}},
      // Forced: looks re-applied, event raised.
      {0, true, false, {"Active", "Inactive", "Inactive"}, {true, false, false}, {0}},
      {2, false, false, {"Inactive", "Inactive", "Active"}, {false, false, true}, {0, 2}},
      // With minimising, tapping the active tab hides its page and every tab shows the plain inactive sprite.
      {2, false, true, {"Inactive", "Inactive", "Inactive"}, {false, false, false}, {0, 2}},
      {2, false, true, {"InactiveExpanded", "InactiveExpanded", "ActiveExpanded"}, {false, false, true}, {0, 2}},
      {1, false, true, {"InactiveExpanded", "ActiveExpanded", "InactiveExpanded"}, {false, true, false}, {0, 2, 1}},
  };
  for (std::size_t n = 0; n < steps.size(); ++n) {
    const Step& s = steps[n];
    // The flag has to be set before the call, because it decides what selecting the active tab
    // means. In step 3 tab 2 is already active, so its page folds away; step 4 selects it again
    // and unfolds it with the expanded sprites. Neither adds an event, since the index stays 2.
    // Step 5 moves to tab 1 and adds one.
    group->EnablePageMinimize = s.minimize;
    group->SelectTab(s.index, s.force);
    for (int i = 0; i < 3; ++i) {
      // The step number in the message is needed to find the failing row, as all rows share these
      // two checks.
      EXPECT_EQ(Sprite(i), s.sprites[static_cast<std::size_t>(i)]) << "step " << n << " tab " << i;
      EXPECT_EQ(PageShown(i), s.pages[static_cast<std::size_t>(i)]) << "step " << n << " page " << i;
    }
    EXPECT_EQ(events, s.events) << "step " << n;
  }
  EXPECT_EQ(group->ActiveTabIndex, 1);
  EXPECT_TRUE(group->IsExpanded());
  // Labels follow the look, a label named "Mark" keeps its colour.
  EXPECT_EQ(labels[1]->color, Color::white());
  // Tab 0 is inactive after the last step, so its label has the inactive text colour.
  EXPECT_EQ(labels[0]->color, Color::black());
  EXPECT_EQ(marks[0]->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(group->Tabs[1]->color, (Color{1, 0, 0, 1}));

  // Folding gives even the active tab the plain inactive sprite, just as a second tap does with
  // minimising on.
  group->SetExpanded(false);
  EXPECT_FALSE(group->IsExpanded());
  EXPECT_EQ(Sprite(1), "Inactive");
  // Clearing changes the looks only: the index stays 1 and no event is raised, so the count is
  // still the three from the table.
  group->ClearSelection();
  EXPECT_EQ(Sprite(1), "Inactive");
  EXPECT_EQ(group->ActiveTabIndex, 1);
  EXPECT_EQ(events.size(), 3u);
}

// Selecting tab 1 makes tab 0 need the inactive sprite, which is null here, so the tab is hidden
// instead of being drawn without one. Tab 1 uses the active sprite and stays.
TEST_F(Tabs, ATabWithoutItsSpriteIsHiddenAndTabsCanBeSwitchedOff) {
  group->TabInactive = nullptr;
  group->SelectTab(1);
  EXPECT_FALSE(group->Tabs[0]->object().activeSelf());
  EXPECT_TRUE(group->Tabs[1]->object().activeSelf());
  group->EnableTab(1, false);
  EXPECT_FALSE(group->Tabs[1]->object().activeSelf());
  // With the third argument set, the whole group object is switched off, not just tab 2.
  group->EnableTab(2, false, true);
  EXPECT_FALSE(group->object().activeSelf());
  // There are three tabs, so index 7 is out of range. Nothing is checked afterwards; the call only
  // has to return.
  group->EnableTab(7, false);
}

TEST_F(Tabs, StartUpWithSeveralPagesShownLeavesOnlyTheActiveOne) {
  // Pages 0 and 2 are now both shown, and the active index is set before the first frame, so
  // start-up has to settle on page 2. It does so without raising an event, because the player has
  // chosen nothing.
  group->Pages[2]->SetActive(true);
  group->ActiveTabIndex = 2;
  e.Frame();
  EXPECT_FALSE(PageShown(0));
  EXPECT_TRUE(PageShown(2));
  EXPECT_TRUE(events.empty());
}

TEST(PanelAnimation, StartsHiddenShowsForInAndHidesAfterOut) {
  engine::Engine e;
  auto& o = e.CreateObject("Panel");
  auto& canvas = o.AddComponent<engine::Canvas>();
  auto& group = o.AddComponent<engine::CanvasGroup>();
  auto make = [&](float to) -> engine::TweenAnimation& {
    auto& a = o.AddComponent<engine::TweenAnimation>();
    // The group is captured by reference but the target by value: build runs after make has
    // returned, when its parameter no longer exists.
    a.build = [&group, to](engine::TweenAnimation& self) {
      return self.engine().tweens().Fade(group, to, 0.2f).SetAutoKill(false);
    };
    return a;
  };
  auto& out = make(0);
  auto& in = make(1);
  // The controller is added while the object is inactive, so both animation fields are filled
  // before the object becomes active. That is the moment at which the canvas is expected to be
  // hidden.
  o.SetActive(false);
  auto& panel = o.AddComponent<UiPanelAnimationController>();
  panel._outAnimation = &out;
  panel._inAnimation = &in;
  o.SetActive(true);
  EXPECT_FALSE(canvas.enabled());

  // The callbacks add different amounts so that the total tells which ran: 1 for In, then 10 for
  // Out, makes 11. An In callback running twice would give 12, an Out callback running twice 21.
  int done = 0;
  panel.PlayAnimation(AnimationType::In, [&] { ++done; });
  EXPECT_TRUE(canvas.enabled());
  e.RunFrames(30);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  panel.PlayAnimation(AnimationType::Out, [&] { done += 10; });
  // The canvas has to stay on while Out plays, or the fade would not be seen. It goes off only
  // once the animation has ended.
  EXPECT_TRUE(canvas.enabled());
  e.RunFrames(30);
  EXPECT_EQ(done, 11);
  EXPECT_FALSE(canvas.enabled());
  EXPECT_FALSE(panel.IsPlaying());
}

// A player may fold the panel while it still slides in and open it again while it slides out: each request
// turns the panel round, and the last one is where it ends, once.
TEST(PanelAnimation, ARequestWhileTheOtherWayPlaysTurnsThePanelRound) {
  engine::Engine e;
  auto& o = e.CreateObject("Panel");
  float shown = 0;  // 0 folded away, 1 in view
  auto make = [&](float from, float to) -> engine::TweenAnimation& {
    auto& a = o.AddComponent<engine::TweenAnimation>();
    a.build = [&shown, from, to](engine::TweenAnimation& self) {
      // The getter gives 0 and the end value is 1, so the setter receives the progress t, which is
      // mapped onto the direction's own range. For Out, from 1 to 0, a t of 0.25 gives 1 + (0 - 1)
      // * 0.25 = 0.75.
      return self.engine().tweens().To(
          [] { return 0.f; }, [&shown, from, to](float t) { shown = from + (to - from) * t; }, 1, 0.2f);
    };
    return a;
  };
  auto& in = make(0, 1);
  auto& out = make(1, 0);
  o.SetActive(false);
  auto& panel = o.AddComponent<UiPanelAnimationController>();
  // This object has no Canvas, so hiding one after Out is switched off.
  panel._hideCanvasOnOut = false;
  panel._outAnimation = &out;
  panel._inAnimation = &in;
  o.SetActive(true);

  // Only requests that reach their end leave an entry. The first In and the Out are both cut
  // short, so their callbacks must not run, and "in again" is the sole entry.
  std::vector<std::string> ended;
  panel.PlayAnimation(AnimationType::In, [&] { ended.push_back("in"); });
  e.RunFrames(4);
  // The four frames must cover less than the 0.2 s of the tween. If In had already finished, the
  // next request would turn nothing round, so the test stops here.
  ASSERT_TRUE(in.IsPlaying());
  panel.PlayAnimation(AnimationType::Out, [&] { ended.push_back("out"); });
  EXPECT_FALSE(in.IsPlaying());
  EXPECT_TRUE(out.IsPlaying());
  e.RunFrames(4);
  ASSERT_TRUE(out.IsPlaying());
  panel.PlayAnimation(AnimationType::In, [&] { ended.push_back("in again"); });
  EXPECT_FALSE(out.IsPlaying());
  EXPECT_TRUE(panel.IsPlaying());
  e.RunFrames(60);
  EXPECT_FALSE(panel.IsPlaying());
  EXPECT_FLOAT_EQ(shown, 1);
  EXPECT_EQ(ended, (std::vector<std::string>{"in again"}));

  // A second request the same way while it plays lets it run on rather than starting it over.
  panel.PlayAnimation(AnimationType::Out);
  e.RunFrames(4);
  const float midway = shown;
  EXPECT_LT(midway, 1);
  panel.PlayAnimation(AnimationType::Out);
  e.Frame();
  // Out takes the value from 1 down to 0. A restart would throw it back towards 1, above midway,
  // whereas a tween that runs on can only be at midway or lower.
  EXPECT_LE(shown, midway);
  e.RunFrames(60);
  EXPECT_FLOAT_EQ(shown, 0);
}

// Both components write the squared radius in pixels. For the 200 by 100 rectangle that is half
// the shorter side: 0.5 * 100 = 50, squared 2500.
TEST(Masks, RadiusAndCentreGoToTheMaterial) {
  engine::Engine e;
  auto& root = e.CreateObject("Root");
  root.AddComponent<engine::Canvas>();
  auto& canvasRect = engine::RectOf(root);
  canvasRect.SetSizeDelta({1920, 1080});
  canvasRect.transform().SetPosition({960, 540, 0});
  auto& maskObject = e.CreateObject("Mask", &root);
  auto& rect = engine::RectOf(maskObject);
  rect.SetSizeDelta({200, 100});
  maskObject.transform().SetPosition({1060, 640, 0});
  auto& mask = maskObject.AddComponent<UiMask>();
  mask.UiMaskMaterial = std::make_shared<engine::Material>("Mask");
  mask.canvas = &canvasRect;
  auto& image = maskObject.AddComponent<engine::Image>();
  auto& circle = maskObject.AddComponent<CircleMask>();
  circle.Radius = 0.5f;
  e.Frame();
  EXPECT_FLOAT_EQ(mask.UiMaskMaterial->GetFloat("_RadiusSquared"), 2500);
  // The centre is relative to the canvas position: 1060 - 960 = 100 and 640 - 540 = 100.
  EXPECT_EQ(mask.UiMaskMaterial->GetVector("_Center"), (engine::Vector4{100, 100, 0, 0}));
  EXPECT_EQ(mask.UpdateInterval(), 1.f);
  const int refreshes = mask.Refreshes();
  mask.ChangeUpdateFrequency(0.1f);
  // Changing the interval also refreshes at once instead of waiting for the next turn.
  EXPECT_EQ(mask.Refreshes(), refreshes + 1);
  maskObject.SetActive(false);
  // On an inactive object the change is ignored, so the interval keeps the earlier 0.1.
  mask.ChangeUpdateFrequency(5);
  EXPECT_EQ(mask.UpdateInterval(), 0.1f);
  maskObject.SetActive(true);

  e.Frame();
  // An assertion rather than an expectation, because the following lines dereference the material.
  ASSERT_TRUE(image.material);
  EXPECT_FLOAT_EQ(image.material->GetFloat("_Radius"), 0.5f);
  EXPECT_FLOAT_EQ(image.material->GetFloat("_AntiAliasThreshold"), 0.75f);
  EXPECT_FLOAT_EQ(image.material->GetFloat("_RadiusSquared"), 2500);
  // A new size refreshes the circle.
  rect.SetSizeDelta({400, 300});
  e.Frame();
  // The shorter side is now 300, so 0.5 * 300 = 150, squared 22500.
  EXPECT_FLOAT_EQ(image.material->GetFloat("_RadiusSquared"), 22500);
}

TEST(Highlight, ACircleAroundAWideElementIsASquareOfItsWidth) {
  engine::Engine e;
  auto& root = e.CreateObject("Highlight");
  auto& h = root.AddComponent<UiHighlight>();
  h.Mask = &engine::RectOf(e.CreateObject("Mask", &root));
  h.MaskImage = &h.Mask->object().AddComponent<engine::Image>();
  h.CircleMaskSprite = std::make_shared<engine::Sprite>("Circle", engine::Vector2{1, 1});
  h.RectangleMaskSprite = std::make_shared<engine::Sprite>("Rect", engine::Vector2{1, 1});
  h.CircleHighlight = &e.CreateObject("CircleHighlight", &root);
  h.RectangleHighlight = &e.CreateObject("RectangleHighlight", &root);
  h.ArrowsContainer = &engine::RectOf(e.CreateObject("Arrows", &root));
  h.LeftArrow = &e.CreateObject("Left", &root);
  h.RightArrow = &e.CreateObject("Right", &root);
  h.AboveArrow = &e.CreateObject("Above", &root);
  h.BelowArrow = &e.CreateObject("Below", &root);
  h.BlockersContainer = &engine::RectOf(e.CreateObject("Blockers", &root));

  auto& target = engine::RectOf(e.CreateObject("Button"));
  target.SetSizeDelta({300, 80});
  target.transform().SetPosition({500, 200, 0});
  auto& tap = engine::RectOf(e.CreateObject("Tap"));
  tap.SetSizeDelta({40, 60});
  tap.transform().SetPosition({10, 20, 0});

  // The circle takes the longer side of each rectangle: 300 by 80 becomes 300 by 300 for the mask
  // and arrows, and the 40 by 60 tap area becomes 60 by 60 for the blockers. The blockers follow
  // the tap rectangle and its position, not those of the target.
  h.InitHighlight({&target, HighlightArrowType::Left, HighlightShape::Circle, &tap});
  EXPECT_EQ(h.Mask->sizeDelta(), (engine::Vector2{300, 300}));
  EXPECT_EQ(h.ArrowsContainer->sizeDelta(), (engine::Vector2{300, 300}));
  EXPECT_EQ(h.Mask->transform().position(), (engine::Vector3{500, 200, 0}));
  EXPECT_EQ(h.BlockersContainer->sizeDelta(), (engine::Vector2{60, 60}));
  EXPECT_EQ(h.BlockersContainer->transform().position(), (engine::Vector3{10, 20, 0}));
  EXPECT_TRUE(h.LeftArrow->activeSelf());
  EXPECT_FALSE(h.RightArrow->activeSelf());
  EXPECT_TRUE(h.CircleHighlight->activeSelf());
  EXPECT_FALSE(h.RectangleHighlight->activeSelf());
  EXPECT_EQ(h.MaskImage->sprite->name, "Circle");

  // The same component is used again, so this call must also undo the first one: the left arrow
  // and the square size have to go.
  h.InitHighlight({&target, HighlightArrowType::None, HighlightShape::Rectangle, &tap});
  EXPECT_EQ(h.Mask->sizeDelta(), (engine::Vector2{300, 80}));
  EXPECT_FALSE(h.LeftArrow->activeSelf());
  EXPECT_FALSE(h.AboveArrow->activeSelf());
  EXPECT_TRUE(h.RectangleHighlight->activeSelf());
  EXPECT_EQ(h.MaskImage->sprite->name, "Rect");
  // Without a target the call reports to the log instead of failing.
  h.InitHighlight({});
  EXPECT_TRUE(e.log().Contains("Nothing to highlight"));
}

// Supplies a player manager whose player appears and leaves on request. Send reads localPlayer, so
// a test has to call Spawn first.
class PersistentHighlight : public UiTest {
 protected:
  PersistentHighlight() {
    auto& managers = e.CreateObject("Managers");
    managers.AddComponent<EntityEventSystem>();
    players = &managers.AddComponent<UiFakePlayerManager>();
  }
  PersistentHighlightView& Make(bool singleUse) {
    auto& o = e.CreateObject("Highlight");
    auto& view = o.AddComponent<PersistentHighlightView>();
    view._playerPrefKey = "GuideHighlight";
    view._eventType = EventType::ScreenShown;
    view._singleUse = singleUse;
    view._highlightIcon = &e.CreateObject("Icon", &o);
    // The fields are set before this frame so that the view starts with its key, event type and
    // icon in place.
    e.Frame();
    return view;
  }
  void Send(std::shared_ptr<IEventData> data) {
    // The event goes to the current local player only, so a view hears it only if it has
    // subscribed to that player.
    EntityEventSystem::SendEvent(EventType::ScreenShown, players->localPlayer.get(), std::move(data));
  }
  static std::shared_ptr<IEventData> State(PersistentHighlightState s) {
    auto d = std::make_shared<PersistentHighlightEventData>();
    d->HighlightState = s;
    return d;
  }
  UiFakePlayerManager* players = nullptr;
};

// The preference follows the icon: 1 on show, 0 on hide. After one show and hide, a further Show
// event changes nothing for a single-use view.
TEST_F(PersistentHighlight, ASingleUseHighlightIgnoresLaterShowsButAStoredShowStillShows) {
  auto& view = Make(true);
  players->Spawn();
  EXPECT_FALSE(view._highlightIcon->activeSelf());
  EXPECT_FALSE(view.KeyExists());
  Send(nullptr);  // no data: show
  EXPECT_TRUE(view._highlightIcon->activeSelf());
  EXPECT_EQ(e.prefs().GetInt("GuideHighlight"), 1);
  Send(State(PersistentHighlightState::Hide));
  EXPECT_FALSE(view._highlightIcon->activeSelf());
  EXPECT_EQ(e.prefs().GetInt("GuideHighlight"), 0);
  Send(State(PersistentHighlightState::Show));
  EXPECT_FALSE(view._highlightIcon->activeSelf());

  players->Despawn();
  // Writes the stored value directly, as a show left over from earlier would. It is read when the
  // player spawns, so single use does not block it.
  e.prefs().SetInt("GuideHighlight", 1);
  players->Spawn();
  EXPECT_TRUE(view._highlightIcon->activeSelf());
  EXPECT_EQ(view.CurrentState(), PersistentHighlightView::State::Show);
}

TEST_F(PersistentHighlight, ANormalOneShowsWheneverItsEventSaysSo) {
  auto& view = Make(false);
  players->Spawn();
  Send(State(PersistentHighlightState::Show));
  Send(State(PersistentHighlightState::Hide));
  Send(State(PersistentHighlightState::Show));
  EXPECT_TRUE(view._highlightIcon->activeSelf());
  // Once the player has gone, its events no longer reach the view.
  players->Despawn();
  players->Spawn();
  EXPECT_TRUE(view._highlightIcon->activeSelf());
  auto* observer = players->localPlayer->EventInstanceObserver().get();
  // The view has subscribed to the new player exactly once. Destroying the view must remove that
  // subscription, or the player would go on calling a view that is gone.
  EXPECT_EQ(observer->SubscriberCount(EventType::ScreenShown), 1u);
  e.Destroy(&view.object());
  e.Frame();
  EXPECT_EQ(observer->SubscriberCount(EventType::ScreenShown), 0u);
}

TEST(SceneFade, FadeOutOnlyFromTransparentAndFadeInAlwaysFromBlack) {
  engine::Engine e;
  auto& o = e.CreateObject("Fade");
  auto& image = o.AddComponent<engine::Image>();
  image.color.a = 0.3f;
  auto& fade = o.AddComponent<SceneFadeView>();
  // Adding the component is enough to make the image opaque: no frame has run, and the alpha of
  // 0.3 is already 1.
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Opaque);
  EXPECT_FLOAT_EQ(image.color.a, 1);
  fade.FadeOut(false);
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Opaque);

  fade.FadeIn();
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Fading);
  fade.FadeOut(true);  // fading: ignored
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Fading);
  e.RunFrames(30);
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Transparent);
  // When fully transparent the object switches itself off, so the next fade-out has to switch it
  // on again before it can be seen.
  EXPECT_FALSE(o.activeSelf());
  EXPECT_FLOAT_EQ(image.color.a, 0);

  fade.FadeOut(false);
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Fading);
  EXPECT_TRUE(o.activeSelf());
  e.RunFrames(3);
  const float midway = image.color.a;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 1);
  // A fade-in mid-fade jumps to black first.
  fade.FadeIn();
  // Read without a frame in between, so the jump to black must happen inside the call.
  EXPECT_FLOAT_EQ(image.color.a, 1);
  e.RunFrames(30);
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Transparent);
  // With true the fade-out skips the animation: state and alpha are final right after the call.
  fade.FadeOut(true);
  EXPECT_EQ(fade.State(), SceneFadeView::FadeState::Opaque);
  EXPECT_FLOAT_EQ(image.color.a, 1);
}

// A view 100 high over content 1000 high leaves a scroll range of 900. That is the divisor behind
// the expected positions.
class Scrolling : public ::testing::Test {
 protected:
  Scrolling() {
    auto& o = e.CreateObject("Scroll");
    scroll = &o.AddComponent<engine::ScrollRect>();
    auto& view = engine::RectOf(e.CreateObject("Viewport", &o));
    view.SetSizeDelta({100, 100});
    scroll->viewport = &view;
    auto& content = engine::RectOf(e.CreateObject("Content", &view.object()));
    content.SetSizeDelta({100, 1000});
    scroll->content = &content;
    for (int i = 0; i < 10; ++i) {
      auto& item = engine::RectOf(e.CreateObject("Item", &content.object()));
      item.SetSizeDelta({100, 100});
      // The items are stacked from the top, with centres at 450, 350 and so on down to -450
      // relative to the middle of the content.
      item.SetAnchoredPosition({0, 450.f - 100.f * i});
      items.push_back(&item);
    }
  }
  engine::Engine e;
  engine::ScrollRect* scroll = nullptr;
  std::vector<engine::RectTransform*> items;
};

TEST_F(Scrolling, ScrollToCenterMovesByTheOffsetAndClampsAtTheEnds) {
  scroll->SetNormalizedPosition({0, 0.5f});
  // Content centred on the view: item 3 sits 150 above the centre, 150 / 900 of the range.
  UiExtensions::ScrollToCenter(*scroll, items[3]);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f + 150.f / 900, 1e-5);
  UiExtensions::ScrollToCenter(*scroll, items[0]);
  // Item 0 lies 450 above the middle, of which 150 are already scrolled. The remaining 300 / 900
  // added to 0.6667 reaches 1, the upper end.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // Back to the middle, so that the next step is easy to work out: item 9 lies 450 below, and 0.5
  // - 450 / 900 = 0.
  scroll->SetNormalizedPosition({0, 0.5f});
  UiExtensions::ScrollToCenter(*scroll, items[9]);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  // Content no wider than the view: no horizontal change, and no division by zero.
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
  // A null item is accepted and must leave a finite position.
  UiExtensions::ScrollToCenter(*scroll, nullptr);
  EXPECT_TRUE(std::isfinite(scroll->verticalNormalizedPosition()));
}

TEST_F(Scrolling, SlowInertiaStops) {
  auto& snap = scroll->object().AddComponent<SnapScrollRectMotion>();
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity, 0.5f);
  scroll->velocity = {60, 60};  // 7200: below 10000
  // Update is called by hand instead of through a frame, so nothing else can change the velocity
  // between the two lines.
  snap.Update();
  EXPECT_EQ(scroll->velocity, (engine::Vector2{0, 0}));
  // 150 squared is 22500, above the limit of 10000, so this motion is left alone.
  scroll->velocity = {0, 150};
  snap.Update();
  EXPECT_EQ(scroll->velocity, (engine::Vector2{0, 150}));
}

}  // namespace
}  // namespace varnhold
