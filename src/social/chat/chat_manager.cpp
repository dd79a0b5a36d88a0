/*
 * Receives, stores and sends the local player's chat lines, and answers what views ask about them.
 * An incoming packet becomes a NewLine in HandleChatMessage and ends in AddMessage, which cleanses
 * normal lines, raises speech bubbles and puts the line at the front of its room, keyed by channel
 * and room name. Indexed reads and sends use the pair _activeChannel and _activeRoom, which must
 * agree. _version rises whenever stored lines change, and the cached filtered view depends on it.
 * Packets that come before the local player's friend controller exists wait in _pendingMessages
 * until OnLocalPlayerSpawned replays them. Start subscribes to packets and spawns, and OnDestroy
 * undoes both.
 */
#include "social/chat/chat_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/audio/sound_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "core/services/profanity_filter.h"
#include "core/settings/settings_manager.h"
#include "engine/ui/widgets.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "core/events/packet_observer.h"
#include "net/network_manager.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/social/chat_helpers.h"
#include "shared/text/text_utils.h"
#include "shared/time/date_time.h"
#include "shared/util/logger.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"
#include "ui/character_creation/name_validator_helpers.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Channels in this list keep all their lines in the one room StandardRoomName, whatever room a
// packet names; the others are split into rooms by guid or private pair.
bool IsStandardRoomChannel(ChatChannel channel) {
  return std::find(std::begin(ChatManager::StandardRooms), std::end(ChatManager::StandardRooms), channel) !=
         std::end(ChatManager::StandardRooms);
}

// Null while there is no player manager or no local player yet, so callers check the result before
// use.
PlayerEntity* ChatLocalPlayer() {
  PlayerManager* players = PlayerManager::Instance();
  return players ? players->LocalPlayerEntity() : nullptr;
}

// Covers U+0300 to U+036F and the single mark U+0489.
bool IsCombiningMark(char16_t c) { return (c >= 0x0300 && c <= 0x036F) || c == 0x0489; }

// Plain ASCII letters only, y included. A precomposed letter such as U+00E4 is one unit, matches
// neither this test nor IsCombiningMark, and so stays in the text.
bool IsUmlautVowel(char16_t c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
    case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
      return true;
    default:
      return false;
  }
}

// "<sprite=N>" with N a plain decimal index of the emoji sheet; the length of the tag, or 0.
std::size_t EmojiTagLength(std::string_view text, std::size_t at) {
  // For "<sprite=12>" the opener is 8 characters, two digits follow, and the closing bracket makes
  // the returned length 11.
  constexpr std::string_view kOpen = "<sprite=";
  if (text.substr(at, kOpen.size()) != kOpen) return 0;
  std::size_t i = at + kOpen.size();
  long long index = 0;
  std::size_t digits = 0;
  // Four digits at most, which keeps the index small. With a fifth digit the loop stops on a digit
  // instead of '>', and the text is then no emoji tag.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
    index = index * 10 + (text[i] - '0');
    ++i;
    ++digits;
  }
  // A plain index: no sign, no leading zero.
  if (digits == 0 || i >= text.size() || text[i] != '>') return 0;
  // "<sprite=0>" passes, while "<sprite=07>" is refused, so each emoji has just one accepted
  // spelling.
  if (digits > 1 && text[at + kOpen.size()] == '0') return 0;
  return EmojiSheet::IsEmojiIndex(index) ? i + 1 - at : 0;
}

// Bad words of every list masked in place, letter for letter, matched without regard to case.
std::string MaskFilteredWords(std::string text) {
  // Without a filter the line is still delivered, only unmasked.
  ProfanityFilter* filter = ProfanityFilter::Instance();
  if (!filter) {
    Logger::Instance().LogError("No profanity filter: the chat line was not filtered", false);
    return text;
  }
  return filter->ReplaceFilteredWords(std::move(text));
}

// Faction tags mean something only where realms meet: the open and grouped channels' Channel and Nearby.
bool ShowsFactionTags(ChatChannel channel) {
  if (channel != ChatChannel::Channel && channel != ChatChannel::Nearby) return false;
  // With no network manager or no channel instance the answer is false, and AddMessage then drops
  // the faction name from the line.
  NetworkManager* network = NetworkManager::Instance();
  const auto instance = network ? network->ChannelInstance : nullptr;
  return instance && (instance->ChannelInstanceType == ChannelInstanceType::Open ||
                      instance->ChannelInstanceType == ChannelInstanceType::FactionGroup);
}

// Empty on unreadable text, after logging it; CountsAsUnread then leaves the line as new.
std::optional<DateTime> ParseSentAt(const std::string& sentAt) {
  std::optional<DateTime> parsed = DateTime::TryParse(sentAt);
  if (!parsed) Logger::Instance().LogError("A chat line's sent-at time could not be read: " + sentAt, false);
  return parsed;
}

}  // namespace

// ---- cleansing ------------------------------------------------------------------------------------------

std::string ChatManager::CleanseText(std::string_view text, bool filterEnabled) {
  // Combining marks (and a vowel carrying a diaeresis) go; they stack into unreadable towers.
  std::u16string wide = Utf8ToUtf16(text);
  // Marks are judged on UTF-16 units because in UTF-8 each of them is spread over several bytes.
  std::u16string kept;
  kept.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    // Both units go here, the letter as well as the mark: "u" followed by U+0308 leaves nothing.
    // After a letter outside the vowel list, such as "n", only the mark is dropped and the letter
    // stays.
    if (IsUmlautVowel(c) && i + 1 < wide.size() && wide[i + 1] == 0x0308) {
      ++i;
      continue;
    }
    if (IsCombiningMark(c)) continue;
    // Line breaks become spaces before the tags are stripped, so a tag split by one cannot survive.
    kept += (c == u'\n' || c == u'\r') ? u' ' : c;
  }
  const std::string plain = Utf16ToUtf8(kept);

  std::string stripped;
  stripped.reserve(plain.size());
  // Scanning bytes is enough from here on, since '<' and '>' are ASCII and never occur inside a
  // multi-byte UTF-8 character.
  for (std::size_t i = 0; i < plain.size();) {
    if (plain[i] != '<') {
      stripped += plain[i++];
      continue;
    }
    // Must come before the general tag removal below, which would otherwise swallow emoji tags
    // too.
    if (std::size_t emoji = EmojiTagLength(plain, i)) {
      stripped.append(plain, i, emoji);
      i += emoji;
      continue;
    }
    // Everything up to the first '>' goes, whether or not it is a real tag: "a<b>c" becomes "ac",
    // and "1 < 2 > 0" loses "< 2 >". In "<b<sprite=3>" the first '>' belongs to the emoji, so the
    // whole text is removed.
    const std::size_t close = plain.find('>', i + 1);
    if (close == std::string::npos) {
      // A lone opener is kept as written but can no longer start a tag in a rich label.
      stripped += engine::EscapeRichText("<");
      ++i;
      continue;
    }
    i = close + 1;
  }
  // Masking comes last so that a word broken up by tags or marks is already joined again when the
  // filter looks at it.
  if (filterEnabled) stripped = MaskFilteredWords(std::move(stripped));
  return stripped;
}

// ---- reading ----------------------------------------------------------------------------------------------

int ChatManager::GetMaxMessages(ChatChannel channel) {
  // System lines have a limit of their own. The limit applies to each room, not to the channel as
  // a whole.
  return channel == ChatChannel::System ? MaxNumMessagesSystemChannel : MaxNumMessagesPerChannel;
}

// The name is built from both players' guids. Without a local player the second one is a default
// Guid, so the result is then not the name of a real conversation.
std::string ChatManager::GetPrivateChannelName(const PlayerFriend& playerFriend) {
  PlayerEntity* local = ChatLocalPlayer();
  return IChatManager::GetPrivateChannelName(playerFriend.FriendPlayerGuid, local ? local->PlayerGuid : Guid());
}

// Looks up with find, so asking about an unknown channel or room returns null and creates nothing;
// AddMessage is where rooms come into being.
const ChatRoom* ChatManager::Room(ChatChannel channel, const std::string& room) const {
  auto data = _chatMessageData.find(channel);
  if (data == _chatMessageData.end()) return nullptr;
  auto found = data->second.Rooms.find(room);
  return found == data->second.Rooms.end() ? nullptr : &found->second;
}

// Counts the stored lines of the active room without regard to a content filter; 0 if the room
// does not exist yet.
int ChatManager::TotalActiveChannelCount() const {
  const ChatRoom* room = Room(_activeChannel, _activeRoom);
  return room ? static_cast<int>(room->ChatMessages.size()) : 0;
}

// Index 0 is the newest line, because AddMessage pushes to the front. The returned pointer belongs
// to the room: clearing frees it, and a full room reuses the object for a new line, so it should
// not be kept across changes.
ChatMessageData* ChatManager::GetChatMessageAtIndex(int index, const std::vector<ChatMessageContentType>* filter) {
  auto* room = const_cast<ChatRoom*>(Room(_activeChannel, _activeRoom));
  if (!room) return nullptr;
  // Reading is what marks a room as read. This happens before the index is checked, so even a
  // request out of range clears the mark.
  room->HasUnreadMessages = false;
  if (index < 0) return nullptr;
  if (!filter) {
    return index < static_cast<int>(room->ChatMessages.size()) ? room->ChatMessages[index].get() : nullptr;
  }
  // The filtered view is built once per change of the room or the filter, not once per row.
  if (_filteredRoom != room || _filteredVersion != _version || _filteredBy != *filter) {
    _filtered.clear();
    for (const auto& line : room->ChatMessages)
      if (std::find(filter->begin(), filter->end(), line->ContentType) != filter->end()) _filtered.push_back(line.get());
    _filteredRoom = room;
    _filteredVersion = _version;
    _filteredBy = *filter;
  }
  return index < static_cast<int>(_filtered.size()) ? _filtered[index] : nullptr;
}

// Turns the order round so that index 0 is the oldest line. With 10 lines and no filter, index 0
// reads stored index 9 and index 9 reads stored index 0.
ChatMessageData* ChatManager::GetChatMessageAtIndexConverted(int index,
                                                             const std::vector<ChatMessageContentType>* filter) {
  const int total = TotalActiveChannelCount();
  if (index < 0 || index >= total) return nullptr;
  return GetChatMessageAtIndex(total - 1 - index, filter);
}

// True as soon as one room of the channel is unread. For private chat that means a line from one
// friend is enough to mark the tab.
bool ChatManager::HasUnreadMessages(ChatChannel channel) const {
  auto data = _chatMessageData.find(channel);
  if (data == _chatMessageData.end()) return false;
  return std::any_of(data->second.Rooms.begin(), data->second.Rooms.end(),
                     [](const auto& room) { return room.second.HasUnreadMessages; });
}

bool ChatManager::HasUnreadMessages(ChatChannel channel, const std::string& room) const {
  const ChatRoom* found = Room(channel, room);
  return found && found->HasUnreadMessages;
}

std::string ChatManager::FormatFaction(const std::string& factionName, bool isMyFaction, bool addSpaceAtEnd) const {
  return ChatHelpers::FormatFaction(factionName, isMyFaction, addSpaceAtEnd);
}

// ---- unread queries ---------------------------------------------------------------------------------------

bool ChatManager::HasUnreadGuildMessages(PlayerEntity* localPlayer) {
  ChatManager* chat = Instance();
  auto* guilds = localPlayer ? localPlayer->GetController<PlayerGuildController>() : nullptr;
  const auto guild = guilds ? guilds->Guild() : nullptr;
  return chat && guild && guild->GuildData &&
         chat->HasUnreadMessages(ChatChannel::Guild, guild->GuildData->GuildGuid.ToString());
}

// The room is that of the current party; a player who is not a member gets false even if an old
// party room still holds unread lines.
bool ChatManager::HasUnreadPartyMessages(PlayerEntity* localPlayer) {
  ChatManager* chat = Instance();
  auto* party = localPlayer ? localPlayer->GetController<PlayerPartyController>() : nullptr;
  if (!chat || !party || !party->IsLocalPartyMember() || !party->Party()) return false;
  return chat->HasUnreadMessages(ChatChannel::Party, party->Party()->GetGuid().ToString());
}

// Faction chat counts only after the tutorial. A player without a quest controller is treated as
// not having finished it.
bool ChatManager::CanReceiveFactionMessages(PlayerEntity* player) {
  const auto* quests = player ? player->FindController<IPlayerQuestController>() : nullptr;
  return quests && quests->IsTutorialComplete();
}

// The order of the result is fixed: Guild, Party, Faction, Channel, Nearby, Private. Guild and
// Party look at the player's own room, the rest at all rooms of the channel. System is never
// reported here.
std::vector<ChatChannel> ChatManager::GetChannelsWithUnreadMessages(PlayerEntity* localPlayer) {
  std::vector<ChatChannel> channels;
  ChatManager* chat = Instance();
  if (HasUnreadGuildMessages(localPlayer)) channels.push_back(ChatChannel::Guild);
  if (HasUnreadPartyMessages(localPlayer)) channels.push_back(ChatChannel::Party);
  if (!chat) return channels;
  if (CanReceiveFactionMessages(localPlayer) && chat->HasUnreadMessages(ChatChannel::Faction))
    channels.push_back(ChatChannel::Faction);
  for (ChatChannel channel : {ChatChannel::Channel, ChatChannel::Nearby, ChatChannel::Private})
    if (chat->HasUnreadMessages(channel)) channels.push_back(channel);
  return channels;
}

bool ChatManager::HasChannelsWithUnreadMessages(INetworkEntity& localPlayer) const {
  // An entity that is not a PlayerEntity becomes null in the cast, which the unread queries
  // accept: guild, party and faction then drop out.
  return !GetChannelsWithUnreadMessages(dynamic_cast<PlayerEntity*>(&localPlayer)).empty();
}

// ---- switching --------------------------------------------------------------------------------------------

void ChatManager::SetActiveChannel(ChatChannel channel) {
  // The channel is set before the room is worked out, and listeners are told only at the end, so
  // they see a matching pair.
  _activeChannel = channel;
  PlayerEntity* local = ChatLocalPlayer();
  if (IsStandardRoomChannel(channel)) {
    _activeRoom = StandardRoomName;
  } else if (channel == ChatChannel::Party) {
    auto* party = local ? local->GetController<PlayerPartyController>() : nullptr;
    // The party's guid is the room name. A player without a party falls back to the standard room,
    // which keeps the name from being empty.
    _activeRoom = party && party->IsLocalPartyMember() && party->Party() ? party->Party()->GetGuid().ToString()
                                                                         : StandardRoomName;
  } else if (channel == ChatChannel::Private) {
    if (ActivePrivate) {
      _activeRoom = GetPrivateChannelName(*ActivePrivate);
      const ChatRoom* room = Room(ChatChannel::Private, _activeRoom);
      // History is asked for only when nothing is held for this friend. The answer is handled like
      // other chat packets, and later switches to a filled room send no request.
      if (!room || room->ChatMessages.empty()) {
        auto request = std::make_shared<ClientGetPrivateChatMessagesPacket>();
        request->ForPlayer = ActivePrivate->FriendPlayerGuid;
        SendToServer(request);
      }
    }
  } else if (channel == ChatChannel::Guild) {
    auto* guilds = local ? local->GetController<PlayerGuildController>() : nullptr;
    const auto guild = guilds ? guilds->Guild() : nullptr;
    _activeRoom = guild && guild->GuildData ? guild->GuildData->GuildGuid.ToString() : StandardRoomName;
  }
  ActiveChannelChanged.Invoke();
}

// Sets the friend and the room but leaves _activeChannel alone; the friend travels to the chat
// window in the screen data. A null friend changes nothing.
void ChatManager::OpenPrivateChat(const std::shared_ptr<PlayerFriend>& playerFriend) {
  if (!playerFriend) return;
  ActivePrivate = playerFriend;
  _activeRoom = GetPrivateChannelName(*playerFriend);
  // Popups are closed before the screen is shown, so the call cannot close one that the screen
  // opens.
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopups();
  if (MenuManager* menus = MenuManager::Instance()) {
    auto data = std::make_shared<ChatScreenData>();
    data->PlayerFriend = playerFriend;
    menus->ShowScreen("ChatWindow", data);
  }
}

// Both events are raised because the active room and the lines to be shown change together. The
// stored private lines stay.
void ChatManager::ClearPrivateChat() {
  ActivePrivate.reset();
  _activeRoom = StandardRoomName;
  ActiveChannelChanged.Invoke();
  OnChatMessageModified.Invoke();
}

// ---- sending ----------------------------------------------------------------------------------------------

bool ChatManager::CanModerateChannel() const {
  PlayerEntity* local = ChatLocalPlayer();
  const auto data = local ? local->CharacterData() : nullptr;
  if (!data || data->UserLevel == UserLevel::Standard) return false;
  return _activeChannel == ChatChannel::Channel || _activeChannel == ChatChannel::Nearby ||
         _activeChannel == ChatChannel::Faction;
}

// ChatAsModerator is only a wish. It takes effect where the level and channel allow it, so it can
// stay set while the player moves between channels.
bool ChatManager::SendAsModerator() const { return ChatAsModerator && CanModerateChannel(); }

void ChatManager::SendChatMessage(std::string_view message) {
  // The length is counted in UTF-16 units on the text as typed, before cleansing shortens it.
  // Refused text is dropped without a message or a sound.
  if (message.empty() || Utf16Length(message) > MaxMessageLength || _activeChannel == ChatChannel::System) return;
  auto packet = std::make_shared<ClientChatMessagePacket>();
  packet->Channel = _activeChannel;
  // Bad words are not masked on the way out. Each receiver's AddMessage masks by that player's own
  // FilterChat setting, and nothing is stored here.
  packet->ChatMessage = CleanseText(message, false);
  packet->Room = _activeRoom;
  if (ActivePrivate && _activeChannel == ChatChannel::Private) packet->ToPlayer = ActivePrivate->FriendPlayerGuid;
  packet->AsModerator = SendAsModerator();
  SendToServer(packet);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEventSound("ui_chat_send");
}

// ---- moderation -------------------------------------------------------------------------------------------

std::optional<std::string> ChatManager::ModerationLine(std::string_view command, const std::string& playerName) {
  // The name becomes part of a command line: only a name a character could carry is sent.
  bool valid = NameValidatorHelpers::ValidateNameLength(playerName);
  // Checked byte by byte, so a letter outside ASCII is judged by each of its UTF-8 bytes. The cast
  // keeps those bytes from turning negative where char is signed.
  for (char c : playerName) valid = valid && NameValidatorHelpers::ValidateChar(static_cast<unsigned char>(c));
  if (!valid) {
    Logger::Instance().LogError("A moderation command for a name that is no character name was refused: " +
                                    engine::EscapeRichText(playerName),
                                false);
    return std::nullopt;
  }
  std::string line = "/" + std::string(command) + " " + ToLowerInvariant(playerName);
  if (command == "mute") line += ",1,Inappropriate Behaviour";
  if (command == "ban") line += ",3,Inappropriate Behaviour";
  return line;
}

void ChatManager::ShowModerationDialog(const std::string& title, const std::string& verb,
                                       const std::string& playerName, std::string_view command) {
  // The command is built first, so a refused name never opens a dialog, and the name placed
  // between the colour tags below has already passed the check.
  const std::optional<std::string> line = ModerationLine(command, playerName);
  if (!line) return;
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = "Are you sure you want to <color=yellow>" + verb + "</color>\n<color=#00FFFFFF>" + playerName +
                  "</color>";
  // The button can be pressed long after this call returns, so the callback holds a Ref and tests
  // it instead of keeping a bare this. It also owns a copy of the command line.
  engine::Ref<engine::Component> self(this);
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", [self, line = *line] {
                                                                 if (auto* chat = static_cast<ChatManager*>(self.get()))
                                                                   chat->SendChatMessage(line);
                                                               }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", {}};
  data->EnableContextClose = true;
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

void ChatManager::Mute(const std::string& playerName) { ShowModerationDialog("Mute Player", "MUTE", playerName, "mute"); }
void ChatManager::Ban(const std::string& playerName) { ShowModerationDialog("Ban Player", "BAN", playerName, "ban"); }
void ChatManager::BlockConnection(const std::string& playerName) {
  ShowModerationDialog("Block Player", "Block", playerName, "block");
}

// ---- storing ----------------------------------------------------------------------------------------------

void ChatManager::AddSystemMessage(const std::string& message, ChatMessageContentType contentType) {
  // SystemInfo lines skip the cleansing in AddMessage, so colour tags and other markup in the
  // message survive. The current time serves as sent-at time, and with no local player the guid
  // stays at its default.
  NewLine line;
  line.Channel = ChatChannel::System;
  line.Name = "System";
  line.Text = message;
  line.MessageType = ChatMessageType::SystemInfo;
  if (PlayerEntity* local = ChatLocalPlayer()) line.PlayerGuid = local->PlayerGuid;
  line.SentAt = DateTime::UtcNow().ToString();
  line.ContentType = contentType;
  AddMessage(std::move(line), true);
}

void ChatManager::ClearChatMessageData(const std::vector<ChatChannel>& excluded) {
  // Raised before anything is freed, so that the filtered view, which holds raw pointers to these
  // lines, is rebuilt before its next use.
  ++_version;
  if (excluded.empty()) {
    _chatMessageData.clear();
    return;
  }
  // The listed channels are the ones that survive: {System} keeps System and erases the rest,
  // rooms and unread marks included.
  std::erase_if(_chatMessageData, [&](const auto& entry) {
    return std::find(excluded.begin(), excluded.end(), entry.first) == excluded.end();
  });
}

// Decides from the sent-at time and, for System lines, the filter. Without a usable time, a local
// player or a last-online time, the line starts out as new.
bool ChatManager::CountsAsUnread(const NewLine& line) const {
  bool unread = true;
  PlayerEntity* local = ChatLocalPlayer();
  if (line.SentAt && !line.SentAt->empty() && local && local->LastOnlineDateTIme) {
    // An unreadable time counts as new: better shown twice than missed.
    if (std::optional<DateTime> sent = ParseSentAt(*line.SentAt))
      unread = !(local->LastOnlineDateTIme->Ticks() > sent->Ticks());
  }
  if (line.Channel == ChatChannel::System && SystemFilter) {
    // No filter value leaves the decision as it is, while an empty list lets no System line count
    // as unread. Otherwise a line hidden by the filter would light a mark the player could not
    // explain.
    if (std::optional<std::vector<ChatMessageContentType>> filter = SystemFilter()) {
      unread = unread && std::find(filter->begin(), filter->end(), line.ContentType) != filter->end();
    }
  }
  return unread;
}

// The single way into storage. Takes the line by value and moves its strings out; redraw is false
// for batches, whose caller raises the event once itself.
void ChatManager::AddMessage(NewLine line, bool redraw) {
  if (line.MessageType == ChatMessageType::Normal) {
    const SettingsManager* settings = SettingsManager::Instance();
    // Without a settings manager the bad word filter counts as switched on. Lines of other types
    // keep their markup.
    line.Text = CleanseText(line.Text, settings ? settings->FilterChat : true);
  }
  // Speech bubbles above the speaker.
  if (PlayerManager* players = PlayerManager::Instance()) {
    // A Nearby speaker is found by server instance id, a party speaker by player guid. Other
    // channels leave the speaker null, and the cast below then yields null and no bubble is sent.
    INetworkEntity* speaker = nullptr;
    EventType bubble = EventType::NearbyChatMessage;
    if (line.Channel == ChatChannel::Nearby) {
      speaker = players->GetPlayerData(line.ServerInstanceId);
    } else if (line.Channel == ChatChannel::Party && line.MessageType == ChatMessageType::Normal) {
      bubble = EventType::PartyChatMessage;
      PlayerEntity* local = players->LocalPlayerEntity();
      speaker = local && local->PlayerGuid == line.PlayerGuid ? local
                                                               : players->TryGetRemotePlayerByPlayerGuid(line.PlayerGuid);
    }
    if (auto* entity = dynamic_cast<NetworkEntity*>(speaker); entity && entity->Body()) {
      auto data = std::make_shared<ChatMessageEventData>();
      // Copied after cleansing, so the bubble shows the same text as the list, and before the text
      // is moved into storage further down.
      data->Message = line.Text;
      EntityEventSystem::SendEvent(bubble, entity, data);
    }
  }
  // The room name is settled before the lookup. OnServerChatRoomPacket follows the same rule when
  // it clears a room, and the two must stay alike.
  if (line.Room.empty() || IsStandardRoomChannel(line.Channel)) line.Room = StandardRoomName;
  // The brackets create the channel and the room on their first line.
  ChatRoom& room = _chatMessageData[line.Channel].Rooms[line.Room];
  if (!ShowsFactionTags(line.Channel)) line.Faction.clear();
  // Has to run before the moves below, which empty the sent-at text it reads.
  const bool unread = CountsAsUnread(line);

  std::unique_ptr<ChatMessageData> stored;
  // A room at its limit gives up its last entry, which is the oldest, and gains one at the front,
  // so its size stays the same.
  if (static_cast<int>(room.ChatMessages.size()) < GetMaxMessages(line.Channel)) {
    stored = std::make_unique<ChatMessageData>();
  } else {
    // A full room reuses its oldest line.
    stored = std::move(room.ChatMessages.back());
    room.ChatMessages.pop_back();
  }
  // A reused object still holds the values of the old line, so a field added to ChatMessageData
  // must be assigned here too, or a stale value shows up on the new line.
  ChatMessageData& d = *stored;
  d.AvatarId = line.AvatarId;
  d.ClassType = line.ClassType;
  d.Message = std::move(line.Text);
  d.Name = std::move(line.Name);
  d.GuildPrefix = std::move(line.GuildPrefix);
  d.Faction = std::move(line.Faction);
  d.IsMyFaction = line.IsMyFaction;
  d.IsMyGuild = line.IsMyGuild;
  d.IsLocal = line.IsLocal;
  d.IsInvader = line.IsInvader;
  d.MessageType = line.MessageType;
  d.PlayerGuid = line.PlayerGuid;
  d.ToPlayerGuid = line.ToPlayer;
  d.SentAt = std::move(line.SentAt);
  d.ServerInstanceId = line.ServerInstanceId;
  d.MembershipType = line.MembershipType;
  d.UserLevel = line.UserLevel;
  d.ContentType = line.ContentType;
  room.ChatMessages.push_front(std::move(stored));
  ++_version;
  // Only ever sets the mark. A line already seen does not clear it for an earlier unread one;
  // reading through GetChatMessageAtIndex does.
  if (unread) room.HasUnreadMessages = true;
  if (redraw) OnChatMessageModified.Invoke();
}

// ---- receiving --------------------------------------------------------------------------------------------

void ChatManager::OnServerChatMessagePacket(const std::shared_ptr<ServerPacket>& packet) {
  HandleChatMessage(std::dynamic_pointer_cast<ServerChatMessagePacket>(packet), true);
}

void ChatManager::HandleChatMessage(const std::shared_ptr<ServerChatMessagePacket>& packet, bool redraw) {
  if (!packet) return;
  PlayerEntity* local = ChatLocalPlayer();
  auto* friends = local ? local->GetController<PlayerFriendController>() : nullptr;
  // The block list is needed before a line may be shown, so without the friend controller the
  // packet waits. At the limit the oldest waiting packet makes room for the new one.
  if (!friends) {
    if (_pendingMessages.size() >= MaxPendingMessages) {
      _pendingMessages.pop_front();
      Logger::Instance().LogWarn("Chat lines waiting for the local player are at their limit: the oldest dropped");
    }
    _pendingMessages.push_back(packet);
    return;
  }
  // Checked before anything else happens with the line, so a blocked player leaves no stored line,
  // bubble or popup.
  if (friends->IsBlocked(packet->PlayerGuid)) return;

  NewLine line;
  line.Channel = packet->Channel;
  line.Room = packet->Room.value_or("");
  line.AvatarId = packet->AvatarId;
  line.ClassType = packet->ClassType;
  line.Name = packet->Name.value_or("");
  line.GuildPrefix = packet->GuildPrefix.value_or("");
  line.Text = packet->Message.value_or("");
  line.MessageType = packet->MessageType;
  line.IsLocal = packet->MessageType == ChatMessageType::Normal && packet->PlayerGuid == local->PlayerGuid;
  line.IsInvader = packet->IsInvader;
  auto* guilds = local->GetController<PlayerGuildController>();
  // The guild prefix must be present as well as the membership, so a member's line sent without a
  // prefix is not marked as guild.
  line.IsMyGuild = guilds && guilds->Guild() && packet->GuildPrefix && !packet->GuildPrefix->empty() &&
                   guilds->IsGuildMember(packet->PlayerGuid);
  // A negative id means no faction, and the lookup is skipped. The name found here may still be
  // removed by AddMessage, which keeps it only in channels that show faction tags.
  if (packet->FactionId >= 0) {
    if (NetworkManager* network = NetworkManager::Instance()) {
      try {
        const auto faction = network->GetFactionInfoById(ChannelInstanceType::Faction, packet->FactionId);
        if (faction && faction->FactionName) line.Faction = *faction->FactionName;
      } catch (const std::exception&) {
        // A realm the list does not hold shows no tag.
      }
    }
  }
  const auto data = local->CharacterData();
  line.IsMyFaction = data && data->FactionId == packet->FactionId;
  line.PlayerGuid = packet->PlayerGuid;
  line.SentAt = packet->SentAt;
  line.ToPlayer = packet->ToPlayer;
  line.ServerInstanceId = packet->ServerInstanceId;
  line.MembershipType = packet->MembershipType;
  line.UserLevel = packet->UserLevel;
  // Everything that is not Normal counts as system here, SystemInfo included.
  const bool system = packet->MessageType != ChatMessageType::Normal;
  line.ContentType = system ? ChatMessageContentType::System : ChatMessageContentType::Chat;

  // Such a line is shown twice, in its own channel and under System. The copy is taken first
  // because storing the original moves its strings away.
  if (system && packet->Channel != ChatChannel::System) {
    NewLine copy = line;
    copy.Channel = ChatChannel::System;
    copy.IsInvader = false;
    AddMessage(std::move(line), redraw);
    AddMessage(std::move(copy), redraw);
  } else {
    AddMessage(std::move(line), redraw);
  }
  // Narrower than the test above: only the type System raises the popup, SystemInfo lines just go
  // into the list.
  if (packet->MessageType == ChatMessageType::System) {
    if (PopupManager* popups = PopupManager::Instance()) popups->ShowFadeInfoPopup(packet->Message.value_or(""));
  }
}

void ChatManager::OnServerChatRoomPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto batch = std::dynamic_pointer_cast<ServerChatRoomPacket>(packet);
  if (!batch) return;
  const auto lines = batch->ChatLines();
  // An empty batch leaves the room's existing lines as they are.
  if (lines.empty()) return;
  const auto& first = *lines.front();
  std::string firstRoom = first.Room.value_or("");
  if (firstRoom.empty() || IsStandardRoomChannel(first.Channel)) firstRoom = StandardRoomName;
  if (auto data = _chatMessageData.find(first.Channel); data != _chatMessageData.end()) {
    if (auto room = data->second.Rooms.find(firstRoom); room != data->second.Rooms.end()) {
      // The batch replaces what the room held, otherwise lines already received would appear
      // twice. Only the room of the first line is cleared.
      room->second.ChatMessages.clear();
      ++_version;
    }
  }
  Logger::Instance().LogInfo("Pending messages: " + std::to_string(lines.size()));
  // Each line goes to the front, so the last one of the batch ends up as index 0, the newest. If
  // the friend controller is still missing, the lines join the pending queue instead.
  for (const auto& line : lines) HandleChatMessage(line, false);
  PlayerManager* players = PlayerManager::Instance();
  MenuManager* menus = MenuManager::Instance();
  // One redraw for the whole batch, and only while the chat window is open for a ready player.
  if (players && players->LocalPlayerIsReady() && menus && menus->IsScreenOpen("ChatWindow"))
    OnChatMessageModified.Invoke();
}

// ---- lifecycle --------------------------------------------------------------------------------------------

void ChatManager::Start() {
  // Only the registered instance subscribes, so a second manager does not store each line again.
  if (Instance() != this) return;
  if (PacketObserver::Instance().IsInitialized()) {
    // The observer is remembered so that OnDestroy can tell whether it is still the one subscribed
    // to here.
    _clientPacketInstanceObserver = &PacketObserver::Instance().GenericObserver();
    _clientPacketInstanceObserver->Subscribe<ServerChatMessagePacket>(
        PacketAction(this, &ChatManager::OnServerChatMessagePacket));
    _clientPacketInstanceObserver->Subscribe<ServerChatRoomPacket>(
        PacketAction(this, &ChatManager::OnServerChatRoomPacket));
  }
  if (PlayerManager* players = PlayerManager::Instance()) {
    _subscribedSpawn = true;
    players->SubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &ChatManager::OnLocalPlayerSpawned));
  }
}

void ChatManager::OnLocalPlayerSpawned(INetworkEntity&) {
  // Clearing comes before the replay, or the waiting lines would be wiped with the old ones.
  // System lines are kept across spawns.
  ClearChatMessageData({ChatChannel::System});
  Logger::Instance().LogInfo("local spawned - pending messages: " + std::to_string(_pendingMessages.size()));
  std::deque<std::shared_ptr<ServerChatMessagePacket>> pending;
  // Swapped out first, because HandleChatMessage can put a packet back into _pendingMessages if
  // the friend controller is still missing, and that would change the queue during the loop.
  pending.swap(_pendingMessages);
  for (const auto& packet : pending) HandleChatMessage(packet, true);
}

void ChatManager::OnDestroy() {
  // Unsubscribes only if the observer is still initialized and still the same object, as on
  // shutdown it may have gone or been replaced before this manager. The stored pointer is
  // compared, never followed, until that is known.
  if (_clientPacketInstanceObserver && PacketObserver::Instance().IsInitialized() &&
      &PacketObserver::Instance().GenericObserver() == _clientPacketInstanceObserver) {
    _clientPacketInstanceObserver->Unsubscribe<ServerChatMessagePacket>(
        PacketAction(this, &ChatManager::OnServerChatMessagePacket));
    _clientPacketInstanceObserver->Unsubscribe<ServerChatRoomPacket>(
        PacketAction(this, &ChatManager::OnServerChatRoomPacket));
  }
  _clientPacketInstanceObserver = nullptr;
  // The flag keeps a manager that never subscribed in Start, such as a duplicate, from
  // unsubscribing. The player manager is fetched anew since it may already be gone.
  if (_subscribedSpawn) {
    if (PlayerManager* players = PlayerManager::Instance()) {
      players->UnsubscribeLocalPlayerSpawnedAndDestroyed(
          IPlayerManager::LocalPlayerCallback(this, &ChatManager::OnLocalPlayerSpawned));
    }
  }
  _subscribedSpawn = false;
}

}  // namespace varnhold
