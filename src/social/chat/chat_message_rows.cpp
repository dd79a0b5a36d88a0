/*
 * Turns stored chat lines into what the player reads, for the chat window's recycled rows and the
 * HUD's mini chat. Control enters a list row with an index: the row asks the ChatManager for that
 * line, copies it, switches on one of three layouts and has that layout write its labels. A later
 * button press works from the copy and hands its guid or name to a manager. Widgets and singletons
 * are tested before use, so a layout may leave out parts such as a badge.
 */
#include "social/chat/chat_message_rows.h"

#include <cmath>

#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/local/local_player_views.h"
#include "shared/social/chat_helpers.h"
#include "shared/text/dotnet_format.h"
#include "shared/time/date_time.h"
#include "shared/util/logger.h"
#include "social/chat/system_channel_manager.h"

namespace varnhold {

namespace {

void ShowObject(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void ShowContent(ChatMessageContent* content, bool shown) {
  if (content) content->object().SetActive(shown);
}

void SetLabel(engine::Label* label, const std::string& text) {
  if (label) label->text = text;
}

// Falls back to Standard while there is no local player or character data, which keeps the
// moderation buttons hidden.
UserLevel LocalUserLevel() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto data = local ? local->CharacterData() : nullptr;
  return data ? data->UserLevel : UserLevel::Standard;
}

// Names and guild prefixes are chosen by players: shown literally.
std::string SpeakerName(const ChatMessageData& line) {
  // Escaping comes before formatting, so that it touches the player's text alone; escaping the
  // finished string would also hit any markup the helper adds.
  return ChatHelpers::FormatPlayerName(engine::EscapeRichText(line.Name), line.UserLevel,
                                       line.MembershipType != MembershipType::None, false);
}

std::string SpeakerTags(const ChatMessageData& line) {
  return ChatHelpers::FormatFaction(line.Faction, line.IsMyFaction, true) +
         ChatHelpers::FormatGuildPrefix(engine::EscapeRichText(line.GuildPrefix), line.IsMyGuild, true);
}

}  // namespace

// ---- content ----------------------------------------------------------------------------------------------

std::string ChatMessageContent::GetSentAtNiceMessage(const std::optional<std::string>& sentAt) {
  return GetSentAtNiceMessage(sentAt, INetworkManager::ServerUtcNowOrDevice());
}

std::string ChatMessageContent::GetSentAtNiceMessage(const std::optional<std::string>& sentAt,
                                                     DateTime serverUtcNow) {
  if (!sentAt || sentAt->empty()) return "Very old";
  const std::optional<DateTime> sent = DateTime::TryParse(*sentAt);
  if (!sent) {
    Logger::Instance().LogError("A chat line's sent-at time could not be read: " + *sentAt, false);
    return "Very old";
  }
  // Minutes and Hours are the parts left over after the larger units, not totals: 125 minutes give
  // hours 2 and minutes 5, so "2h 5m ago", and 27 hours give days 1 and hours 3, so "1d 3h ago".
  const TimeSpan span = serverUtcNow.ToLocalTime() - sent->ToLocalTime();
  const int minutes = span.Minutes();
  const int hours = span.Hours();
  const int days = static_cast<int>(std::floor(span.TotalDays()));
  // A sent time ahead of the server's clock lands here too: 30 seconds ahead gives minutes 0,
  // hours 0 and, through the floor, days -1.
  if (minutes <= 0 && hours <= 0 && days <= 0) return "Less than 1m ago";
  if (days > 0) return DotNetFormat("{0}d {1}h ago", days, hours);
  if (hours > 0) return DotNetFormat("{0}h {1}m ago", hours, minutes);
  return DotNetFormat("{0}m ago", minutes);
}

void ChatMessageContent::SetChatMessage(const ChatMessageData& line) {
  // The system layout gets three labels and no avatar or badges. Its age stays blank without a
  // time, where a player's line would read "Very old".
  if (line.MessageType != ChatMessageType::Normal) {
    SetLabel(Name, "System");
    SetLabel(Message, line.Message);
    SetLabel(SentTime, line.SentAt ? GetSentAtNiceMessage(line.SentAt) : std::string());
    return;
  }
  if (Avatar) {
    std::shared_ptr<engine::Sprite> avatar = AvatarSpriteOf(line.ClassType, line.AvatarId);
    if (avatar) Avatar->sprite = std::move(avatar);
  }
  SetLabel(Name, SpeakerTags(line) + SpeakerName(line));
  SetLabel(Message, line.Message);
  SetLabel(SentTime, GetSentAtNiceMessage(line.SentAt));
  // Each badge is set both on and off, because rows are reused and the previous line's badge would
  // otherwise stay lit.
  ShowObject(MembershipBadge, line.MembershipType == MembershipType::Membership);
  ShowObject(SubscriptionSilverBadge, line.MembershipType == MembershipType::SubscriptionSilver);
  ShowObject(SubscriptionGoldBadge, line.MembershipType == MembershipType::SubscriptionGold);
  ShowObject(InvaderBadge, line.IsInvader);
}

// ---- row --------------------------------------------------------------------------------------------------

void ChatMessage::ScrollCellIndex(int index) {
  ChatManager* chat = ChatManager::Instance();
  if (!chat) return;
  // Only the System channel is filtered. Elsewhere, or without a feed manager, the store gets a
  // null filter.
  std::optional<std::vector<ChatMessageContentType>> filter;
  if (chat->ActiveChannel() == ChatChannel::System) {
    if (const SystemChannelManager* feed = SystemChannelManager::Instance()) filter = feed->Filter();
  }
  const ChatMessageData* stored = chat->GetChatMessageAtIndexConverted(index, filter ? &*filter : nullptr);
  // A filter can leave an index without a line. The reset then makes the code below hide the
  // layouts and buttons, and the button handlers do nothing.
  if (stored)
    _chatMessageData = *stored;
  else
    _chatMessageData.reset();
  const ChatMessageData* line = Shown();
  const bool remote = line && !line->IsLocal && line->MessageType == ChatMessageType::Normal;
  // The sender needs a guid and a Standard level, so staff lines carry no buttons. On a remote
  // line that qualifies, a Gm sees Mute alone and an Admin sees Mute, Ban and Block.
  const bool moderatable = line && !line->PlayerGuid.IsEmpty() && line->UserLevel == UserLevel::Standard;
  const UserLevel level = LocalUserLevel();
  ShowContent(LocalContent, line && line->IsLocal && line->MessageType == ChatMessageType::Normal);
  ShowContent(RemoteContent, remote);
  ShowContent(SystemContent, line && line->MessageType != ChatMessageType::Normal);
  ShowObject(MuteButton, remote && moderatable && (level == UserLevel::Admin || level == UserLevel::Gm));
  ShowObject(BanButton, remote && moderatable && level == UserLevel::Admin);
  ShowObject(BlockButton, remote && moderatable && level == UserLevel::Admin);
  if (!line) return;
  ChatMessageContent* content = line->MessageType != ChatMessageType::Normal ? SystemContent
                                : line->IsLocal                             ? LocalContent
                                                                            : RemoteContent;
  if (content) content->SetChatMessage(*line);
}

void ChatMessage::OpenPlayerProfile() {
  PlayerManager* players = PlayerManager::Instance();
  if (players && _chatMessageData) players->GetPlayerInformation(_chatMessageData->PlayerGuid);
}

void ChatMessage::Mute() {
  if (ChatManager* chat = ChatManager::Instance(); chat && _chatMessageData) chat->Mute(_chatMessageData->Name);
}

void ChatMessage::Ban() {
  if (ChatManager* chat = ChatManager::Instance(); chat && _chatMessageData) chat->Ban(_chatMessageData->Name);
}

void ChatMessage::BlockConnection() {
  if (ChatManager* chat = ChatManager::Instance(); chat && _chatMessageData)
    chat->BlockConnection(_chatMessageData->Name);
}

// ---- mini chat --------------------------------------------------------------------------------------------

void MiniChatMessageContent::SetChatMessage(const ChatMessageData& line) {
  // A line without a name counts as an empty slot. Its children are switched off, and the next
  // named line switches them on again.
  const bool empty = line.Name.empty();
  for (engine::SceneObject* child : object().children()) child->SetActive(!empty);
  if (empty) {
    SetLabel(Content, "");
    return;
  }
  if (line.MessageType != ChatMessageType::Normal) {
    SetLabel(Content, "<b><color=#FFFF00>" + line.Message + "</color></b>");
    return;
  }
  SetLabel(Content, "<b>" + SpeakerTags(line) + SpeakerName(line) + ": </b>" + line.Message);
}

std::vector<int> GenerateEmojiButtons::Indices() const {
  std::vector<int> indices;
  // Clamps the configured range to the sheet: a StartIndex of -2 and an EndIndex of 40 give 0 to
  // 31. A start at or past the end gives an empty list.
  for (int i = std::max(StartIndex, EmojiSheet::StartIndex); i < std::min(EndIndex, EmojiSheet::EndIndex); ++i)
    indices.push_back(i);
  return indices;
}

}  // namespace varnhold
