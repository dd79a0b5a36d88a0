// A channel that cannot take one more player, over the running client of the sample pack and the sandbox
// servers on loopback: the arrival is told at once, the client shows its "Max Users Online" dialog instead
// of waiting for its connect time-out, and the dialog's Retry, tapped once a seat is free, brings the player
// into the world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "sandbox/bare_game_client.h"
#include "support/finger_tap.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

class FullServerEndToEnd : public SamplePackWorldTest {
 protected:
  FullServerEndToEnd() : SamplePackWorldTest("device-full-server", "Ysolde") {}

  static std::string Text(const engine::Ref<engine::Label>& label) {
    return label ? label->text : std::string();
  }
  // The login menu's Play button, once the menu shows.
  engine::Button* PlayButton() {
    auto* game = ConsoleView::FindLoadingGame(e);
    if (!game || !game->_loginMenuView || !game->_loginMenuView->Shown()) return nullptr;
    for (engine::Button* button : game->_loginMenuView->object().GetComponentsInChildren<engine::Button>())
      if (button->object().name == "Play") return button;
    return nullptr;
  }
};

TEST_F(FullServerEndToEnd, AnArrivalAFullChannelCannotTakeSeesMaxUsersOnlineAndItsRetryGetsIn) {
  // A channel of one seat, taken by another client; the sign-in hands it out.
  GameServer& full = servers.AddChannel(servers.Accounts()->World().DefaultFactionId(), 7, 1);
  servers.NameChannel(full.Channel());
  auto seated = std::make_unique<BareClient>(full.Port());
  ASSERT_TRUE(seated->PumpUntil([&] { return seated->Connected; }));

  ClientScenes::Start(e);
  engine::Button* play = nullptr;
  ASSERT_TRUE(Run([&] {
    seated->Poll();
    return Has("screen: login menu") && (play = PlayButton()) != nullptr;
  })) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *play));
  // A connect left unanswered would end in the time-out's "Failed To Connect" instead.
  PopupDialogView* dialog = nullptr;
  ASSERT_TRUE(Run([&] {
    seated->Poll();
    return (dialog = ShownPopup<PopupDialogView>()) != nullptr;
  })) << Seen();
  EXPECT_EQ(Text(dialog->_title), "Max Users Online");
  EXPECT_EQ(Text(dialog->_message),
            "The server is currently at the maximum number of users online, please try again later");
  EXPECT_EQ(Text(dialog->_okButtonText), "Retry");
  EXPECT_GE(full.TurnedAway(), 1u);
  EXPECT_FALSE(Has("map: entered"));

  // The seat is given up; Retry signs in anew and the player enters the world on that channel.
  seated.reset();
  ASSERT_TRUE(Run([&] { return full.ConnectedPeers() == 0; })) << Seen();
  ASSERT_TRUE(vhtest::TapCentre(e, *dialog->_okButton));
  ASSERT_TRUE(Run([&] { return Has("map: entered") && LocalReady(); }, 60)) << Seen();
  EXPECT_EQ(full.ConnectedPeers(), 1);
}

}  // namespace
}  // namespace varnhold
