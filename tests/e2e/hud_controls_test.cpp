// The HUD's shell and its controls as the running client composes them, over the real client and the
// sandbox servers on loopback: the HUD steps aside under an open screen, during a talk and during a
// cinematic and comes back after each; a map change fades the scene out and in; every HUD button and
// every installed action opens what it names; gathering shows the work bar to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "client/sample_pack_world.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/ui/widgets.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/work_entity_controllers.h"
#include "hud/actions/link_actions.h"
#include "hud/actions/request_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/local/local_player_views.h"
#include "hud/local/local_work_view.h"
#include "hud/minimap/map_view.h"
#include "hud/minimap/rift_portal_map_element.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "quests/graph/npc_dialog_popup.h"
#include "shared/packets/server/entity_packets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/text_reveal.h"
#include "ui/maps/cinematic_manager.h"

namespace varnhold {
namespace {

using testing::InScene;

// The object at a path of names below a root of the scene ("HUD/Shortcuts/ShopButton").
engine::SceneObject* Find(engine::Engine& e, const std::string& sceneName, const std::string& path) {
  engine::Scene* scene = e.scenes().GetByName(sceneName);
  if (!scene || !scene->isLoaded()) return nullptr;
  std::vector<std::string> names;
  for (std::size_t from = 0; from <= path.size();) {
    const std::size_t to = std::min(path.find('/', from), path.size());
    names.push_back(path.substr(from, to - from));
    from = to + 1;
  }
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (root->name != names.front()) continue;
    engine::SceneObject* at = root;
    for (std::size_t i = 1; at && i < names.size(); ++i) {
      engine::SceneObject* next = nullptr;
      for (engine::SceneObject* child : at->children()) {
        if (child->name == names[i]) {
          next = child;
          break;
        }
      }
      at = next;
    }
    if (at) return at;
  }
  return nullptr;
}

bool Under(const engine::Graphic* graphic, const engine::SceneObject& root) {
  for (const engine::SceneObject* o = graphic ? &graphic->object() : nullptr; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

class HudControlsEndToEnd : public SamplePackWorldTest {
 protected:
  HudControlsEndToEnd() : SamplePackWorldTest("device-hud-controls", "Maren") {}

  HudManager* Hud() const { return HudManager::Instance(); }
  engine::Canvas* HudCanvas() const {
    HudView* view = Hud() ? Hud()->View() : nullptr;
    return view ? view->GetComponent<engine::Canvas>() : nullptr;
  }
  // The HUD as a player sees it: its canvas drawn, its view switched on and slid in.
  bool HudShows() const {
    engine::Canvas* canvas = HudCanvas();
    return canvas && canvas->enabled() && canvas->object().activeInHierarchy() && Hud()->IsHudShowing;
  }
  SceneFadeView::FadeState Fade() const { return Hud()->_sceneFadeView->State(); }
  // A press of the shown, interactable button at that path of the HUD scene.
  bool Press(const std::string& path) {
    engine::SceneObject* object = Find(e, "HUD", path);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button || !object->activeInHierarchy() || !button->IsInteractable()) return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *button));
  }
  bool PopupShown(const std::string& className) const {
    for (PopupWindow* window : PopupManager::Instance()->ActivePopupStack()) {
      if (window->object().activeInHierarchy() &&
          std::string(typeid(*window).name()).find(className) != std::string::npos)
        return true;
    }
    return false;
  }
  int SentOf(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  bool PressIn(const std::string& scene, const std::string& path) {
    engine::SceneObject* object = Find(e, scene, path);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button || !object->activeInHierarchy() || !button->IsInteractable()) return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *button));
  }
  engine::Button* FindNamedButton(const std::string& scene, const std::string& name) {
    engine::Scene* loaded = e.scenes().GetByName(scene);
    if (!loaded || !loaded->isLoaded()) return nullptr;
    for (engine::SceneObject* root : loaded->RootObjects()) {
      for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
        if (button->object().name == name) return button;
    }
    return nullptr;
  }
  bool ScreenOpen(const std::string& key) const {
    MenuManager* menus = MenuManager::Instance();
    ScreenView* screen = nullptr;
    return menus && menus->TryGetScreen(key, screen) && screen && screen->object().activeInHierarchy();
  }
  void CloseScreens() {
    MenuManager::Instance()->CloseScreens();
    ASSERT_TRUE(Run([&] { return !MenuManager::Instance()->IsScreenOpen(); }, 10));
  }
};

TEST_F(HudControlsEndToEnd, TheHudStepsAsideUnderScreensTalksAndCinematicsAndComesBack) {
  EnterWorld();
  ASSERT_NE(Hud(), nullptr);
  ASSERT_NE(Hud()->View(), nullptr);
  ASSERT_NE(Hud()->_sceneFadeView, nullptr);
  // The first map load ends in a fade from black.
  ASSERT_TRUE(Run([&] { return Fade() == SceneFadeView::FadeState::Transparent; }, 10)) << Seen();
  ASSERT_TRUE(HudShows());
  EXPECT_EQ(MenuManager::Instance()->HudCanvas(), HudCanvas());

  // An open screen switches the HUD's canvas off, so none of its controls takes a tap meant for the
  // screen; closing the screens brings it back.
  ASSERT_TRUE(Press("HUD/SettingsButton"));
  ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::SettingsWindow); }, 10)) << Seen();
  EXPECT_FALSE(HudCanvas()->enabled());
  const engine::Vector2 settingsButton =
      engine::UiSystem::CenterOnScreen(engine::RectOf(*Find(e, "HUD", "HUD/SettingsButton")));
  engine::Graphic* hit = e.ui().Raycast(settingsButton);
  EXPECT_FALSE(Under(hit, HudCanvas()->object()));
  CloseScreens();
  EXPECT_TRUE(HudCanvas()->enabled());

  // A talk: the NPC's camera takes over and the HUD slides away until the talk ends.
  auto ferryman = NpcDefinitionManager::Instance()->GetNpcDefinition(1010);
  ASSERT_TRUE(ferryman);
  ASSERT_NE(INpcDialogPopup::Registered(), nullptr);
  INpcDialogPopup::Registered()->ShowPage(
      {ferryman.get(), "The ford is high today", "", "Then I wait", [] {}});
  auto* talk = PopupManager::Instance()->GetPopup<NpcSimpleDialogView>();
  ASSERT_TRUE(talk && talk->object().activeSelf());
  EXPECT_FALSE(Hud()->IsHudShowing);
  // The reply shows beside the player's own portrait.
  talk->_message->ShowEverythingWithoutAnimation();
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, talk->object(), "Continue"));
  ASSERT_TRUE(talk->_avatar->activeSelf());
  auto* avatar = talk->_avatar->GetComponent<SimpleLocalAvatarView>();
  ASSERT_NE(avatar, nullptr);
  EXPECT_NE(avatar->AvatarImage->sprite, nullptr);
  engine::SceneObject* portrait = Find(e, "HUD", "HUD/LocalPlayer");
  ASSERT_NE(portrait, nullptr);
  const engine::Vector2 portraitAt = engine::UiSystem::CenterOnScreen(engine::RectOf(*portrait));
  ASSERT_TRUE(Run(
      [&] {
        const engine::Vector2 now = engine::UiSystem::CenterOnScreen(engine::RectOf(*portrait));
        return now.x < 0 || now.x > e.ui().screenWidth || now.y < 0 || now.y > e.ui().screenHeight;
      },
      5))
      << "the portrait stayed at " << portraitAt.x << "," << portraitAt.y;
  INpcDialogPopup::Registered()->Hide();
  EXPECT_TRUE(Hud()->IsHudShowing);
  ASSERT_TRUE(Run(
      [&] {
        const engine::Vector2 now = engine::UiSystem::CenterOnScreen(engine::RectOf(*portrait));
        return now.x == portraitAt.x && now.y == portraitAt.y;
      },
      5));

  // A cinematic switches the HUD off while it plays and on when it ends.
  CinematicManager* cinematics = CinematicManager::Instance();
  ASSERT_NE(cinematics, nullptr);
  // The marsh's cinematics come with its map; waiting on their load makes sure they are there.
  bool loaded = false;
  auto load = [](CinematicManager& manager, bool& done) -> engine::Routine {
    auto inner = manager.Load("Assets/Data/Cinematics/SaltreedMarsh.asset");
    co_yield inner;
    done = true;
  };
  cinematics->StartRoutine(load(*cinematics, loaded));
  ASSERT_TRUE(Run([&] { return loaded; }, 10)) << Seen();
  bool watched = false;
  cinematics->Play(Cinematic::IntroPart1, [&] { watched = true; });
  ASSERT_TRUE(Run([&] { return !Hud()->View()->object().activeSelf(); }, 10)) << Seen();
  EXPECT_FALSE(HudShows());
  cinematics->Stop(true);
  ASSERT_TRUE(Run([&] { return watched; }, 10));
  EXPECT_TRUE(HudShows());
}

// One HUD control, and what a press of it opens.
struct HudControl {
  const char* path;
  const char* screen;  // the screen it opens, or none
  const char* popup;   // the popup class it shows, or none
};

TEST_F(HudControlsEndToEnd, EveryHudButtonAndInstalledActionOpensWhatItNames) {
  // The login menu's support panel: the recovery sign-in refuses an empty key, and its links open.
  EnterWorld([&] {
    auto* game = ConsoleView::FindLoadingGame(e);
    game->OpenHelp();
    ASSERT_TRUE(PressIn(ClientScenes::kStartupScene, "StartupCanvas/SupportPopup/RecoverAccount"));
    engine::SceneObject* input =
        Find(e, ClientScenes::kStartupScene, "StartupCanvas/SupportPopup/RecoveryInput");
    ASSERT_TRUE(input && input->activeSelf());
    ASSERT_TRUE(
        PressIn(ClientScenes::kStartupScene, "StartupCanvas/SupportPopup/RecoveryInput/RecoverySignIn"));
    EXPECT_TRUE(Find(e, ClientScenes::kStartupScene, "StartupCanvas/SupportPopup/RecoveryInput/InputFailed")
                    ->activeSelf());
    ASSERT_TRUE(PressIn(ClientScenes::kStartupScene, "StartupCanvas/SupportPopup/TermsOfUse"));
    EXPECT_EQ(e.platform().openedUrls.back(), OutsideLinks::Settings().TermsOfUse);
    game->_supportPopup->SetActive(false);
  });
  ASSERT_TRUE(Run([&] { return Fade() == SceneFadeView::FadeState::Transparent; }, 10)) << Seen();

  const HudControl controls[] = {
      {"HUD/SettingsButton", ScreenKeys::SettingsWindow, nullptr},
      {"HUD/EquipmentButton", ScreenKeys::Equipment, nullptr},
      {"HUD/WardrobeButton", ScreenKeys::WardrobeWindow, nullptr},
      {"HUD/MapButton", ScreenKeys::MapWindow, nullptr},
      {"HUD/Shortcuts/BagButton", ScreenKeys::BagInventory, nullptr},
      {"HUD/Shortcuts/GuildButton", ScreenKeys::GuildSearchWindow, nullptr},
      {"HUD/Shortcuts/QuestButton", nullptr, "QuestLogPopupView"},
      {"HUD/Shortcuts/NewsButton", ScreenKeys::NewsWindow, nullptr},
      {"HUD/LocalPlayer/Avatar", ScreenKeys::PlayerInfoWindow, nullptr},
      {"HUD/SocialPanel/Content/News", ScreenKeys::NewsWindow, nullptr},
      {"HUD/SocialPanel/Content/Friends", nullptr, "ContactsDialogView"},
      {"HUD/SocialPanel/Content/Guild", ScreenKeys::GuildSearchWindow, nullptr},
      {"HUD/SocialPanel/Content/Collections", ScreenKeys::CollectionsWindow, nullptr},
      {"HUD/SocialPanel/Content/Workers", nullptr, "WorkersPopupView"},
      {"HUD/PvpSkull/SkullButton", nullptr, "PvpInfoView"},
  };
  auto* social = InScene<SocialPanelDisplayAreaUi>(e, "HUD");
  ASSERT_NE(social, nullptr);
  for (const HudControl& control : controls) {
    SCOPED_TRACE(control.path);
    // The social panel's buttons are reached by sliding the panel out first, when it is out of view.
    if (std::string(control.path).rfind("HUD/SocialPanel/Content/", 0) == 0) {
      engine::SceneObject* button = Find(e, "HUD", control.path);
      ASSERT_NE(button, nullptr);
      if (vhtest::ReachOf(e, *button).miss == vhtest::TapMiss::OffScreen) {
        ASSERT_TRUE(Press("HUD/SocialPanel/Expand"));
      }
    }
    ASSERT_TRUE(Press(control.path));
    if (control.screen) {
      ASSERT_TRUE(Run([&] { return ScreenOpen(control.screen); }, 10)) << Seen();
      EXPECT_FALSE(HudCanvas()->enabled());
      CloseScreens();
    }
    if (control.popup) {
      ASSERT_TRUE(Run([&] { return PopupShown(control.popup); }, 10)) << Seen();
      PopupManager::Instance()->CloseAllPopups();
    }
  }
  // The shop's shortcut shows once the tutorial is done, and then opens the shop.
  if (Press("HUD/Shortcuts/ShopButton")) {
    ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::ShopWindow); }, 10)) << Seen();
    CloseScreens();
  }

  // The social panel's Expand button slides its buttons in and out of view.
  auto* panel = social;
  if (panel->State() == HudDisplayAreaState::Showing) {
    ASSERT_TRUE(Press("HUD/SocialPanel/Expand"));
  }
  engine::SceneObject* news = Find(e, "HUD", "HUD/SocialPanel/Content/News");
  const auto onScreen = [&](engine::SceneObject& o) {
    const engine::Vector2 at = engine::UiSystem::CenterOnScreen(engine::RectOf(o));
    return at.x > 0 && at.x < e.ui().screenWidth && at.y > 0 && at.y < e.ui().screenHeight;
  };
  ASSERT_TRUE(Run([&] { return !onScreen(*news); }, 5));
  ASSERT_TRUE(Press("HUD/SocialPanel/Expand"));
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Showing);
  ASSERT_TRUE(Run([&] { return onScreen(*news); }, 5));
  ASSERT_TRUE(Press("HUD/SocialPanel/Expand"));
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
  ASSERT_TRUE(Run([&] { return !onScreen(*news); }, 5));

  // The quick-action tabs choose their page.
  ASSERT_TRUE(Press("HUD/QuickActionArea/WorkersTab"));
  EXPECT_EQ(Find(e, "HUD", "HUD/QuickActionArea")->GetComponent<TabGroup>()->ActiveTabIndex, 2);

  // A screen opened from another shows a back control that returns to it; the first one shows none.
  ASSERT_TRUE(Press("HUD/LocalPlayer/Avatar"));
  ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::PlayerInfoWindow); }, 10)) << Seen();
  auto* profileControl = InScene<PreviousButtonVisibility>(e, ScreenKeys::PlayerInfoWindow);
  ASSERT_NE(profileControl, nullptr);
  EXPECT_FALSE(profileControl->object().GetChild(0)->activeSelf());
  auto* leaderboardButton = FindNamedButton(ScreenKeys::PlayerInfoWindow, "LeaderboardButton");
  ASSERT_NE(leaderboardButton, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *leaderboardButton));
  ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::Leaderboard); }, 10)) << Seen();
  auto* back = InScene<PreviousButtonVisibility>(e, ScreenKeys::Leaderboard);
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->object().GetChild(0)->activeInHierarchy());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *back->object().GetChild(0)->GetComponent<engine::Button>()));
  ASSERT_TRUE(Run(
      [&] { return ScreenOpen(ScreenKeys::PlayerInfoWindow) && !ScreenOpen(ScreenKeys::Leaderboard); }, 10));
  CloseScreens();

  // The settings screen's help row: the stuck request reaches the server, the review prompt shows, and
  // each link opens its address.
  ASSERT_TRUE(Press("HUD/SettingsButton"));
  ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::SettingsWindow); }, 10)) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *FindNamedButton(ScreenKeys::SettingsWindow, "Stuck")));
  ASSERT_TRUE(Run([&] { return SentOf(ClientPacketType::ClientHelpStuckPlayerPacket) == 1; }, 10)) << Seen();
  const std::size_t links = e.platform().openedUrls.size();
  for (const char* link :
       {"Discord", "Facebook", "Reddit", "Twitter", "Wiki", "TermsOfUse", "PrivacyPolicy", "EmailSupport"})
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *FindNamedButton(ScreenKeys::SettingsWindow, link)));
  EXPECT_EQ(e.platform().openedUrls.size(), links + 8);
  EXPECT_EQ(e.platform().openedUrls.back(), OutsideLinks::Settings().SupportMailLink());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *FindNamedButton(ScreenKeys::SettingsWindow, "RateGame")));
  ASSERT_TRUE(Run([&] { return PopupShown("SimpleReviewPopup"); }, 10)) << Seen();
  // The prompt stays up until its own X closes it.
  PopupManager::Instance()->CloseAllPopups();
  ASSERT_TRUE(PopupShown("SimpleReviewPopup"));
  engine::Button* reviewClose = nullptr;
  for (PopupWindow* window : PopupManager::Instance()->ActivePopupStack())
    if (std::string(typeid(*window).name()).find("SimpleReviewPopup") != std::string::npos)
      for (engine::Button* button : window->object().GetComponentsInChildren<engine::Button>(false))
        if (button->object().name == "Close") reviewClose = button;
  ASSERT_NE(reviewClose, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *reviewClose));
  ASSERT_TRUE(Run([&] { return !PopupShown("SimpleReviewPopup"); }, 10)) << Seen();
  CloseScreens();

  // The PvP popup's help explains the skulls.
  ASSERT_TRUE(Press("HUD/PvpSkull/SkullButton"));
  ASSERT_TRUE(Run([&] { return PopupShown("PvpInfoView"); }, 10));
  auto* skullHelp = FindNamedButton("Common", "SkullHelp");
  ASSERT_NE(skullHelp, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *skullHelp));
  ASSERT_TRUE(Run([&] { return PopupShown("GameHelpPopup"); }, 10)) << Seen();
  PopupManager::Instance()->CloseAllPopups();

  // The world map: the rift portal's info box grows into view, and a teleport point asks to teleport.
  ASSERT_TRUE(Press("HUD/MapButton"));
  ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::MapWindow); }, 10)) << Seen();
  auto* rift = InScene<RiftPortalMapElement>(e, ScreenKeys::MapWindow);
  ASSERT_NE(rift, nullptr);
  ASSERT_TRUE(Run([&] { return rift->object().activeInHierarchy() && rift->GameZone(); }, 10)) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *rift->GetComponent<engine::Button>()));
  engine::SceneObject* infoBox = &rift->_mapInfoBoxView->object();
  ASSERT_TRUE(Run([&] { return infoBox->activeSelf() && infoBox->transform().localScale().x == 1; }, 5))
      << infoBox->activeSelf() << " " << infoBox->transform().localScale().x;
  TeleportPlayer* teleport = nullptr;
  ASSERT_TRUE(
      Run([&] { return (teleport = InScene<TeleportPlayer>(e, ScreenKeys::MapWindow)) != nullptr; }, 10))
      << Seen();
  const int teleportsBefore = SentOf(ClientPacketType::ClientTeleportPlayerPacket);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *teleport->object().GetComponent<engine::Button>()));
  ASSERT_TRUE(Run(
      [&] {
        return PopupManager::Instance()->IsShowingPopup() ||
               SentOf(ClientPacketType::ClientTeleportPlayerPacket) > teleportsBefore;
      },
      10))
      << Seen();
  PopupManager::Instance()->CloseAllPopups();
  CloseScreens();
}

TEST_F(HudControlsEndToEnd, GatheringShowsTheWorkBarToItsEnd) {
  servers.Game(0).SetWorkSettings({TimeSpan::FromSeconds(3), TimeSpan::FromSeconds(2), std::nullopt});
  EnterWorld();
  auto* work = InScene<LocalWorkView>(e, "HUD");
  ASSERT_NE(work, nullptr);
  EXPECT_FALSE(work->WorkProgressUi->activeSelf());
  const Guid cattailId = *Guid::TryParse("11111111-2222-4333-8444-55555555550b");
  ExhaustibleEntityController* cattail = nullptr;
  ASSERT_TRUE(Run([&] {
    StaticEntity* entity = StaticEntityManager::Instance()->GetEntity(cattailId);
    return entity && entity->Body() &&
           (cattail = entity->Body()->GetComponent<ExhaustibleEntityController>());
  })) << Seen();
  cattail->WorkAction();
  ASSERT_TRUE(Run([&] { return work->WorkProgressUi->activeSelf() && work->Canvas->enabled(); }, 30))
      << Seen();
  EXPECT_EQ(work->TotalUseCount(), 1);
  // The bar fills with the cycle and goes when the server ends the work (the plant used up); the end may
  // come a frame before the bar's own clock reaches the full bar, so what is checked is the rise.
  float highest = 0;
  bool fell = false;
  ASSERT_TRUE(Run(
      [&] {
        if (work->WorkProgressUi->activeSelf()) {
          const float fill = work->ProgressBar->fillAmount();
          fell = fell || fill < highest;
          highest = std::max(highest, fill);
        }
        return !work->WorkProgressUi->activeSelf() && !work->Canvas->enabled();
      },
      30))
      << Seen();
  EXPECT_GT(highest, 0.0f);
  EXPECT_FALSE(fell);
}

TEST_F(HudControlsEndToEnd, AMapChangeFadesTheSceneOutAndBackIn) {
  EnterWorld();
  ASSERT_TRUE(Run([&] { return Fade() == SceneFadeView::FadeState::Transparent; }, 10)) << Seen();
  PlayerEntity* local = Local();
  ASSERT_NE(local, nullptr);
  const TilePosition home = local->Position();
  // A teleport farther than a glide reloads the map the player stands on.
  auto teleport = std::make_shared<ServerTeleportEntityPacket>();
  teleport->ServerInstanceId = local->ServerGuid();
  teleport->Position = home + TilePosition{40, 0};
  teleport->MapId = local->MapId();
  servers.Game(0).SendWorldMessage(teleport);
  ASSERT_TRUE(Run([&] { return Fade() != SceneFadeView::FadeState::Transparent; }, 20)) << Seen();
  ASSERT_TRUE(Run([&] { return Fade() == SceneFadeView::FadeState::Transparent; }, 30)) << Seen();
  EXPECT_TRUE(HudShows());
}

}  // namespace
}  // namespace varnhold
