// Channel switching end to end: the real client (network manager, session client, player manager with
// the local player's disconnect controller, the popups) against the sandbox's two game servers over
// loopback sockets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hud/channels/channel_select_builder.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/finger_tap.h"
#include "support/game_harness.h"
#include "support/spawned_local_player.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

// Takes a channel switch through three outcomes: completed, cancelled and then held back by the
// cooldown, and refused. Each test builds a ChannelLaunch on the fixture's servers, gets into play
// with local.PlayOn(), then asks for a switch, either by tapping through the channel popup or by
// sending the request packet directly. Answers come back over sockets, so the tests run the client
// until a popup, a log line or a connection count shows them, and only then check state on both
// sides. The device id below ties the fixture's account to the client that signs in.
constexpr const char* kChannelDevice = "device-channel-e2e";

// One launch of the client with its popups. The member order matters: local is constructed from
// client, so client must be declared first, and it is destroyed after local.
class ChannelLaunch {
 public:
  explicit ChannelLaunch(SandboxServers& servers) : client(servers, Options()), local(client) {
    scene = CommonPopupBuilders::BuildPopupManagerScene(client.Engine().activeScene());
    timer = &CommonPopupBuilders::BuildTimerPopup(*scene.popupParent);
    channels = ChannelSelectBuilder::Build(*scene.popupParent);
    scene.manager->PopupWindows = {engine::Ref<PopupWindow>(timer), engine::Ref<PopupWindow>(channels.view)};
  }
  // Static because the constructor calls it in the initializer list, before any member exists.
  static GameClient::Options Options() {
    GameClient::Options options;
    options.DeviceId = kChannelDevice;
    return options;
  }

  // Skips the channel popup, so a test can ask for any channel, even one without a server. The
  // channel is copied into the packet, so the caller's object need not outlive the call.
  void AskToSwitch(const ChannelInstance& channel) {
    auto request = std::make_shared<ClientSafeDisconnectPacket>();
    request->SwitchChannel = std::make_shared<ChannelInstance>(channel);
    client.Send(request);
  }
  bool CountdownShowing() const { return scene.manager->IsShowingPopup<TimerPopup>(); }
  // An empty string stands for a hidden popup, which lets the tests wait on Info() becoming
  // non-empty.
  std::string Info() const {
    return scene.infoPopup->object().activeSelf() ? scene.infoPopup->_message->VisibleText() : "";
  }

  GameClient client;
  vhtest::SpawnedLocalPlayer local;
  PopupManagerScene scene;
  TimerPopup* timer = nullptr;
  ChannelSelect channels;
};

class ChannelEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { servers.Accounts().AddAccountWithCharacter(AuthType::Device, kChannelDevice, "Aldric"); }
  SandboxServers servers;
};

TEST_F(ChannelEndToEndTest, AnAllowedSwitchCountsDownAndReconnectsToTheOtherServerWithoutASignIn) {
  ChannelLaunch run(servers);
  ASSERT_TRUE(run.local.PlayOn());
  // Counted after PlayOn, so the equality check at the end shows that the reconnect itself added
  // no auth request.
  const int signIns = servers.AuthRequests();
  // The popup lists the realm's channels by id, the two live ones with their players online and the
  // player's own marked; a tap on the other live one and Join.
  const bool pack = std::getenv("VH_SOURCE_DIR") != nullptr;
  const std::vector<std::string> names =
      pack ? std::vector<std::string>{"Channel 1-1 [Current]", "Channel 2-2", "Reedwater-3", "Fenmoor-4"}
           : std::vector<std::string>{"Channel 1-1 [Current]", "Channel 2-2"};
  run.channels.view->Initialize(nullptr)->Show();
  // Waits for the full row count first, because row() uses at(), which throws on a missing index.
  ASSERT_TRUE(run.client.RunUntil([&] { return run.channels.scroll->VisibleRows().size() == names.size(); }));
  auto row = [&](std::size_t i) {
    return run.channels.scroll->VisibleRows().at(i).object->GetComponent<ChannelListItemView>();
  };
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(row(i)->Name->VisibleText(), names[i]);
  EXPECT_EQ(row(0)->OnlineCount->VisibleText(), "1");
  if (pack) {
    EXPECT_EQ(row(3)->OnlineCount->VisibleText(), "312");
  }
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(run.client.Engine(), row(1)->object(), "Select"));
  ASSERT_TRUE(run.channels.view->JoinButton->interactable);
  ASSERT_TRUE(vhtest::TapWhenReachable(run.client.Engine(), *run.channels.view->JoinButton));
  EXPECT_FALSE(run.channels.view->object().activeSelf());
  ASSERT_TRUE(run.client.RunUntil([&] { return run.CountdownShowing(); }));
  EXPECT_EQ(run.timer->_text->VisibleText(),
            "Please wait while you're switched to the channel 'Channel 2-2'.");
  // The first entry in Connects is the launch's own connection, so a size of 2 means the reconnect
  // has happened.
  ASSERT_TRUE(run.client.RunUntil([&] { return run.client.Connects.size() == 2; }));
  EXPECT_EQ(servers.AuthRequests(), signIns);
  EXPECT_EQ(servers.Game(1).Logins(), 1);
  EXPECT_EQ(run.client.Manager().ChannelInstance->UdpPort, servers.Game(1).Port());
  EXPECT_EQ(run.client.Manager().ChannelInstanceForReconnect(), nullptr);
  EXPECT_TRUE(run.client.Host().Dialogs.empty());
}

TEST_F(ChannelEndToEndTest, ACancelledSwitchKeepsTheConnectionAndTheNextAskWaitsForTheCooldown) {
  // Set before the first ask. The long countdown leaves time to tap Cancel, and 90 seconds of
  // cooldown keeps the "1 minutes" text true as long as the second ask comes within 30 seconds of
  // the first.
  servers.Game(0).SetSwitchTimes(
      {.Countdown = TimeSpan::FromSeconds(60), .Cooldown = TimeSpan::FromSeconds(90)});
  ChannelLaunch run(servers);
  ASSERT_TRUE(run.local.PlayOn());
  run.AskToSwitch(servers.Game(1).Channel());
  ASSERT_TRUE(run.client.RunUntil([&] { return run.CountdownShowing(); }));
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(run.client.Engine(), run.timer->object(), "Cancel"));
  // The cancel has to reach the server before the second ask, and its log line is the proof that
  // it did.
  ASSERT_TRUE(run.client.RunUntil([&] {
    for (const auto& line : servers.Game(0).LogLines())
      if (line == "Channel switch cancelled") return true;
    return false;
  }));
  // Cancelling leaves the reconnect target in place; the refusal of the second ask is what clears
  // it, as checked below.
  EXPECT_EQ(run.client.Manager().ChannelInstanceForReconnect()->UdpPort, servers.Game(1).Port());

  run.AskToSwitch(servers.Game(1).Channel());
  ASSERT_TRUE(run.client.RunUntil([&] { return !run.Info().empty(); }));
  // The cooldown began with the first, allowed ask: a minute and a half, less the moments since.
  EXPECT_TRUE(run.Info().starts_with("You must wait 1 minutes ")) << run.Info();
  EXPECT_TRUE(run.Info().ends_with(" seconds before you can change channel")) << run.Info();
  EXPECT_EQ(run.client.Manager().ChannelInstanceForReconnect(), nullptr);
  EXPECT_EQ(run.client.Connects.size(), 1u);
  EXPECT_EQ(run.client.Disconnects, 0);
  EXPECT_EQ(servers.Game(0).ConnectedPeers(), 1);
}

TEST_F(ChannelEndToEndTest, AListedChannelThatNoServerAnswersOnIsRefused) {
  // Only id, name and faction are filled in; the port keeps its default, as no game server stands
  // behind this channel.
  ChannelInstance unserved;
  unserved.ChannelId = 3;
  unserved.ChannelName = "Channel 3";
  unserved.FactionId = servers.Game(0).Channel().FactionId;
  // Listed after the live ones, so the sign-in still names a served channel.
  servers.Accounts()->UpdateWorld([&](SandboxWorld& world) { world.Channels.push_back(unserved); });
  // Launched after the world is changed, so the client signs in with the extra channel already
  // listed.
  ChannelLaunch run(servers);
  ASSERT_TRUE(run.local.PlayOn());
  run.AskToSwitch(unserved);
  ASSERT_TRUE(run.client.RunUntil([&] { return !run.Info().empty(); }));
  EXPECT_EQ(run.Info(), "Action interrupted");
  EXPECT_FALSE(run.CountdownShowing());
  EXPECT_EQ(run.client.Manager().ChannelInstanceForReconnect(), nullptr);
}

}  // namespace
}  // namespace varnhold
