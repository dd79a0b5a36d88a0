// Chat as the running client composes it, against the sandbox's social hub over loopback: the client and
// a scripted player talk on Nearby and in private (with the private history asked for), a blocked
// player's lines never show, and a server announcement pops up and lands on System.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "core/events/event_data.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "net/network_manager.h"
#include "shared/packets/server/chat_packets.h"
#include "social/chat/chat_manager.h"
#include "social/friends/player_friend_controller.h"
#include "support/scripted_player.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kChatDevice = "device-chat";

class ChatEndToEnd : public SamplePackWorldTest {
 protected:
  ChatEndToEnd() : SamplePackWorldTest(kChatDevice, "Wren") {}

  std::int32_t Realm() const { return Local()->CharacterData()->FactionId; }
  ChatManager& Chat() const { return *ChatManager::Instance(); }

  // The scripted player stands on the client's map and channel.
  void PlaceBeside(vhtest::ScriptedPlayer& p) {
    const auto& instance = NetworkManager::Instance()->ChannelInstance;
    ChannelIdentifier channel;
    channel.ChannelInstanceType = instance->ChannelInstanceType;
    channel.ChannelId = instance->ChannelId;
    channel.FactionId = instance->FactionId;
    p.JoinMap(Local()->SpawnPlayerData->MapId, channel);
  }

  bool HasLine(ChatChannel channel, const std::string& room, const std::string& name, const std::string& text) {
    const ChatRoom* found = Chat().Room(channel, room);
    if (!found) return false;
    for (const auto& line : found->ChatMessages)
      if (line->Name == name && line->Message == text) return true;
    return false;
  }
  bool HasAnyFrom(ChatChannel channel, const std::string& room, const Guid& speaker) {
    const ChatRoom* found = Chat().Room(channel, room);
    if (!found) return false;
    for (const auto& line : found->ChatMessages)
      if (line->PlayerGuid == speaker) return true;
    return false;
  }
  bool Heard(const vhtest::ScriptedPlayer& p, ChatChannel channel, const std::string& text) {
    return Run([&] {
      return p.Received<ServerChatMessagePacket>([&](const ServerChatMessagePacket& m) {
        return m.Channel == channel && m.Message == text;
      });
    });
  }
  static std::shared_ptr<PlayerFriend> FriendOf(const vhtest::ScriptedPlayer& p) {
    auto entry = std::make_shared<PlayerFriend>();
    entry->FriendPlayerGuid = p.PlayerGuid();
    entry->Name = p.Name();
    entry->FriendState = PlayerFriendState::Accepted;
    return entry;
  }
};

TEST_F(ChatEndToEnd, NearbyAndPrivateBothWays) {
  EnterWorld();
  ASSERT_NE(ChatManager::Instance(), nullptr);
  const Guid self = Local()->PlayerGuid;
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Realm());
  PlaceBeside(mira);

  // The client speaks on Nearby: the tag is gone on both sides, the client files its own line as local,
  // and the line shows as a bubble above its own body.
  auto bubbles = std::make_shared<std::vector<std::string>>();
  Local()->EventInstanceObserver()->Subscribe(
      EventType::NearbyChatMessage,
      EventAction<IEventData>::Lambda([bubbles](const std::shared_ptr<IEventData>& data) {
        if (auto chat = std::dynamic_pointer_cast<ChatMessageEventData>(data)) bubbles->push_back(chat->Message);
      }));
  Chat().SetActiveChannel(ChatChannel::Nearby);
  Chat().SendChatMessage("well <b>met</b>");
  EXPECT_TRUE(Heard(mira, ChatChannel::Nearby, "well met"));
  ASSERT_TRUE(Run([&] { return HasLine(ChatChannel::Nearby, "standard", "Wren", "well met"); }));
  EXPECT_TRUE(Chat().Room(ChatChannel::Nearby, "standard")->ChatMessages.front()->IsLocal);
  EXPECT_EQ(*bubbles, (std::vector<std::string>{"well met"}));

  mira.Say(ChatChannel::Nearby, "and you");
  ASSERT_TRUE(Run([&] { return HasLine(ChatChannel::Nearby, "standard", "Mira", "and you"); }));
  const ChatMessageData& heard = *Chat().Room(ChatChannel::Nearby, "standard")->ChatMessages.front();
  EXPECT_FALSE(heard.IsLocal);
  EXPECT_EQ(heard.PlayerGuid, mira.PlayerGuid());
  ASSERT_TRUE(heard.SentAt.has_value());
  EXPECT_TRUE(DateTime::TryParse(*heard.SentAt).has_value());

  // A private talk: both sides name the room alike; the first open asks for the (empty) history.
  const auto friendEntry = FriendOf(mira);
  const std::string room = ChatManager::GetPrivateChannelName(*friendEntry);
  Chat().ActivePrivate = friendEntry;
  Chat().SetActiveChannel(ChatChannel::Private);
  EXPECT_EQ(Chat().ActiveRoom(), room);
  Chat().SendChatMessage("psst");
  EXPECT_TRUE(Heard(mira, ChatChannel::Private, "psst"));
  mira.Whisper(self, "what?");
  ASSERT_TRUE(Run([&] { return HasLine(ChatChannel::Private, room, "Mira", "what?"); }));
  EXPECT_TRUE(HasLine(ChatChannel::Private, room, "Wren", "psst"));

  // With the lines gone, opening the talk again brings the pair's history back.
  Chat().ClearChatMessageData();
  Chat().SetActiveChannel(ChatChannel::Private);
  ASSERT_TRUE(Run([&] { return Chat().TotalActiveChannelCount() == 2; }));
  EXPECT_EQ(Chat().GetChatMessageAtIndexConverted(0, nullptr)->Message, "psst");
  EXPECT_EQ(Chat().GetChatMessageAtIndexConverted(1, nullptr)->Message, "what?");
}

TEST_F(ChatEndToEnd, BlockedPlayersLinesNeverShow) {
  EnterWorld();
  const Guid self = Local()->PlayerGuid;
  vhtest::ScriptedPlayer ned(servers.Social(), "Ned", Realm());
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Realm());
  PlaceBeside(ned);
  PlaceBeside(mira);
  ASSERT_EQ(servers.Social().BlockPlayer(self, ned.PlayerGuid()), std::nullopt);
  auto* friends = Local()->GetController<PlayerFriendController>();
  ASSERT_TRUE(Run([&] { return friends->IsBlocked(ned.PlayerGuid()); }));

  ned.Say(ChatChannel::Nearby, "buy gold");
  ned.Whisper(self, "buy gold");
  // Lines reach the client in the order said: once Mira's arrives, Ned's had their turn.
  mira.Say(ChatChannel::Nearby, "marker");
  ASSERT_TRUE(Run([&] { return HasLine(ChatChannel::Nearby, "standard", "Mira", "marker"); }));
  EXPECT_FALSE(HasAnyFrom(ChatChannel::Nearby, "standard", ned.PlayerGuid()));
  EXPECT_FALSE(Chat().HasUnreadMessages(ChatChannel::Private));
}

TEST_F(ChatEndToEnd, AnnouncementPopsUpAndLandsOnSystem) {
  EnterWorld();
  servers.Social().Announce("The realm restarts soon");
  ASSERT_TRUE(Run([&] { return HasLine(ChatChannel::System, "standard", "System", "The realm restarts soon"); }));
  EXPECT_TRUE(HasLine(ChatChannel::Channel, "standard", "System", "The realm restarts soon"));
  bool shown = false;
  for (engine::Scene* scene : e.scenes().Loaded()) {
    for (engine::SceneObject* root : scene->RootObjects()) {
      for (auto* popup : root->GetComponentsInChildren<InfoPopupView>(true))
        shown = shown || (popup->_message && popup->_message->text == "The realm restarts soon" &&
                          popup->object().activeSelf());
    }
  }
  EXPECT_TRUE(shown);
}

// The player's own events on System: the items given arrive as one merged loot line, a tonic used writes
// its use and the healing.
TEST_F(ChatEndToEnd, TheSystemFeedWritesThePlayersOwnEvents) {
  EnterWorld();
  constexpr std::int32_t kChatTonic = 140;
  auto* bag = Local()->GetController<BagInventoryController>();
  ASSERT_NE(bag, nullptr);
  InventorySlot tonics;
  tonics.ItemId = kChatTonic;
  tonics.ItemCount = 3;
  servers.Game(0).GiveItems(Account().AccountId, {tonics}, false);
  const auto feedLine = [&](ChatMessageContentType type, const std::string& start) -> const ChatMessageData* {
    const ChatRoom* room = Chat().Room(ChatChannel::System, "standard");
    if (!room) return nullptr;
    for (const auto& line : room->ChatMessages)
      if (line->ContentType == type && line->Message.rfind("<color=white>" + start, 0) == 0) return line.get();
    return nullptr;
  };
  ASSERT_TRUE(Run([&] { return feedLine(ChatMessageContentType::LootInfo, "Collected 3 x <color=#") != nullptr; }));
  EXPECT_EQ(feedLine(ChatMessageContentType::LootInfo, "Collected ")->Name, "System");

  std::shared_ptr<InventorySlot> stack;
  for (const auto& slot : bag->Data().ToList())
    if (slot->ItemId == kChatTonic) stack = slot;
  ASSERT_NE(stack, nullptr);
  bag->UseItem(stack);
  EXPECT_TRUE(Run([&] { return feedLine(ChatMessageContentType::PlayerInfo, "Used <color=#") != nullptr; }));
  EXPECT_TRUE(Run([&] { return feedLine(ChatMessageContentType::CombatInfo, "You healed for ") != nullptr; }));
  // The feed's default filter shows every class, so the lines mark System unread.
  EXPECT_TRUE(Chat().HasUnreadMessages(ChatChannel::System));
}

}  // namespace
}  // namespace varnhold
