/*
 * Drives three views against a live test world: the icon for the kind of ground the local player
 * stands on, the return-home button, and the guide window that loads a prefab. The icon tests
 * change the TileType on the player's actions controller, run frames, then read which icon is
 * current, which are active and how large they are. Both fixture classes build the scene objects
 * and fill the view fields by hand. Icon swaps and the guide load spread over several frames, so
 * what a test may expect depends on how far it has pumped.
 */
#include "hud/pvp/pvp_ground_views.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "hud/pvp/pvp_fixture.h"

namespace varnhold {
namespace {

class PvpGround : public PvpViews {
 protected:
  // The object stays inactive until the canvas, the view and the five icon fields are in place, so
  // the view does not come up half wired. Its start still needs a later Pump, which the icon tests
  // run before they make a player.
  PvpGround() {
    Skulls({{0, "None"}, {1000, "Invader"}});
    auto& o = world.Engine().CreateObject("PvpIcon");
    o.SetActive(false);
    canvas = &o.AddComponent<engine::Canvas>();
    icon = &o.AddComponent<PvpIconView>();
    icon->SafeZone = &world.Engine().CreateObject("SafeZone", &o);
    icon->ArenaPvp = &world.Engine().CreateObject("Arena", &o);
    icon->RedPvp = &world.Engine().CreateObject("Red", &o);
    icon->BlackPvp = &world.Engine().CreateObject("Black", &o);
    icon->OrangePvp = &world.Engine().CreateObject("Orange", &o);
    o.SetActive(true);
  }
  // Frames of the test world's clock for that many seconds (and one to start the tweens).
  void RunSeconds(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, since the division can land just
    // below a whole number. Were a frame 0.1 s long, 0.2 s would give int(2.5) + 1 = 3 frames.
    world.Pump(static_cast<int>(seconds / vhtest::TestWorld::FrameSeconds + 0.5) + 1);
  }
  float Scale(engine::SceneObject* o) const { return o->transform().localScale().x; }

  engine::Canvas* canvas = nullptr;
  PvpIconView* icon = nullptr;
};

// The add step of a composition that puts the new local player on that ground.
std::function<void(PlayerEntity&)> On(TileType ground) {
  // The ground is captured by value because the step runs after On has returned. The cast result
  // is used unchecked, so the entity must already have its actions controller when this step runs.
  return [ground](PlayerEntity& p) {
    p.AddController(std::make_shared<PlayerPvpController>());
    dynamic_cast<CharacterActionsController*>(p.CharacterActionsController)->TileType = ground;
  };
}

TEST_F(PvpGround, ASpawnOnASafeZoneGrowsItsIconOnceAndPlainGroundShrinksItAway) {
  world.Pump();  // the view starts
  Player local = MakeLocal(On(TileType::SafeZone));
  EXPECT_EQ(icon->CurrentIcon(), icon->SafeZone);
  EXPECT_TRUE(icon->SafeZone->activeSelf());
  EXPECT_EQ(Scale(icon->SafeZone), 0);
  RunSeconds(PvpIconView::GrowSeconds);
  EXPECT_FLOAT_EQ(Scale(icon->SafeZone), 1);
  EXPECT_EQ(world.Engine().tweens().ActiveCount(), 0);
  // The same ground on later frames sets nothing again.
  world.Pump(10);
  EXPECT_EQ(world.Engine().tweens().ActiveCount(), 0);
  for (auto* other : {icon->ArenaPvp, icon->RedPvp, icon->BlackPvp, icon->OrangePvp})
    EXPECT_FALSE(other->activeSelf());

  local.actions->TileType = TileType::Walkable;
  world.Pump();
  // The current icon is cleared on the frame the ground changes, but the canvas must stay enabled
  // until the shrink has ended, or the icon would vanish at once.
  EXPECT_EQ(icon->CurrentIcon(), nullptr);
  EXPECT_TRUE(canvas->enabled());
  RunSeconds(PvpIconView::ShrinkSeconds);
  EXPECT_FALSE(icon->SafeZone->activeSelf());
  EXPECT_FALSE(canvas->enabled());
}

TEST_F(PvpGround, ATileTypeKnownOnlyAfterTheSpawnGetsItsIconOnThatFrame) {
  world.Pump();
  Player local = MakeLocal(On(TileType::Walkable));
  world.Pump(3);
  EXPECT_EQ(icon->CurrentIcon(), nullptr);
  local.actions->TileType = TileType::OrangeWilderness;
  world.Pump();
  EXPECT_EQ(icon->CurrentIcon(), icon->OrangePvp);
  EXPECT_TRUE(icon->OrangePvp->activeSelf());
}

TEST_F(PvpGround, AChangeMidSwapHidesTheShrinkingIconAndSwapsFromTheOneBeingShown) {
  world.Pump();
  Player local = MakeLocal(On(TileType::SafeZone));
  RunSeconds(PvpIconView::GrowSeconds);
  ASSERT_FLOAT_EQ(Scale(icon->SafeZone), 1);

  local.actions->TileType = TileType::Arena;
  RunSeconds(0.2);  // the safe-zone icon is shrinking, the arena icon waits at scale 0
  EXPECT_TRUE(icon->SafeZone->activeSelf());
  EXPECT_NE(Scale(icon->SafeZone), 1);
  EXPECT_TRUE(icon->ArenaPvp->activeSelf());
  EXPECT_EQ(Scale(icon->ArenaPvp), 0);

  local.actions->TileType = TileType::RedWilderness;
  world.Pump();
  // The second change does not let the first shrink finish: the safe-zone icon goes at once, and
  // the arena icon, still at scale 0, becomes the one that red replaces. The wait below therefore
  // covers a full shrink and a full grow.
  EXPECT_FALSE(icon->SafeZone->activeSelf());
  EXPECT_EQ(icon->CurrentIcon(), icon->RedPvp);
  RunSeconds(PvpIconView::ShrinkSeconds + PvpIconView::GrowSeconds);
  EXPECT_FALSE(icon->ArenaPvp->activeSelf());
  EXPECT_TRUE(icon->RedPvp->activeSelf());
  EXPECT_FLOAT_EQ(Scale(icon->RedPvp), 1);
  EXPECT_TRUE(canvas->enabled());
}

TEST_F(PvpGround, TheReturnHomeButtonShowsForAnInvaderUntilANewLocalPlayerIsNone) {
  auto& o = world.Engine().CreateObject("ReturnHome");
  auto& button = world.Engine().CreateObject("Button", &o);
  o.AddComponent<ReturnHomeButtonUi>();
  Player local = MakeLocal(AddPvp);
  world.Pump();
  EXPECT_FALSE(button.activeSelf());
  // No frame is pumped before the check, so the button has to react to the skull change itself.
  Pvp(local).SetWorldSkull(PlayerPvpZoneType::Invader);
  EXPECT_TRUE(button.activeSelf());
  players->Reset();
  MakeLocal(AddPvp);
  EXPECT_FALSE(button.activeSelf());
}

// ---- the guide ------------------------------------------------------------------------------------

class PlayerGuide : public PvpViews {
 protected:
  static constexpr const char* kGuide = "Assets/Prefabs/UI/TestGuide.prefab";
  PlayerGuide() {
    world.Engine().assets().RegisterPrefab(
        kGuide, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& guide = scene.CreateObject("Guide", parent ? &parent->object() : nullptr);
          guide.AddComponent<engine::RectTransform>();
          return guide;
        });
    // A load that takes several frames gives the tests a window in which the view is still loading
    // and can be hidden.
    world.Engine().assets().SetLoadFrames(3);
    auto& canvas = world.Engine().CreateObject("GuideCanvas");
    canvas.AddComponent<engine::Canvas>();
    auto& root = world.Engine().CreateObject("PlayerGuideWindow", &canvas);
    view = &root.AddComponent<PlayerGuideWindowView>();
    auto& content = world.Engine().CreateObject("Content", &root);
    view->ScrollView = &content.AddComponent<engine::ScrollRect>();
    view->GuideParent = &world.Engine().CreateObject("GuideParent", &content);
    view->_pvpGuidePath = kGuide;
    world.Pump();
  }
  int Handles() { return world.Engine().assets().LiveHandles(kGuide); }
  PlayerGuideWindowView* view = nullptr;
};

TEST_F(PlayerGuide, OpenedTwiceTheFirstGuideGoesAndItsTemplateIsReleased) {
  view->Show(nullptr);
  ASSERT_TRUE(world.PumpUntil([&] { return view->GuideObject() != nullptr; }, 30));
  // The Ref turns false once its object is destroyed, so the old guide can be checked below
  // without touching a dead pointer.
  engine::Ref<engine::SceneObject> first(view->GuideObject());
  EXPECT_EQ(first->parent(), view->GuideParent);
  EXPECT_EQ(view->ScrollView->content, first->GetComponent<engine::RectTransform>());
  EXPECT_EQ(Handles(), 1);

  view->Show(nullptr);
  world.Pump();
  EXPECT_FALSE(first);
  ASSERT_TRUE(world.PumpUntil([&] { return view->GuideObject() != nullptr; }, 30));
  // Two calls to Show leave one live handle, so the first load was released when its guide went.
  EXPECT_EQ(Handles(), 1);
  view->Hide();
  world.Pump();
  EXPECT_EQ(view->GuideObject(), nullptr);
  EXPECT_EQ(Handles(), 0);
}

TEST_F(PlayerGuide, HiddenWhileItsTemplateLoadsNoGuideIsMadeAndTheLoadIsReleased) {
  view->Show(nullptr);
  world.Pump();
  ASSERT_TRUE(view->IsLoading());
  EXPECT_EQ(Handles(), 1);
  view->Hide();
  EXPECT_FALSE(view->IsLoading());
  EXPECT_EQ(Handles(), 0);
  // Ten frames outlast the three-frame load, so a late completion that still made a guide would
  // show up here.
  world.Pump(10);
  EXPECT_EQ(view->GuideObject(), nullptr);
  EXPECT_EQ(view->GuideParent->childCount(), 0);
}

TEST_F(PlayerGuide, ATemplateThatFailsToLoadIsLoggedAndTheScreenStaysOpen) {
  world.Engine().assets().faults.failAddresses.insert(kGuide);
  view->Show(nullptr);
  world.Pump(10);
  EXPECT_EQ(view->GuideObject(), nullptr);
  EXPECT_TRUE(view->IsShown());
  EXPECT_TRUE(world.Engine().log().Contains("TestGuide"));
}

}  // namespace
}  // namespace varnhold
