/*
 * Exercises the HUD on a live engine scene: showing, hiding and retargeting it, scaling it, and
 * the components that follow a camera or a player. The fixture wires a HUD with two moving
 * elements, a minimap and counting panels, and most tests act through the manager and read the
 * effects off those parts. The camera-facing labels get the closest look, since they skip work
 * when nothing changed and must still end where a full pass would put them. The last tests cover
 * widgets that move their event handlers from one spawned player to the next. Destroying an object
 * is followed by a frame before its effects are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/camera_brain.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/local_player_widget.h"
#include "ui/screen_fixture.h"

namespace varnhold {
namespace {

// Keeps the instant flag of each call in order, so a test can check both how often the panel was
// called and how.
class CountingQuestPanel : public IActiveQuestPanel {
 public:
  void Show(bool instant) override { shows.push_back(instant); }
  void Hide(bool instant) override { hides.push_back(instant); }
  std::vector<bool> shows, hides;
};

class CountingSocialPanel : public ISocialPanelDisplayArea {
 public:
  void Show(HudDisplayAreaState s) override { states.push_back(s); }
  std::vector<HudDisplayAreaState> states;
};

class Hud : public ScreenTest {
 protected:
  // Assembles the HUD under an inactive root and switches the root on last, so the components wake
  // with their references already set. The manager and the fade sit on objects of their own,
  // outside that root, which is why they outlive a destroyed view.
  Hud() {
    auto& managers = e.CreateObject("HudManager");
    hud = &managers.AddComponent<HudManager>();
    auto& fadeObject = e.CreateObject("Fade");
    fadeObject.AddComponent<engine::Image>();
    hud->_sceneFadeView = &fadeObject.AddComponent<SceneFadeView>();

    auto& root = e.CreateObject("HUD");
    root.SetActive(false);
    hudCanvas = &root.AddComponent<engine::Canvas>();
    scaler = &root.AddComponent<engine::CanvasScaler>();
    root.AddComponent<RegisterHudCanvas>();
    root.AddComponent<HudScaler>();
    view = &root.AddComponent<HudView>();
    for (int i = 0; i < 2; ++i) {
      auto& element = e.CreateObject("Element", &root);
      auto& anim = element.AddComponent<engine::TweenAnimation>();
      // Moves the element 300 units down in 0.3 s. SetAutoKill(false) keeps the tween after it
      // ends, because a later show has to bring the same element back to 0.
      anim.build = [](engine::TweenAnimation& self) {
        return self.engine().tweens().Move(self.transform(), {0, -300, 0}, 0.3f).SetAutoKill(false);
      };
      view->_hideableHudElements.push_back(&anim);
    }
    auto& minimap = e.CreateObject("Minimap", &root);
    engine::RectOf(minimap).SetSizeDelta({100, 100});
    mask = &minimap.AddComponent<UiMask>();
    mask->UiMaskMaterial = std::make_shared<engine::Material>("Minimap");
    mask->canvas = &engine::RectOf(root);
    view->_minimapUiMask = mask;
    view->_minimapElementsContainer = &e.CreateObject("Markers", &minimap);
    quest = &e.CreateObject("Quest", &root).AddComponent<CountingQuestPanel>();
    view->_activeQuestView = quest;
    social = &e.CreateObject("Social", &root).AddComponent<CountingSocialPanel>();
    view->_socialPanelDisplayAreaUi = social;
    // Everything the view refers to must be assigned before this point.
    root.SetActive(true);
    e.Frame();
  }
  bool ElementActive(int i) const { return view->_hideableHudElements[static_cast<std::size_t>(i)]->object().activeSelf(); }

  HudManager* hud = nullptr;
  HudView* view = nullptr;
  engine::Canvas* hudCanvas = nullptr;
  engine::CanvasScaler* scaler = nullptr;
  UiMask* mask = nullptr;
  CountingQuestPanel* quest = nullptr;
  CountingSocialPanel* social = nullptr;
};

TEST_F(Hud, ShowAndHideTwiceChangeNothingTheSecondTime) {
  ASSERT_EQ(hud->View(), view);
  EXPECT_TRUE(hud->IsHudShowing);
  // The HUD is showing already, so this call must leave no trace: the mask interval stays at 1 and
  // the quest panel hears nothing.
  hud->ShowHud(false);
  EXPECT_EQ(mask->UpdateInterval(), 1.f);
  EXPECT_TRUE(quest->shows.empty());

  hud->HideHud(true);
  EXPECT_FALSE(hud->IsHudShowing);
  EXPECT_FALSE(ElementActive(0));
  EXPECT_FALSE(ElementActive(1));
  // While the HUD moves, the mask updates at the interval for the move and the markers are hidden;
  // OnMoveCompleted puts both back.
  EXPECT_FLOAT_EQ(mask->UpdateInterval(), HudView::MinimapUpdateTime);
  EXPECT_FALSE(view->_minimapElementsContainer->activeSelf());
  EXPECT_EQ(quest->hides, std::vector<bool>{true});
  // Called by hand because no frame has run that could finish the move.
  view->OnMoveCompleted();
  EXPECT_EQ(mask->UpdateInterval(), 1.f);
  EXPECT_TRUE(view->_minimapElementsContainer->activeSelf());
  // A second hide that did any work would set the mask interval again and add a second entry to
  // the quest panel's hides.
  hud->HideHud(false);
  EXPECT_EQ(mask->UpdateInterval(), 1.f);
  EXPECT_EQ(quest->hides.size(), 1u);

  hud->ShowHud(false);
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_TRUE(ElementActive(0));
  EXPECT_TRUE(ElementActive(1));
  EXPECT_EQ(quest->shows, std::vector<bool>{false});
  EXPECT_FLOAT_EQ(mask->UpdateInterval(), HudView::MinimapUpdateTime);
  EXPECT_FALSE(view->_minimapElementsContainer->activeSelf());

  // An animated hide keeps the elements active while they move out.
  hud->HideHud(false);
  EXPECT_TRUE(ElementActive(0));
  // Ten frames are enough for the 0.3 s move to reach its end at -300.
  e.RunFrames(10);
  EXPECT_FLOAT_EQ(view->_hideableHudElements[0]->transform().localPosition().y, -300);
  // An instant show needs a single frame to bring the element back, where the animated hide was
  // given ten.
  hud->ShowHud(true);
  e.Frame();
  EXPECT_FLOAT_EQ(view->_hideableHudElements[0]->transform().localPosition().y, 0);
  EXPECT_TRUE(Contains(DumpUi(e), "HUD: showing"));
}

TEST_F(Hud, SwitchingRetargetingAndTheSocialPanel) {
  // Disabling is separate from hiding: it switches the view's object off but leaves IsHudShowing
  // as it was, so enabling brings back the earlier state.
  hud->DisableHud();
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_TRUE(Contains(DumpUi(e), "HUD: showing (disabled)"));
  hud->EnableHud();
  EXPECT_TRUE(view->object().activeSelf());

  // With a camera the canvas renders through it and the scaler is off; null returns the canvas to
  // the overlay and turns the scaler on again. Both halves have to change together.
  hud->SetCanvasRenderCamera(camera);
  EXPECT_EQ(hudCanvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(hudCanvas->worldCamera, camera);
  EXPECT_FALSE(scaler->enabled());
  hud->SetCanvasRenderCamera(nullptr);
  EXPECT_EQ(hudCanvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(hudCanvas->worldCamera, nullptr);
  EXPECT_TRUE(scaler->enabled());

  hud->ShowSocialHudPanel(true);
  hud->ShowSocialHudPanel(false);
  EXPECT_EQ(social->states, (std::vector<HudDisplayAreaState>{HudDisplayAreaState::Showing, HudDisplayAreaState::Hidden}));

  // The HUD canvas went to the menu manager, which turns it off behind screens.
  EXPECT_EQ(menu->HudCanvas(), hudCanvas);
  Open(ScreenKeys::SettingsWindow);
  EXPECT_FALSE(hudCanvas->enabled());
  menu->CloseScreens();
  EXPECT_TRUE(hudCanvas->enabled());
}

TEST_F(Hud, WithoutAViewOnlyTheFadesWork) {
  // The frame lets the destruction take effect before the manager is used without its view.
  e.Destroy(&view->object());
  e.Frame();
  hud->HideHud(true);
  // With no view to hide, the flag keeps its value instead of claiming a hide that did not happen.
  EXPECT_TRUE(hud->IsHudShowing);
  hud->EnableHud();
  hud->ShowSocialHudPanel(true);
  EXPECT_TRUE(Contains(DumpUi(e), "HUD: no view"));
  // The fade view belongs to the manager and not to the HUD view, so it still starts.
  hud->FadeInScene();
  EXPECT_EQ(hud->_sceneFadeView->State(), SceneFadeView::FadeState::Fading);
}

TEST_F(Hud, AScaleOfTwoHalvesTheReferenceWidth) {
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1920, 1080}));
  // The width is 1920 divided by the scale while the height stays: 2 gives 960 and 0.5 gives 3840.
  // Zero cannot divide and is ignored, so the width remains 3840.
  settings->SetHudScale(2);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{960, 1080}));
  settings->SetHudScale(0.5f);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{3840, 1080}));
  settings->SetHudScale(0);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{3840, 1080}));
  e.Destroy(&scaler->object());
  e.Frame();
  // The scaler is gone by now. Changing the setting must not reach it; the test passes this point
  // if the call simply returns.
  settings->SetHudScale(1);
}

TEST_F(Hud, FaceCameraLabelsFaceTheScreenAndSortByDistance) {
  camera->transform().SetPosition({0, 0, 0});
  auto& world = e.CreateObject("Nameplate");
  auto& canvas = world.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::WorldSpace;
  auto& label = e.CreateObject("Label", &world);
  auto& target = e.CreateObject("Target");
  target.transform().SetPosition({1, 0, 3});
  label.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  // Added while the object is active, so the label wakes before FollowTransform is set below.
  auto& face = label.AddComponent<UiFaceCamera>();
  face.FollowTransform = &target.transform();
  face.FollowTransformOffset = {0, 0, 0.5f};
  face.ObjectScale = 2;
  // Whether it follows is fixed when the component is made: set later, it stays where it is.
  label.SetActive(false);
  label.SetActive(true);
  e.Frame();
  EXPECT_EQ(label.transform().position(), (engine::Vector3{0, 0, 0}));

  auto& lone = e.CreateObject("Lone");
  auto& loneCanvas = lone.AddComponent<engine::Canvas>();
  auto& loneFace = lone.AddComponent<UiFaceCamera>();
  // Distance counts along the camera's forward axis, so the height of 2 has no part in it: the
  // result is 3.5, not the length of the vector.
  lone.transform().SetPosition({0, 2, 3.5f});
  (void)loneFace;
  e.Frame();
  // The order is the negated distance cut toward zero: 3.5 gives -3 and, further down, 7.2 gives
  // -7. A farther label thus sorts lower.
  EXPECT_EQ(loneCanvas.sortingOrder, -3);
  EXPECT_TRUE(engine::Approximately(lone.transform().localScale(), {3.5f, 3.5f, 3.5f}));
  EXPECT_TRUE(engine::Approximately(lone.transform().forward(), camera->transform().forward()));
  // The same distance again: the order is not written again.
  loneCanvas.sortingOrder = 42;
  e.Frame();
  // No distance in front of the camera gives a positive order, so 42 survives only if the pass
  // skipped the write.
  EXPECT_EQ(loneCanvas.sortingOrder, 42);
  lone.transform().SetPosition({0, 2, 7.2f});
  e.Frame();
  EXPECT_EQ(loneCanvas.sortingOrder, -7);
}

TEST_F(Hud, FollowingLabelMovesToItsTarget) {
  auto& target = e.CreateObject("Target");
  target.transform().SetPosition({1, 0, 3});
  auto& label = e.CreateObject("Label");
  // Inactive until the fields are set, because the label decides on waking whether it follows.
  label.SetActive(false);
  auto& face = label.AddComponent<UiFaceCamera>();
  face.FollowTransform = &target.transform();
  face.FollowTransformOffset = {0, 1, 0};
  label.SetActive(true);
  e.Frame();
  // The target at (1, 0, 3) plus the offset (0, 1, 0).
  EXPECT_TRUE(engine::Approximately(label.transform().position(), {1, 1, 3}));
}

// Labels that skip passes and keep what they read end every frame where a label made that frame from the
// same values ends after its first pass, bit for bit, through a seeded walk of what a label sees: its body
// walking and turning, a parent above the body, the camera, a direct write to the label, a move undone
// before the frame, its scale field changed with a move, the followed transform, and frames where nothing
// changes, which write nothing.
TEST_F(Hud, FaceCameraLabelsEndEachFrameAsAFreshLabelWould) {
  // A fixed seed repeats the same walk on each run with the same standard library, so a failing
  // step can be reached again.
  std::mt19937 random(104);
  auto between = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  auto& group = e.CreateObject("Group");
  group.transform().SetPosition({400, 0, -250});
  auto& body = e.CreateObject("Body", &group);
  auto& target = e.CreateObject("Target");
  target.transform().SetPosition({390, 1, -260});
  engine::Transform& cam = camera->transform();
  cam.SetPosition({380, 12, -290});
  cam.SetRotation(engine::Quaternion::Euler(20, 10, 0));

  // One kind of label. The first scale is the base that later sizes multiply, local is the
  // starting place under the parent, and a null follow means the label stays with its parent.
  struct LabelSetup {
    const char* name;
    engine::SceneObject* parent;
    engine::Vector3 local;
    engine::Vector3 initialScale;
    float objectScale;
    engine::Transform* follow;
  };
  // Two labels hang under the body, one under the group above it, and one has no parent and
  // follows the target, so a single move reaches some labels and leaves others alone.
  const std::vector<LabelSetup> setups = {
      {"Plate", &body, {0, 2.1f, 0}, {0.01f, 0.01f, 0.01f}, 1, nullptr},
      {"QuestIcon", &body, {0, 2.6f, 0}, {0.02f, 0.02f, 0.02f}, 1.5f, nullptr},
      {"Loose", &group, {1, 3, 1}, {0.5f, 0.5f, 0.5f}, 0.25f, nullptr},
      {"Follower", nullptr, {0, 0, 0}, {1, 1, 1}, 0.5f, &target.transform()},
  };
  // Whether it follows and its first scale are read when the label wakes, so both come before.
  auto make = [&](const LabelSetup& setup, const engine::Transform* like, float objectScale) -> UiFaceCamera& {
    // Makes a label that wakes with its setup in place. With like it takes over the current local
    // values of an existing label, without it the starting position of the setup.
    auto& o = e.CreateObject(setup.name, setup.parent);
    o.SetActive(false);
    o.transform().SetLocalScale(setup.initialScale);
    o.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
    auto& face = o.AddComponent<UiFaceCamera>();
    face.FollowTransform = setup.follow;
    face.FollowTransformOffset = {0, 0.5f, 0};
    face.ObjectScale = objectScale;
    o.SetActive(true);
    // The copy must come after waking. Its scale already contains the distance; written before, it
    // would be read as the first scale and the distance would be multiplied in twice.
    if (like) {
      o.transform().SetLocalPositionAndRotation(like->localPosition(), like->localRotation());
      o.transform().SetLocalScale(like->localScale());
    } else {
      o.transform().SetLocalPosition(setup.local);
    }
    return face;
  };
  std::vector<UiFaceCamera*> labels;
  for (const LabelSetup& setup : setups) labels.push_back(&make(setup, nullptr, setup.objectScale));
  e.Frame();

  int stillFrames = 0;
  // Stops at the first failing step, since the steps after it would start from labels that are
  // already wrong.
  for (int step = 0; step < 400 && !HasFailure(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Ten equally likely actions. Walking has two of them, and 9 falls through to the default,
    // which writes nothing.
    const int action = std::uniform_int_distribution<int>(0, 9)(random);
    engine::Transform& walker = body.transform();
    // Drawn on each step, though only action 5 uses it.
    engine::Transform& label =
        labels[std::uniform_int_distribution<std::size_t>(0, labels.size() - 1)(random)]->transform();
    switch (action) {
      case 0:
      case 1:
        walker.SetLocalPosition(walker.localPosition() +
                                engine::Vector3{between(-0.1f, 0.1f), 0, between(-0.1f, 0.1f)});
        break;
      case 2:
        walker.SetLocalRotation(engine::Quaternion::Euler(0, between(0, 360), 0));
        break;
      case 3:
        group.transform().SetLocalPositionAndRotation(
            group.transform().localPosition() + engine::Vector3{between(-1, 1), 0, between(-1, 1)},
            engine::Quaternion::Euler(0, between(-30, 30), 0));
        break;
      case 4:
        cam.SetPosition(cam.position() + engine::Vector3{between(-2, 2), between(-1, 1), between(-2, 2)});
        cam.SetRotation(engine::Quaternion::Euler(between(5, 40), between(-30, 30), 0));
        break;
      case 5:
        // Each of the label's own values written alone.
        switch (random() % 3) {
          case 0:
            label.SetLocalPosition(label.localPosition() + engine::Vector3{0, between(-0.2f, 0.2f), 0});
            break;
          case 1:
            label.SetLocalRotation(engine::Quaternion::Euler(0, between(0, 360), 0));
            break;
          default:
            label.SetLocalScale(label.localScale() * 1.5f);
            break;
        }
        break;
      // The position ends with the value it began with, yet it was written twice. The labels may
      // run a pass or not, but must end the same either way.
      case 6: {
        const engine::Vector3 was = walker.localPosition();
        walker.SetLocalPosition(was + engine::Vector3{1, 0, 0});
        walker.SetLocalPosition(was);
        break;
      }
      case 7:
        // The field is read at the pass after a move of the label.
        labels[random() % labels.size()]->ObjectScale = between(0.1f, 2);
        // Each label is nudged, not just the one whose field changed, so that each has a reason to
        // run its pass in this frame.
        for (UiFaceCamera* face : labels)
          face->transform().SetLocalPosition(face->transform().localPosition() +
                                             engine::Vector3{0, 0.01f, 0});
        break;
      case 8:
        target.transform().SetPosition(target.transform().position() +
                                       engine::Vector3{between(-0.3f, 0.3f), 0, between(-0.3f, 0.3f)});
        break;
      default:
        break;
    }
    // The fresh labels are made after the step's writes and before the frame, so both sets start
    // that frame from the same scene. The stamps are taken at the same moment, so a later
    // difference comes from the frame itself.
    std::vector<UiFaceCamera*> fresh;
    std::vector<std::uint64_t> stamps;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      // Uses the label's present scale field, not the one in the setup, because action 7 may have
      // changed it.
      fresh.push_back(&make(setups[i], &labels[i]->transform(), labels[i]->ObjectScale));
      stamps.push_back(labels[i]->transform().worldStamp());
    }
    e.Frame();
    for (std::size_t i = 0; i < labels.size(); ++i) {
      SCOPED_TRACE(setups[i].name);
      const engine::Transform& kept = labels[i]->transform();
      const engine::Transform& made = fresh[i]->transform();
      // Old and fresh labels share a parent, so their local values can be compared directly. The
      // test is for equal bits because a small tolerance would let an error grow unseen over
      // hundreds of steps.
      EXPECT_TRUE(engine::SameBits(kept.localPosition(), made.localPosition()));
      EXPECT_TRUE(engine::SameBits(kept.localRotation(), made.localRotation()));
      EXPECT_TRUE(engine::SameBits(kept.localScale(), made.localScale()));
      EXPECT_EQ(labels[i]->GetComponent<engine::Canvas>()->sortingOrder,
                fresh[i]->GetComponent<engine::Canvas>()->sortingOrder);
      // Both against the camera as it is now, so that a view of the camera kept too long shows.
      EXPECT_TRUE(engine::Approximately(kept.forward(), cam.forward(), 1e-4f));
      const float distance = engine::Vector3::Dot(kept.position() - cam.position(), cam.forward());
      // Checks the size from first principles: a first scale of 0.02, a distance of 40 and a scale
      // field of 1.5 give 0.02 * 40 * 1.5 = 1.2. The tolerance grows with the distance.
      EXPECT_TRUE(engine::Approximately(kept.localScale(),
                                        setups[i].initialScale * (distance * labels[i]->ObjectScale),
                                        1e-3f * std::abs(distance)));
      if (action == 9) {
        // An unchanged stamp shows that the frame wrote nothing to the label, not even the same
        // values again.
        EXPECT_EQ(kept.worldStamp(), stamps[i]);
      }
    }
    if (action == 9) ++stillFrames;
    // Switched off at once, so that they take no part in the next step's frame whenever Destroy
    // removes them.
    for (UiFaceCamera* made : fresh) {
      made->object().SetActive(false);
      e.Destroy(&made->object());
    }
  }
  // About 40 of the 400 steps should be still. Without this bound the stamp check could pass by
  // hardly ever running.
  EXPECT_GT(stillFrames, 20);
}

// A label asleep hears of every write of what its pass reads: each case writes one thing while it sleeps,
// and the next frame leaves the label where an awake label would be: at what it follows plus the offset,
// facing the main camera, sized by its distance from it times the scale field.
TEST_F(Hud, ASleepingLabelFollowsEveryWriteOfWhatItsPassReads) {
  camera->transform().SetPosition({0, 0, 0});
  auto& target = e.CreateObject("Target");
  target.transform().SetPosition({0, 0, 5});
  auto& other = e.CreateObject("Other");
  other.transform().SetPosition({2, 0, 8});
  auto& secondObject = e.CreateObject("Second Camera");
  secondObject.transform().SetPosition({1, 2, -2});
  secondObject.transform().SetRotation(engine::Quaternion::Euler(10, 20, 0));
  auto& second = secondObject.AddComponent<engine::Camera>();
  auto& label = e.CreateObject("Label");
  label.SetActive(false);
  label.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
  auto& face = label.AddComponent<UiFaceCamera>();
  face.FollowTransform = &target.transform();
  label.SetActive(true);

  // One write and the state expected after it. The cases run in order on the same label, so each
  // expectation includes what earlier cases left behind.
  struct Case {
    const char* name;
    std::function<void()> write;
    engine::Transform* followed;  // null: it follows nothing any more and stays where it was
    engine::Vector3 offset;
    float objectScale;
    engine::Camera* main;
  };
  // The order matters: the scale of 3 from the first case and the offset from the second stay in
  // force to the end.
  const std::vector<Case> cases = {
      {"its scale field", [&] { face.ObjectScale = 3; }, &target.transform(), {}, 3, camera},
      {"its offset", [&] { face.FollowTransformOffset = {0, 1, 0}; }, &target.transform(), {0, 1, 0}, 3,
       camera},
      {"what it follows", [&] { face.FollowTransform = &other.transform(); }, &other.transform(), {0, 1, 0},
       3, camera},
      {"another camera takes over while the old one stands",
       [&] {
         // The new camera gets the tag before the old one is disabled, and the old one is not
         // moved. The label has to notice the change of camera although neither transform is
         // written.
         secondObject.tag = engine::Camera::kMainCameraTag;
         camera->SetEnabled(false);
       },
       &other.transform(), {0, 1, 0}, 3, &second},
      {"the old camera is the main one again",
       [&] {
         // Again the camera taking over is made ready before the other gives way.
         camera->SetEnabled(true);
         secondObject.tag = "Untagged";
       },
       &other.transform(), {0, 1, 0}, 3, camera},
      {"what it follows goes", [&] { e.DestroyImmediate(&other); }, nullptr, {0, 1, 0}, 3, camera},
  };
  // Before the first case: at the target, five units before the camera, five times its first size.
  e.Frame();
  EXPECT_TRUE(engine::Approximately(label.transform().localScale(), {5, 5, 5}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The label must be asleep before the write; one still awake would pass without having been
    // woken by it.
    ASSERT_TRUE(e.RunUntil([&] { return face.asleep(); }, 10));
    // Read before the write, since the last case destroys the target and expects the label to stay
    // here.
    const engine::Vector3 was = label.transform().position();
    c.write();
    e.Frame();
    // For the last case followed is null, so the destroyed object is not read.
    const engine::Vector3 at = c.followed ? c.followed->position() + c.offset : was;
    const engine::Transform& cam = c.main->transform();
    const float distance = engine::Vector3::Dot(at - cam.position(), cam.forward());
    EXPECT_TRUE(engine::Approximately(label.transform().position(), at, 1e-4f));
    EXPECT_TRUE(engine::Approximately(label.transform().forward(), cam.forward(), 1e-4f));
    // With the first camera at the origin, a target at z = 5 and a scale of 3 give 15. Following
    // the other object at z = 8 gives 24, and the offset of 1 upward changes neither.
    const float size = distance * c.objectScale;
    EXPECT_TRUE(engine::Approximately(label.transform().localScale(), {size, size, size}, 1e-3f))
        << label.transform().localScale().x << " against " << size;
  }
}

TEST_F(Hud, PlayerCameraKeepsItsPlaceInFrontOfThePlayer) {
  auto& player = e.CreateObject("Player");
  player.transform().SetPosition({10, 0, 5});
  auto& camObject = e.CreateObject("PlayerUiCamera");
  auto& follower = camObject.AddComponent<PlayerUiCamera>();
  follower.Distance = 2;
  follower.Offset = {0, 1, 0};
  e.Frame();
  EXPECT_EQ(camObject.transform().position(), (engine::Vector3{0, 0, 0}));  // no character actions yet
  // The camera stays at the origin until the player has character actions, and takes its place in
  // the next frame.
  players->actions = &player.transform();
  e.Frame();
  // The player at (10, 0, 5), plus the offset (0, 1, 0), plus a distance of 2 along the player's
  // forward axis.
  EXPECT_TRUE(engine::Approximately(camObject.transform().position(), {10, 1, 7}));
  // The half turn about the up axis points the camera back at the player; the small angles are
  // applied within that turn.
  const engine::Quaternion expected =
      engine::Quaternion::AngleAxis(180, engine::Vector3::up()) * engine::Quaternion::Euler(0, -1, -2);
  EXPECT_TRUE(engine::Approximately(camObject.transform().rotation(), expected));
}

TEST_F(Hud, BlendWatchStartsOnceAndReportsTheEnd) {
  auto& rig = e.CreateObject("Rig");
  auto& brain = rig.AddComponent<engine::CameraBrain>();
  auto& helpers = rig.AddComponent<CameraBrainHelpers>();
  auto& a = e.CreateObject("A").AddComponent<engine::VirtualCamera>();
  auto& b = e.CreateObject("B").AddComponent<engine::VirtualCamera>();
  auto& c = e.CreateObject("C").AddComponent<engine::VirtualCamera>();
  std::vector<std::pair<engine::VirtualCamera*, engine::VirtualCamera*>> completed;
  // Collects each report as the camera now active and the one it blended from.
  helpers.onCameraBlendCompleteEvent.AddListener(
      [&](engine::VirtualCamera* now, engine::VirtualCamera* from) { completed.emplace_back(now, from); });
  brain.Activate(a);  // from nothing: no watch
  EXPECT_FALSE(helpers.IsWatching());
  brain.Activate(b, 1);
  EXPECT_TRUE(helpers.IsWatching());
  e.RunFrames(5);
  brain.Activate(c, 1);  // during the blend: the stored camera changes, the same watch goes on
  EXPECT_TRUE(helpers.IsWatching());
  // Enough frames to finish the second blend of one second.
  e.RunFrames(80);
  EXPECT_FALSE(helpers.IsWatching());
  // A single report shows that the second activation joined the running watch instead of starting
  // another. It names c and b, the last pair, and the interrupted blend from a gets no report of
  // its own.
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].first, &c);
  EXPECT_EQ(completed[0].second, &b);
}

// A widget that counts its refreshes and the events of the local player.
class CountingWidget : public LocalPlayerWidget {
 public:
  // A spawnedFrame of -1 means that no refresh has happened yet.
  int refreshes = 0, events = 0, spawnedFrame = -1;

 protected:
  // Both event types lead to the same handler, so events is the total over the two.
  std::vector<Subscription> LocalPlayerSubscriptions() override {
    return {{EventType::ScreenShown, EventAction<IEventData>(this, &CountingWidget::OnEvent)},
            {EventType::HealthModified, EventAction<IEventData>(this, &CountingWidget::OnEvent)}};
  }
  void Refresh() override {
    ++refreshes;
    spawnedFrame = static_cast<int>(engine().time().frameCount);
  }

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { ++events; }
};

TEST_F(Hud, AWidgetMadeAfterTheSpawnRefreshesInTheSameFrameAndLeavesCleanly) {
  auto* observer = players->localPlayer->EventInstanceObserver().get();
  // Taken as a starting value, so the later check counts only what the widget adds to handlers
  // already there.
  const std::size_t before = observer->SubscriberCount(EventType::ScreenShown);
  auto& widget = e.CreateObject("Widget").AddComponent<CountingWidget>();
  const long frame = e.time().frameCount;
  e.Frame();
  EXPECT_EQ(widget.refreshes, 1);
  // The refresh falls in the very first frame the widget lives through, not one later.
  EXPECT_EQ(widget.spawnedFrame, frame + 1);
  EXPECT_EQ(observer->SubscriberCount(EventType::ScreenShown), before + 1);
  EntityEventSystem::SendEvent(EventType::HealthModified, players->localPlayer.get());
  // No frame runs in between: the event reaches the handler within the send.
  EXPECT_EQ(widget.events, 1);

  // A new spawn moves the handlers to the new entity.
  players->Despawn();
  players->Spawn();
  EXPECT_EQ(widget.refreshes, 2);
  // Fetched again because the new entity has an observer of its own.
  auto* second = players->localPlayer->EventInstanceObserver().get();
  // Exactly one: a widget that subscribed twice on the respawn would show 2 here.
  EXPECT_EQ(second->SubscriberCount(EventType::HealthModified), 1u);
  EXPECT_TRUE(widget.IsSubscribed());
  e.Destroy(&widget.object());
  e.Frame();
  EXPECT_EQ(second->SubscriberCount(EventType::HealthModified), 0u);
}

TEST_F(Hud, AWidgetDestroyedBeforeAnySpawnUnregistersCleanly) {
  // The fixture begins with a spawned player, which has to go first so that the widget is left
  // waiting.
  players->Despawn();
  auto& widget = e.CreateObject("Widget").AddComponent<CountingWidget>();
  e.Frame();
  EXPECT_EQ(widget.refreshes, 0);
  const int unsubscribes = players->unsubscribes;
  e.Destroy(&widget.object());
  e.Frame();
  // The widget never had an entity, but it was still registered for the spawn. Leaving must take
  // back that registration exactly once.
  EXPECT_EQ(players->unsubscribes, unsubscribes + 1);
  players->Spawn();
  // A spawn after the widget's end finds nothing left to subscribe.
  EXPECT_EQ(players->localPlayer->EventInstanceObserver()->SubscriberCount(EventType::HealthModified), 0u);
}

}  // namespace
}  // namespace varnhold
