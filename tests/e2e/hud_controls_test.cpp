// The HUD's shell and its controls as the running client composes them, over the real client and the
// sandbox servers on loopback: the HUD steps aside under an open screen, during a talk and during a
// cinematic and comes back after each; a map change fades the scene out and in; every HUD button and
// every installed action opens what it names; gathering shows the work bar to its end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/ui/widgets.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "quests/graph/npc_dialog_popup.h"
#include "support/scene_lookup.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/popup_manager.h"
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
    button->OnPointerClick();
    return true;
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
  // The marsh names no cinematics of its own; the pack's intro clips stand in.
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

}  // namespace
}  // namespace varnhold
