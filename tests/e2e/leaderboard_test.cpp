// The leaderboards as a player reaches them in the running client against the sandbox: the HUD's portrait
// opens the player's own profile, its leaderboard button opens the boards, and the Global and Inactive
// toggles each take a finger's tap and bring the board of the realm's (or every realm's) characters, with
// or without the ones that have not played for a while.
#include <gtest/gtest.h>

#include <string>

#include "client/sample_pack_world.h"
#include "engine/ui/widgets.h"
#include "hud/local/local_player_views.h"
#include "meta/leaderboards/leaderboard_view.h"
#include "meta/leaderboards/leaderboard_window.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

// The named control under the loaded scene of that screen.
engine::Selectable* ControlNamed(engine::Engine& e, const std::string& screen, const std::string& name) {
  engine::Scene* scene = e.scenes().GetByName(screen);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects())
    for (engine::Selectable* control : root->GetComponentsInChildren<engine::Selectable>(true))
      if (control->object().name == name) return control;
  return nullptr;
}

class LeaderboardEndToEnd : public SamplePackWorldTest {
 protected:
  LeaderboardEndToEnd() : SamplePackWorldTest("device-leaderboard", "Wren") {}

  // The player and a rival are characters of the realm's default faction, their character data saying so,
  // so that the realm's own board ranks them.
  void PrepareAccount() override {
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, "device-leaderboard-rival", "Rook");
    for (const char* device : {"device-leaderboard", "device-leaderboard-rival"}) {
      SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, device);
      CharacterData character;
      character.PlayerGuid = account.PlayerGuid;
      character.Name = account.CharacterName;
      character.FactionId = account.FactionId;
      account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
      servers.Accounts()->Accounts().Update(account);
    }
  }

  // The board of that kind has come from the account service.
  bool Received(LeaderboardView& board, LeaderboardView::LeaderboardType type) {
    return board.Slot(type).SkillLeaderboard != nullptr;
  }
};

TEST_F(LeaderboardEndToEnd, TheGlobalAndInactiveTogglesTakeTapsAndBringTheirBoards) {
  EnterWorld();
  auto* portrait = testing::InScene<LocalAvatarView>(e, "HUD");
  ASSERT_TRUE(portrait && portrait->AvatarImage);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *portrait->AvatarImage->GetComponent<engine::Button>()));
  engine::Selectable* open = nullptr;
  ASSERT_TRUE(Run([&] {
    return (open = ControlNamed(e, ScreenKeys::PlayerInfoWindow, "LeaderboardButton"));
  })) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open));
  LeaderboardView* board = nullptr;
  ASSERT_TRUE(Run([&] {
    board = LeaderboardWindow::Find(e);
    return board && board->IsShown() && Received(*board, LeaderboardView::LeaderboardType::FactionActive);
  })) << Seen();

  auto* global = dynamic_cast<engine::Toggle*>(ControlNamed(e, ScreenKeys::Leaderboard, "GlobalToggle"));
  auto* inactive = dynamic_cast<engine::Toggle*>(ControlNamed(e, ScreenKeys::Leaderboard, "InactiveToggle"));
  ASSERT_TRUE(global && inactive);
  EXPECT_FALSE(global->isOn());
  EXPECT_FALSE(inactive->isOn());

  // Every realm's active characters, then every realm's characters at all.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *global));
  EXPECT_TRUE(global->isOn());
  ASSERT_TRUE(Run([&] { return Received(*board, LeaderboardView::LeaderboardType::GlobalActive); }))
      << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *inactive));
  EXPECT_TRUE(inactive->isOn());
  ASSERT_TRUE(Run([&] { return Received(*board, LeaderboardView::LeaderboardType::GlobalAll); })) << Seen();
  // A second tap turns the realm back on, with the inactive players still counted.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *global));
  EXPECT_FALSE(global->isOn());
  ASSERT_TRUE(Run([&] { return Received(*board, LeaderboardView::LeaderboardType::FactionAll); })) << Seen();
}

}  // namespace
}  // namespace varnhold
