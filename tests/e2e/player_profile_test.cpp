// The player profile as the running client composes it, against the sandbox over loopback: the player's
// own profile opens through the player manager with the own-profile buttons, and a friend request that
// arrives while it is open lights its new-requests mark.
#include <gtest/gtest.h>

#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "social/friends/player_friend_controller.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

constexpr const char* kProfileDevice = "device-profile";

class PlayerProfileEndToEnd : public SamplePackWorldTest {
 protected:
  PlayerProfileEndToEnd() : SamplePackWorldTest(kProfileDevice, "Wren") {}
};

TEST_F(PlayerProfileEndToEnd, TheOwnProfileOpensAndFollowsTheFriendList) {
  EnterWorld();
  PlayerManager::Instance()->GetPlayerInformation(Local()->PlayerGuid);
  PlayerInfoView* view = nullptr;
  ASSERT_TRUE(Run([&] {
    view = PlayerInfoWindow::Find(e);
    return view && view->IsShown();
  }));
  EXPECT_EQ(view->Viewed()->PlayerGuid, Local()->PlayerGuid);
  EXPECT_EQ(view->_name->text, "Wren");
  EXPECT_TRUE(view->_showPvpInfoButton->activeSelf());
  EXPECT_TRUE(view->_settingsGridLayout->activeSelf());
  EXPECT_FALSE(view->_subMenuRemote->activeSelf());
  EXPECT_FALSE(view->_partyButtons->activeSelf());
  EXPECT_FALSE(view->_newRequests->activeSelf());

  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  ASSERT_EQ(servers.Social().RequestFriend(mira.PlayerGuid(), Local()->PlayerGuid), std::nullopt);
  EXPECT_TRUE(Run([&] { return view->_newRequests->activeSelf(); }));
}

}  // namespace
}  // namespace varnhold
