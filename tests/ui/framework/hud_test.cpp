#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera_brain.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/local_player_widget.h"
#include "ui/screen_fixture.h"

namespace varnhold {
namespace {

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
  hud->ShowHud(false);
  EXPECT_EQ(mask->UpdateInterval(), 1.f);
  EXPECT_TRUE(quest->shows.empty());

  hud->HideHud(true);
  EXPECT_FALSE(hud->IsHudShowing);
  EXPECT_FALSE(ElementActive(0));
  EXPECT_FALSE(ElementActive(1));
  EXPECT_FLOAT_EQ(mask->UpdateInterval(), HudView::MinimapUpdateTime);
  EXPECT_FALSE(view->_minimapElementsContainer->activeSelf());
  EXPECT_EQ(quest->hides, std::vector<bool>{true});
  view->OnMoveCompleted();
  EXPECT_EQ(mask->UpdateInterval(), 1.f);
  EXPECT_TRUE(view->_minimapElementsContainer->activeSelf());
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
  e.RunFrames(10);
  EXPECT_FLOAT_EQ(view->_hideableHudElements[0]->transform().localPosition().y, -300);
  hud->ShowHud(true);
  e.Frame();
  EXPECT_FLOAT_EQ(view->_hideableHudElements[0]->transform().localPosition().y, 0);
  EXPECT_TRUE(Contains(DumpUi(e), "HUD: showing"));
}

TEST_F(Hud, SwitchingRetargetingAndTheSocialPanel) {
  hud->DisableHud();
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_TRUE(Contains(DumpUi(e), "HUD: showing (disabled)"));
  hud->EnableHud();
  EXPECT_TRUE(view->object().activeSelf());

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
  e.Destroy(&view->object());
  e.Frame();
  hud->HideHud(true);
  EXPECT_TRUE(hud->IsHudShowing);
  hud->EnableHud();
  hud->ShowSocialHudPanel(true);
  EXPECT_TRUE(Contains(DumpUi(e), "HUD: no view"));
  hud->FadeInScene();
  EXPECT_EQ(hud->_sceneFadeView->State(), SceneFadeView::FadeState::Fading);
}

TEST_F(Hud, AScaleOfTwoHalvesTheReferenceWidth) {
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1920, 1080}));
  settings->SetHudScale(2);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{960, 1080}));
  settings->SetHudScale(0.5f);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{3840, 1080}));
  settings->SetHudScale(0);
  EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{3840, 1080}));
  e.Destroy(&scaler->object());
  e.Frame();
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
  lone.transform().SetPosition({0, 2, 3.5f});
  (void)loneFace;
  e.Frame();
  EXPECT_EQ(loneCanvas.sortingOrder, -3);
  EXPECT_TRUE(engine::Approximately(lone.transform().localScale(), {3.5f, 3.5f, 3.5f}));
  EXPECT_TRUE(engine::Approximately(lone.transform().forward(), camera->transform().forward()));
  // The same distance again: the order is not written again.
  loneCanvas.sortingOrder = 42;
  e.Frame();
  EXPECT_EQ(loneCanvas.sortingOrder, 42);
  lone.transform().SetPosition({0, 2, 7.2f});
  e.Frame();
  EXPECT_EQ(loneCanvas.sortingOrder, -7);
}

TEST_F(Hud, FollowingLabelMovesToItsTarget) {
  auto& target = e.CreateObject("Target");
  target.transform().SetPosition({1, 0, 3});
  auto& label = e.CreateObject("Label");
  label.SetActive(false);
  auto& face = label.AddComponent<UiFaceCamera>();
  face.FollowTransform = &target.transform();
  face.FollowTransformOffset = {0, 1, 0};
  label.SetActive(true);
  e.Frame();
  EXPECT_TRUE(engine::Approximately(label.transform().position(), {1, 1, 3}));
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
  players->actions = &player.transform();
  e.Frame();
  EXPECT_TRUE(engine::Approximately(camObject.transform().position(), {10, 1, 7}));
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
  helpers.onCameraBlendCompleteEvent.AddListener(
      [&](engine::VirtualCamera* now, engine::VirtualCamera* from) { completed.emplace_back(now, from); });
  brain.Activate(a);  // from nothing: no watch
  EXPECT_FALSE(helpers.IsWatching());
  brain.Activate(b, 1);
  EXPECT_TRUE(helpers.IsWatching());
  e.RunFrames(5);
  brain.Activate(c, 1);  // during the blend: the stored camera changes, the same watch goes on
  EXPECT_TRUE(helpers.IsWatching());
  e.RunFrames(80);
  EXPECT_FALSE(helpers.IsWatching());
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].first, &c);
  EXPECT_EQ(completed[0].second, &b);
}

// A widget that counts its refreshes and the events of the local player.
class CountingWidget : public LocalPlayerWidget {
 public:
  int refreshes = 0, events = 0, spawnedFrame = -1;
 protected:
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
  const std::size_t before = observer->SubscriberCount(EventType::ScreenShown);
  auto& widget = e.CreateObject("Widget").AddComponent<CountingWidget>();
  const long frame = e.time().frameCount;
  e.Frame();
  EXPECT_EQ(widget.refreshes, 1);
  EXPECT_EQ(widget.spawnedFrame, frame + 1);
  EXPECT_EQ(observer->SubscriberCount(EventType::ScreenShown), before + 1);
  EntityEventSystem::SendEvent(EventType::HealthModified, players->localPlayer.get());
  EXPECT_EQ(widget.events, 1);

  // A new spawn moves the handlers to the new entity.
  players->Despawn();
  players->Spawn();
  EXPECT_EQ(widget.refreshes, 2);
  auto* second = players->localPlayer->EventInstanceObserver().get();
  EXPECT_EQ(second->SubscriberCount(EventType::HealthModified), 1u);
  EXPECT_TRUE(widget.IsSubscribed());
  e.Destroy(&widget.object());
  e.Frame();
  EXPECT_EQ(second->SubscriberCount(EventType::HealthModified), 0u);
}

TEST_F(Hud, AWidgetDestroyedBeforeAnySpawnUnregistersCleanly) {
  players->Despawn();
  auto& widget = e.CreateObject("Widget").AddComponent<CountingWidget>();
  e.Frame();
  EXPECT_EQ(widget.refreshes, 0);
  const int unsubscribes = players->unsubscribes;
  e.Destroy(&widget.object());
  e.Frame();
  EXPECT_EQ(players->unsubscribes, unsubscribes + 1);
  players->Spawn();
  EXPECT_EQ(players->localPlayer->EventInstanceObserver()->SubscriberCount(EventType::HealthModified), 0u);
}

}  // namespace
}  // namespace varnhold
