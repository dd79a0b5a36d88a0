/*
 * Hands a player faked server answers about a channel switch and checks the countdown popup, the
 * info popup, the stored reconnect channel and the sent cancel messages. The fixture builds a
 * popup scene with one timer popup, a network manager with a recording client, and a player whose
 * controller is activated before the first frame. Answer pushes a packet straight into the
 * player's packet observer, so no real connection takes part. CountdownShowing, Info and Cancels
 * then read the outcome. The popups, the reconnect channel and the list of sent messages outlive a
 * single answer, so a test that answers repeatedly has to reset them itself.
 */
#include "entities/account/player_disconnect_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/entity_fixture.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/recording_network.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

std::shared_ptr<ChannelInstance> Channel(std::int32_t id, const std::string& name) {
  auto channel = std::make_shared<ChannelInstance>();
  channel->ChannelId = id;
  channel->ChannelName = name;
  channel->FactionId = 1;
  return channel;
}

class PlayerDisconnectControllerTest : public EntityFixture {
 protected:
  PlayerDisconnectControllerTest() {
    scene = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    timer = &CommonPopupBuilders::BuildTimerPopup(*scene.popupParent);
    scene.manager->PopupWindows = {timer};
    network = &e.CreateObject("network").AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    player.AddController<PlayerDisconnectController>(std::make_shared<PlayerDisconnectController>());
    player.ActivateControllers();
    player.Activate();
    e.Frame();
  }
  // Destroying the player here takes it down before any member goes, so its controller is gone
  // while the popup scene, the network manager and the client still exist.
  ~PlayerDisconnectControllerTest() override { player.Destroy(); }

  // The defaults describe a plain answer: no waiting time and not silent. A null channel is legal
  // input and stands for an answer that names none.
  void Answer(bool allowed, std::shared_ptr<ChannelInstance> channel, std::int32_t remaining = 0,
              bool silent = false) {
    auto answer = std::make_shared<ServerDisconnectWaitPacket>();
    answer->Allowed = allowed;
    answer->NewChannel = std::move(channel);
    answer->RemainingTimeToSwitch = remaining;
    answer->Silent = silent;
    player.PacketInstanceObserver()->Invoke(answer);
  }
  bool CountdownShowing() const { return scene.manager->IsShowingPopup<TimerPopup>(); }
  // An inactive popup reads as an empty string, so expecting "" means that no message is showing.
  std::string Info() const {
    return scene.infoPopup->object().activeSelf() ? scene.infoPopup->_message->VisibleText() : "";
  }
  // Counts by packet type over what was recorded since Sent was last cleared; other messages do
  // not disturb the number.
  int Cancels() const {
    int n = 0;
    for (const auto& m : client->Sent)
      n += std::dynamic_pointer_cast<ClientCancelDisconnectPacket>(m) ? 1 : 0;
    return n;
  }

  TestEntity player;
  PopupManagerScene scene;
  TimerPopup* timer = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
};

// Two rows are easy to misread. While a countdown for channel 9 runs, a second permission naming
// channel 3 leaves 9 stored, and a permission without a channel closes the countdown yet also
// leaves 9 stored. Both refusals clear the channel, and a remaining time of 90 is shown as 1
// minutes 30 seconds.
TEST_F(PlayerDisconnectControllerTest, TheAnswerTableRowByRow) {
  struct Case {
    const char* name;
    bool countdownBefore;
    bool allowed;
    bool withChannel;
    std::int32_t remaining;
    bool silent;
    bool countdownAfter;
    bool channelKept;  // the reconnect channel afterwards is the one of the answer (or the earlier one)
    std::string info;
  };
  const std::vector<Case> cases = {
      {"allowed while counting", true, true, true, 0, false, true, true, ""},
      {"allowed", false, true, true, 0, false, true, true, ""},
      {"allowed silently", false, true, true, 0, true, false, true, ""},
      {"allowed without channel while counting", true, true, false, 0, false, false, true, ""},
      {"allowed without channel", false, true, false, 0, false, false, false, "An unknown error occured"},
      {"refused at once", true, false, false, 0, false, false, false, "Action interrupted"},
      {"refused for 90 seconds", true, false, false, 90, false, false, false,
       "You must wait 1 minutes 30 seconds before you can change channel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so an old message or reconnect channel would otherwise leak into
    // the next row's result.
    scene.infoPopup->Disable();
    network->SetReconnectChannel(nullptr);
    if (c.countdownBefore) {
      Answer(true, Channel(9, "Before"));
      ASSERT_TRUE(CountdownShowing());
    }
    // Read after the optional first answer and before the tested one: channel 9 in rows that start
    // with a countdown, null in the others.
    auto earlier = network->ChannelInstanceForReconnect();
    auto channel = c.withChannel ? Channel(3, "East") : nullptr;
    Answer(c.allowed, channel, c.remaining, c.silent);
    EXPECT_EQ(CountdownShowing(), c.countdownAfter);
    if (c.channelKept) {
      auto expected = c.countdownBefore ? earlier : channel;
      EXPECT_EQ(network->ChannelInstanceForReconnect(), expected);
    } else {
      EXPECT_EQ(network->ChannelInstanceForReconnect(), nullptr);
    }
    EXPECT_EQ(Info(), c.info);
    // A close made for an answer never asks the server to stay.
    EXPECT_EQ(Cancels(), 0);
    // Closes a countdown the row left open so that the next row starts without one. Clearing Sent
    // comes last, so nothing sent by this closing counts against the next row.
    if (CountdownShowing()) timer->CheckAndClose(true);
    client->Sent.clear();
  }
}

TEST_F(PlayerDisconnectControllerTest, TheCountdownNamesTheChannelAndItsCancelAsksToStayOnce) {
  Answer(true, Channel(3, "East"));
  ASSERT_TRUE(CountdownShowing());
  EXPECT_EQ(timer->_title->VisibleText(), "Switch Channel");
  // The label joins name and id with a dash: "East" and 3 give 'East-3'.
  EXPECT_EQ(timer->_text->VisibleText(), "Please wait while you're switched to the channel 'East-3'.");
  timer->Cancel();
  EXPECT_FALSE(CountdownShowing());
  EXPECT_EQ(Cancels(), 1);
}

TEST_F(PlayerDisconnectControllerTest, TheCountdownRunsOutWithoutSendingAnything) {
  Answer(true, Channel(3, "East"));
  // The limit of 2000 frames turns a countdown that never ends into a failed expectation instead
  // of a hanging test.
  for (int i = 0; i < 2000 && timer->object().activeSelf(); ++i) e.Frame();
  EXPECT_FALSE(timer->object().activeSelf());
  EXPECT_EQ(Cancels(), 0);
  // Running out must keep the channel, unlike a refusal, which clears it.
  EXPECT_EQ(network->ChannelInstanceForReconnect()->ChannelId, 3);
}

}  // namespace
}  // namespace varnhold
