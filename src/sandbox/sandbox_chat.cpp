// The social hub's chat: routing by channel, the speaker's fields, private history, moderation lines.
#include <algorithm>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

// A line stops counting towards the limit once it is exactly this old.
constexpr std::int64_t kChatFloodWindowTicks = TimeSpan::TicksPerSecond * 10;

// Whatever the client sent: line breaks become spaces, tags go but for an emoji of the sheet.
std::string HubCleanse(const std::string& text) {
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  std::replace(flat.begin(), flat.end(), '\r', ' ');
  std::string out;
  for (std::size_t i = 0; i < flat.size();) {
    if (flat[i] != '<') {
      out += flat[i++];
      continue;
    }
    const std::size_t close = flat.find('>', i + 1);
    // A '<' that no '>' follows is plain text and is kept, as in "a < b".
    if (close == std::string::npos) {
      out += flat[i++];
      continue;
    }
    const std::string tag = flat.substr(i, close + 1 - i);
    // The prefix is 8 characters and the closing bracket 1, so "<sprite=12>" with 11 characters
    // yields the 2 from position 8 on. The size check keeps the subtraction from wrapping.
    const std::string digits = tag.size() > 9 ? tag.substr(8, tag.size() - 9) : std::string();
    // Accepts 0 to 31 without a leading zero: "7" and "31" pass, "07" and "32" do not. The length
    // and digit tests come before stoi, which would throw on text that is no number.
    const bool emoji = tag.rfind("<sprite=", 0) == 0 && !digits.empty() && digits.size() <= 2 &&
                       (digits.size() == 1 || digits[0] != '0') &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                       std::stoi(digits) < 32;
    if (emoji) out += tag;
    i = close + 1;
  }
  return out;
}

// A missing channel matches nothing, not even another missing one, so a speaker without one
// reaches nobody on Nearby or Channel.
bool SameChannel(const ChannelIdentifier* a, const ChannelIdentifier* b) {
  return a && b && a->ChannelInstanceType == b->ChannelInstanceType && a->ChannelId == b->ChannelId &&
         a->FactionId == b->FactionId;
}

// Ordering the two texts gives both players the same room, whichever of them speaks.
std::string PairRoom(const Guid& a, const Guid& b) {
  std::string x = a.ToString(), y = b.ToString();
  return x < y ? x + y : y + x;
}

std::shared_ptr<ServerChatMessagePacket> CopyLine(const ServerChatMessagePacket& line) {
  return std::make_shared<ServerChatMessagePacket>(line);
}

}  // namespace

// The level set here takes precedence over the one on the player's card when Chat judges commands
// and fills in the line.
void SandboxSocial::SetUserLevel(const Guid& playerGuid, ::varnhold::UserLevel level) {
  std::lock_guard lock(_mutex);
  _userLevels[playerGuid] = level;
}

bool SandboxSocial::IsSilenced(const std::string& playerName) const {
  std::lock_guard lock(_mutex);
  return _silenced.count(ToLowerInvariant(playerName)) > 0;
}

// Goes to everyone online, skipping presences without a Send, and does not pass through the
// cleansing, length, flood and silence checks of Chat.
void SandboxSocial::Announce(const std::string& text) {
  std::lock_guard lock(_mutex);
  for (const auto& [guid, presence] : _online) {
    auto line = std::make_shared<ServerChatMessagePacket>();
    line->Channel = ChatChannel::Channel;
    line->MessageType = ChatMessageType::System;
    line->Message = text;
    line->Name = "System";
    line->SentAt = Now().ToString();
    if (presence.Send) presence.Send(line);
  }
}

// The room the client names is not taken: the hub files each line under the room its channel gives.
void SandboxSocial::Chat(const Guid& from, ChatChannel channel, const std::string& text, const std::string& /*room*/,
                         std::optional<Guid> toPlayer) {
  std::lock_guard lock(_mutex);
  auto speaker = _online.find(from);
  if (speaker == _online.end() || channel == ChatChannel::System || channel == ChatChannel::Custom) return;
  const std::string cleansed = HubCleanse(text);
  // Measured after cleansing, so a text of nothing but dropped tags counts as empty, and removed
  // tags do not add to the length. The later front() relies on the text not being empty.
  if (cleansed.empty() || Utf16Length(cleansed) > MaxChatLength) return;
  const PlayerCard& card = speaker->second.Card;
  if (_silenced.count(ToLowerInvariant(card.Name))) return;

  // The flood limit: a player says at most so many lines within the window.
  const DateTime now = Now();
  auto& times = _chatTimes[from];
  std::erase_if(times, [&](const DateTime& t) { return now.Ticks() - t.Ticks() >= kChatFloodWindowTicks; });
  // A refused line is not recorded, so trying again does not lengthen the wait. Commands are
  // recorded too, since they are recognised only further down.
  if (static_cast<int>(times.size()) >= ChatLinesPerWindow) return;
  times.push_back(now);

  ::varnhold::UserLevel level = card.UserLevel;
  if (auto set = _userLevels.find(from); set != _userLevels.end()) level = set->second;
  if (cleansed.front() == '/') {
    // Commands are staff business; anybody else's are dropped unseen.
    if (level == ::varnhold::UserLevel::Standard) return;
    const std::size_t space = cleansed.find(' ');
    const std::string verb = cleansed.substr(0, space);
    // A command without a space names nobody and is dropped, as is any other verb. The three verbs
    // have the same effect: the name joins the silenced set.
    if (space == std::string::npos || (verb != "/mute" && verb != "/ban" && verb != "/block")) return;
    std::string name = cleansed.substr(space + 1);
    // Whatever follows a comma is cut off: "/mute Ann, spam" silences "ann".
    name = name.substr(0, name.find(','));
    if (!name.empty()) _silenced.insert(ToLowerInvariant(name));
    return;
  }

  ServerChatMessagePacket line;
  line.Channel = channel;
  line.Message = cleansed;
  line.Name = card.Name;
  line.AvatarId = static_cast<std::uint8_t>(card.Avatar);
  line.ClassType = card.ClassType;
  line.PlayerGuid = from;
  line.ServerInstanceId = card.EntityGuid;
  line.FactionId = card.FactionId;
  line.UserLevel = level;
  line.SentAt = now.ToString();
  const Record& record = _records[from];
  line.MembershipType = IsMember(record) ? record.Membership.MembershipType : ::varnhold::MembershipType::None;
  GuildRecord* guild = MemberGuild(from);
  if (guild && guild->Data && guild->Data->Prefix) line.GuildPrefix = guild->Data->Prefix;

  // Recipients are gathered first, so each channel's rules only fill this list and a return on the
  // way sends nothing.
  std::vector<Guid> to;
  switch (channel) {
    case ChatChannel::Nearby:
    case ChatChannel::Channel:
      for (const auto& [guid, presence] : _online) {
        if (!SameChannel(presence.Card.Channel.get(), card.Channel.get())) continue;
        if (channel == ChatChannel::Nearby && presence.Card.MapId != card.MapId) continue;
        to.push_back(guid);
      }
      line.Room = "standard";
      break;
    case ChatChannel::Faction:
    case ChatChannel::Trade:
      for (const auto& [guid, presence] : _online)
        if (presence.Card.FactionId == card.FactionId) to.push_back(guid);
      line.Room = "standard";
      break;
    case ChatChannel::Guild:
      if (!guild || !guild->Data) return;
      // Members below R1 and those offline get no copy.
      for (const auto& member : guild->Members)
        if (member->Rank >= GuildMemberRank::R1 && _online.count(member->PlayerGuid)) to.push_back(member->PlayerGuid);
      line.Room = guild->Data->GuildGuid.ToString();
      break;
    case ChatChannel::Party: {
      const PartyRecord* party = FindParty(from);
      if (!party) return;
      for (const auto& member : party->Members)
        if (member->Rank > PartyMemberRank::Invited) to.push_back(member->PlayerGuid);
      line.Room = party->PartyGuid.ToString();
      break;
    }
    case ChatChannel::Private: {
      if (!toPlayer || *toPlayer == from) return;
      line.ToPlayer = toPlayer;
      line.Room = PairRoom(from, *toPlayer);
      auto& history = _privateLines[*line.Room];
      history.push_back(CopyLine(line));
      // One line is added at a time, so dropping the oldest one is enough to keep the limit.
      if (history.size() > MaxPrivateHistory) history.erase(history.begin());
      // The speaker gets the line back even when the addressee blocks them, so nothing in the
      // answer shows the block.
      to.push_back(from);
      const auto addressee = _records.find(*toPlayer);
      const bool blocked = addressee != _records.end() && addressee->second.Friends.count(from) &&
                           addressee->second.Friends.at(from) == PlayerFriendState::Blocked;
      if (!blocked) to.push_back(*toPlayer);
      break;
    }
    default:
      return;
  }
  // Each recipient gets a packet of its own, and the one in the private history is a separate copy
  // too.
  for (const Guid& guid : to) SendTo(guid, CopyLine(line));
}

void SandboxSocial::PrivateHistory(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto batch = std::make_shared<ServerChatRoomPacket>();
  // When the two have no lines yet, an empty batch is still sent.
  if (auto history = _privateLines.find(PairRoom(from, other)); history != _privateLines.end()) {
    for (const auto& line : history->second) {
      auto copy = CopyLine(static_cast<const ServerChatMessagePacket&>(*line));
      batch->Messages.push_back(copy);
    }
  }
  SendTo(from, batch);
}

}  // namespace varnhold
