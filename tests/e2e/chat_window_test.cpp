// The chat's two views as the running client composes them, against the sandbox's social hub over
// loopback: a line typed in the HUD's mini chat reaches a scripted player, whose answer shows in the mini
// chat and in the chat window the mini chat opens, which then sends a line of its own; a line's row shows
// the speaker's avatar, which opens the speaker's profile.
#include <gtest/gtest.h>

#include <string>

#include "client/sample_pack_world.h"
#include "engine/ui/input.h"
#include "entities/characters/player_entity.h"
#include "hud/areas/hud_display_areas.h"
#include "net/network_manager.h"
#include "shared/packets/server/chat_packets.h"
#include "social/chat/chat_layouts.h"
#include "social/chat/chat_manager.h"
#include "social/chat/chat_message_rows.h"
#include "social/chat/chat_view.h"
#include "social/chat/mini_chat_view.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/scripted_player.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

constexpr const char* kChatWindowDevice = "device-chat-window";

class ChatWindowEndToEnd : public SamplePackWorldTest {
 protected:
  ChatWindowEndToEnd() : SamplePackWorldTest(kChatWindowDevice, "Wren") {}

  void StandBeside(vhtest::ScriptedPlayer& p) {
    const auto& instance = NetworkManager::Instance()->ChannelInstance;
    ChannelIdentifier channel;
    channel.ChannelInstanceType = instance->ChannelInstanceType;
    channel.ChannelId = instance->ChannelId;
    channel.FactionId = instance->FactionId;
    p.JoinMap(Local()->SpawnPlayerData->MapId, channel);
  }
  bool Hears(const vhtest::ScriptedPlayer& p, const std::string& text) {
    return Run([&] {
      return p.Received<ServerChatMessagePacket>([&](const ServerChatMessagePacket& m) {
        return m.Channel == ChatChannel::Nearby && m.Message == text;
      });
    });
  }
  // Presses the named button below the object, as a tap would.
  bool Press(engine::SceneObject& under, const std::string& name) {
    for (engine::Button* button : under.GetComponentsInChildren<engine::Button>(true)) {
      if (button->object().name == name) return vhtest::Tapped(vhtest::TapWhenReachable(e, *button));
    }
    return false;
  }
};

TEST_F(ChatWindowEndToEnd, TalkThroughTheMiniChatAndTheWindow) {
  EnterWorld();
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  StandBeside(mira);

  // The quick-action area's chat tab unfolds the mini chat.
  auto* area = testing::InScene<QuickActionDisplayAreaUi>(e, "HUD");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(Press(area->object(), "ChatTab"));
  auto* mini = testing::InScene<MiniChatView>(e, "HUD");
  ASSERT_NE(mini, nullptr);
  ASSERT_TRUE(Run([&] { return mini->isActiveAndEnabled(); }));
  ASSERT_TRUE(Press(mini->object(), "NearbyTab"));
  EXPECT_EQ(ChatManager::Instance()->ActiveChannel(), ChatChannel::Nearby);

  // Return on the empty field gives it the focus; typing and Return again send the line.
  e.input().InjectKeyUp(engine::KeyCode::Return);
  ASSERT_TRUE(Run([&] { return mini->InputField->isFocused(); }));
  mini->InputField->Type("well met");
  e.input().InjectKeyUp(engine::KeyCode::KeypadEnter);
  EXPECT_TRUE(Hears(mira, "well met"));
  EXPECT_EQ(mini->InputField->text(), "");

  mira.Say(ChatChannel::Nearby, "and you");
  ASSERT_TRUE(Run([&] { return mini->Slots().front()->Content->text.find("and you") != std::string::npos; }));
  EXPECT_NE(mini->Slots()[1]->Content->text.find("well met"), std::string::npos);

  // The mini chat opens the window on the same channel, the newest line at the list's end.
  ASSERT_TRUE(Press(mini->object(), "OpenChatWindow"));
  ChatView* window = nullptr;
  ASSERT_TRUE(Run([&] {
    window = ChatWindowLayout::Find(e);
    return window && window->IsShown();
  }));
  EXPECT_EQ(window->TabGroup->ActiveTabIndex, static_cast<int>(ChatChannel::Nearby));
  const auto rows = window->ChatMessageRect->VisibleRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().object->GetComponent<ChatMessage>()->Shown()->Message, "and you");
  window->ChatInputField->Type("from the window");
  ASSERT_TRUE(Press(window->object(), "SendButton"));
  EXPECT_TRUE(Hears(mira, "from the window"));
  mira.Say(ChatChannel::Nearby, "heard");
  EXPECT_TRUE(Run([&] {
    const auto shown = window->ChatMessageRect->VisibleRows();
    const ChatMessageData* last =
        shown.empty() ? nullptr : shown.back().object->GetComponent<ChatMessage>()->Shown();
    return last && last->Message == "heard";
  }));
}

TEST_F(ChatWindowEndToEnd, ALinesAvatarShowsTheSpeakerAndOpensTheSpeakersProfile) {
  EnterWorld();
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  StandBeside(mira);
  servers.Social().SetAvatar(mira.PlayerGuid(), 1);
  ChatManager::Instance()->SetActiveChannel(ChatChannel::Nearby);
  mira.Say(ChatChannel::Nearby, "look at me");
  ASSERT_TRUE(Run([&] { return ChatManager::Instance()->TotalActiveChannelCount() > 0; })) << Seen();

  MenuManager::Instance()->ShowScreen(ScreenKeys::ChatWindow);
  ChatMessage* row = nullptr;
  ASSERT_TRUE(Run([&] {
    ChatView* window = ChatWindowLayout::Find(e);
    if (!window || !window->IsShown()) return false;
    const auto rows = window->ChatMessageRect->VisibleRows();
    row = rows.empty() ? nullptr : rows.back().object->GetComponent<ChatMessage>();
    return row && row->Shown() && row->Shown()->Message == "look at me";
  })) << Seen();
  ASSERT_TRUE(row->RemoteContent->object().activeSelf());
  // Mira's class (the first) and her second portrait, from the pack's portraits.
  ASSERT_NE(row->RemoteContent->Avatar->sprite, nullptr);
  EXPECT_EQ(row->RemoteContent->Avatar->sprite->name, "Male1");

  ASSERT_TRUE(Press(row->RemoteContent->object(), "Avatar"));
  PlayerInfoView* profile = nullptr;
  ASSERT_TRUE(Run([&] {
    profile = PlayerInfoWindow::Find(e);
    return profile && profile->IsShown() && profile->Viewed() &&
           profile->Viewed()->PlayerGuid == mira.PlayerGuid();
  })) << Seen();
  EXPECT_EQ(profile->_name->text, "Mira");
}

}  // namespace
}  // namespace varnhold
