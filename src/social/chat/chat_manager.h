#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "hud/hud_controllers.h"
#include "shared/account/membership_type.h"
#include "shared/characters/character_data.h"
#include "shared/packets/server_packet.h"
#include "shared/social/chat_types.h"
#include "shared/social/player_friend.h"
#include "shared/util/guid.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class IPacketInstanceObserver;
class INetworkEntity;
class PlayerEntity;
class ServerChatMessagePacket;

// The classes of lines the system channel's filter bar shows or hides.
enum class ChatMessageContentType : std::int32_t {
  Chat = 0,
  System = 10,
  CombatInfo = 20,
  PlayerInfo = 30,
  LootInfo = 40,
};

// One stored line as the screens show it. The chat store owns it and reuses it when its room is full, so
// readers do not keep it across changes.
struct ChatMessageData {
  std::uint8_t AvatarId = 0;
  std::uint8_t ClassType = 0;
  std::string Message;
  std::string Name;
  std::string GuildPrefix;
  std::string Faction;
  bool IsMyFaction = false;
  bool IsMyGuild = false;
  bool IsLocal = false;
  bool IsInvader = false;
  ChatMessageType MessageType = ChatMessageType::Normal;
  Guid PlayerGuid;
  std::optional<Guid> ToPlayerGuid;
  std::optional<std::string> SentAt;
  Guid ServerInstanceId;
  varnhold::MembershipType MembershipType = varnhold::MembershipType::None;
  varnhold::UserLevel UserLevel = varnhold::UserLevel::Standard;
  ChatMessageContentType ContentType = ChatMessageContentType::Chat;
};

struct ChatRoom {
  // Newest first.
  std::deque<std::unique_ptr<ChatMessageData>> ChatMessages;
  bool HasUnreadMessages = false;
};

struct ChatChannelData {
  std::map<std::string, ChatRoom> Rooms;
};

// What the chat window opens on: a private conversation when a friend is given.
class ChatScreenData : public IScreenData {
 public:
  std::shared_ptr<varnhold::PlayerFriend> PlayerFriend;
};

// The emoji sprite sheet that "<sprite=N>" indexes: the indices the emoji window offers.
struct EmojiSheet {
  static constexpr int StartIndex = 0;
  // One past the last index.
  static constexpr int EndIndex = 32;
  static bool IsEmojiIndex(long long index) { return index >= StartIndex && index < EndIndex; }
};

// The client's single store of chat: the server's lines filed by channel and room, the newest of each
// room kept with an unread mark, the player's own lines sent, the moderation commands, and the local
// system lines of the player's own events.
class ChatManager : public SceneSingleton<ChatManager>, public IChatManager {
 public:
  static constexpr int MaxNumMessagesPerChannel = 50;
  static constexpr int MaxNumMessagesSystemChannel = 200;
  static constexpr const char* StandardRoomName = "standard";
  // Lines kept while no local player exists; the oldest go first.
  static constexpr std::size_t MaxPendingMessages = 1000;
  // Counted in UTF-16 units before cleansing.
  static constexpr std::size_t MaxMessageLength = 200;
  static constexpr ChatChannel StandardRooms[] = {ChatChannel::Channel, ChatChannel::Trade,
                                                  ChatChannel::Nearby, ChatChannel::Faction,
                                                  ChatChannel::System};

  bool ChatAsModerator = false;
  std::shared_ptr<PlayerFriend> ActivePrivate;
  // The system feed's filter, read when lines on System are marked unread; none shows every class.
  std::function<std::optional<std::vector<ChatMessageContentType>>()> SystemFilter;

  // IChatManager
  bool HasChannelsWithUnreadMessages(INetworkEntity& localPlayer) const override;
  std::string FormatFaction(const std::string& factionName, bool isMyFaction,
                            bool addSpaceAtEnd) const override;
  bool HasUnreadMessages(ChatChannel channel, const std::string& room) const override;
  void OpenPrivateChat(const std::shared_ptr<PlayerFriend>& playerFriend) override;
  ChatChannel ActiveChannel() const override { return _activeChannel; }
  void SetActiveChannel(ChatChannel channel) override;

  const std::string& ActiveRoom() const { return _activeRoom; }
  int TotalActiveChannelCount() const;
  bool HasUnreadMessages(ChatChannel channel) const;
  static int GetMaxMessages(ChatChannel channel);
  static std::string GetPrivateChannelName(const PlayerFriend& playerFriend);

  void SendChatMessage(std::string_view message);
  void ClearPrivateChat();
  // Index 0 is the newest line of the active room; reading clears the room's unread mark.
  ChatMessageData* GetChatMessageAtIndex(int index, const std::vector<ChatMessageContentType>* filter);
  // Index 0 is the oldest line; with a filter the first indices, past the filtered lines, give none.
  ChatMessageData* GetChatMessageAtIndexConverted(int index, const std::vector<ChatMessageContentType>* filter);
  // The stored lines of one room, newest first; null when it has none.
  const ChatRoom* Room(ChatChannel channel, const std::string& room) const;

  bool CanModerateChannel() const;
  bool SendAsModerator() const;
  void AddSystemMessage(const std::string& message, ChatMessageContentType contentType);
  void Mute(const std::string& playerName);
  void Ban(const std::string& playerName);
  void BlockConnection(const std::string& playerName);
  // The moderation line for a name, or none for a name that breaks the character-name rules (logged).
  static std::optional<std::string> ModerationLine(std::string_view command, const std::string& playerName);

  // Tags go (but an emoji "<sprite=N>" of the sheet), line breaks become spaces first so a tag cannot hide
  // behind one, a lone "<" is made harmless, and the filter, when on, masks bad words in place.
  static std::string CleanseText(std::string_view text, bool filterEnabled);
  // Empty or none clears every channel; otherwise every channel not listed.
  void ClearChatMessageData(const std::vector<ChatChannel>& excluded = {});
  std::size_t PendingMessageCount() const { return _pendingMessages.size(); }

  void OnServerChatMessagePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerChatRoomPacket(const std::shared_ptr<ServerPacket>& packet);

  // The unread queries of the HUD badges and the chat alert.
  static bool HasUnreadGuildMessages(PlayerEntity* localPlayer);
  static bool HasUnreadPartyMessages(PlayerEntity* localPlayer);
  static std::vector<ChatChannel> GetChannelsWithUnreadMessages(PlayerEntity* localPlayer);
  static bool CanReceiveFactionMessages(PlayerEntity* player);

  void Start() override;
  void OnDestroy() override;

 private:
  struct NewLine {
    ChatChannel Channel = ChatChannel::Channel;
    std::string Room;
    std::uint8_t AvatarId = 0;
    std::uint8_t ClassType = 0;
    std::string Name;
    std::string GuildPrefix;
    std::string Faction;
    std::string Text;
    bool IsMyFaction = false, IsMyGuild = false, IsLocal = false, IsInvader = false;
    ChatMessageType MessageType = ChatMessageType::Normal;
    Guid PlayerGuid;
    std::optional<std::string> SentAt;
    std::optional<Guid> ToPlayer;
    Guid ServerInstanceId;
    varnhold::MembershipType MembershipType = varnhold::MembershipType::None;
    varnhold::UserLevel UserLevel = varnhold::UserLevel::Standard;
    ChatMessageContentType ContentType = ChatMessageContentType::Chat;
  };

  void OnLocalPlayerSpawned(INetworkEntity& player);
  void HandleChatMessage(const std::shared_ptr<ServerChatMessagePacket>& packet, bool redraw);
  void AddMessage(NewLine line, bool redraw);
  bool CountsAsUnread(const NewLine& line) const;
  void ShowModerationDialog(const std::string& title, const std::string& verb, const std::string& playerName,
                            std::string_view command);

  ChatChannel _activeChannel = ChatChannel::Channel;
  std::string _activeRoom = StandardRoomName;
  std::map<ChatChannel, ChatChannelData> _chatMessageData;
  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  std::deque<std::shared_ptr<ServerChatMessagePacket>> _pendingMessages;
  bool _subscribedSpawn = false;
  // Counts every change of the stored lines.
  std::uint64_t _version = 0;
  // The last filtered view of a room, rebuilt only when the lines or the filter changed.
  std::vector<ChatMessageData*> _filtered;
  const ChatRoom* _filteredRoom = nullptr;
  std::uint64_t _filteredVersion = 0;
  std::vector<ChatMessageContentType> _filteredBy;
};

}  // namespace varnhold
