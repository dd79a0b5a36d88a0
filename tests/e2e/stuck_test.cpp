// The settings screen's "I'm Stuck" over the real client and the sandbox servers on loopback: the press
// reaches the game server, which teleports the player to the marsh's spawn point (the client's own teleport
// road moves the body there); pressed in a fight, it is refused with the recent-damage info.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "engine/ui/widgets.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/info_types.h"
#include "support/finger_tap.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/screen_view.h"

namespace varnhold {
namespace {

class StuckEndToEnd : public SamplePackWorldTest {
 protected:
  StuckEndToEnd() : SamplePackWorldTest("device-stuck", "Corvin") {}

  void PrepareAccount() override {
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    spawn = maps.SpawnPosition(0, 0).value();
    const SandboxMaps::Map* map = maps.Find(0);
    for (TilePosition t : {TilePosition{8, 5}, TilePosition{8, 4}, TilePosition{9, 5}, TilePosition{7, 6}})
      if (map && map->IsWalkable(t)) {
        away = t;
        break;
      }
    ASSERT_NE(away, spawn);
    servers.Game(0).PlaceNextSpawn({0, 0, away});
  }

  CharacterActionsController* Actions() const {
    return Local() ? dynamic_cast<CharacterActionsController*>(Local()->CharacterActionsController) : nullptr;
  }
  // The named button of the loaded scene, inactive ones included.
  engine::Button* NamedButton(const std::string& sceneName, const std::string& name) {
    engine::Scene* scene = e.scenes().GetByName(sceneName);
    if (!scene || !scene->isLoaded()) return nullptr;
    for (engine::SceneObject* root : scene->RootObjects())
      for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
        if (button->object().name == name) return button;
    return nullptr;
  }
  bool ScreenOpen(const std::string& key) const {
    MenuManager* menus = MenuManager::Instance();
    ScreenView* screen = nullptr;
    return menus && menus->TryGetScreen(key, screen) && screen && screen->object().activeInHierarchy();
  }
  // The HUD's settings button, then the help row's stuck button, each tapped as a finger does.
  ::testing::AssertionResult PressStuck() {
    engine::Button* settings = NamedButton("HUD", "SettingsButton");
    if (!settings) return ::testing::AssertionFailure() << "the HUD has no settings button";
    if (auto tapped = vhtest::TapWhenReachable(e, *settings); !tapped) return tapped;
    if (!Run([&] { return ScreenOpen(ScreenKeys::SettingsWindow); }, 10))
      return ::testing::AssertionFailure() << "the settings screen did not open";
    engine::Button* stuck = NamedButton(ScreenKeys::SettingsWindow, "Stuck");
    if (!stuck) return ::testing::AssertionFailure() << "the settings screen has no stuck button";
    return vhtest::TapWhenReachable(e, *stuck);
  }
  void CloseScreens() {
    MenuManager::Instance()->CloseScreens();
    ASSERT_TRUE(Run([&] { return !MenuManager::Instance()->IsScreenOpen(); }, 10));
  }
  bool InfoShown(InfoTypes code) {
    return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos;
  }

  SandboxMaps maps;
  TilePosition spawn;
  TilePosition away;
};

TEST_F(StuckEndToEnd, TheStuckPlayerIsTeleportedToTheSpawnPointButNotInAFight) {
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(400);
  fights.NpcDamageScale = 0;
  fights.PlayerDamageScale = 0;
  servers.Game(0).SetFightSettings(fights);
  EnterWorld(nullptr, [&] { return Actions() && Actions()->Position() == away; });

  // Away from the spawn point and out of any fight: the press brings the teleport, and the body is moved.
  ASSERT_TRUE(PressStuck());
  ASSERT_TRUE(Run([&] { return Actions()->Position() == spawn && !Actions()->IsMoving(); }, 20)) << Seen();
  CloseScreens();

  // In a fight the server refuses, and the player stays where it fights.
  NpcEntity* enemy = FightPlayer::NearestEnemy();
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(FightPlayer::TapEnemy(*enemy));
  engine::Button* attack = nullptr;
  ASSERT_TRUE(Run([&] { return (attack = FightPlayer::RowButton(ActionTypes::Attack)) != nullptr; }, 10));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *attack));
  ASSERT_TRUE(Run([&] { return Actions()->State == CharacterState::Combat; }, 30)) << Seen();
  const TilePosition fighting = Actions()->Position();
  ASSERT_TRUE(PressStuck());
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::CantTeleportRecentDamage); }, 10)) << Seen();
  EXPECT_EQ(Actions()->Position(), fighting);
  EXPECT_EQ(Actions()->State, CharacterState::Combat);
}

}  // namespace
}  // namespace varnhold
