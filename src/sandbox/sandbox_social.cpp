#include "sandbox/sandbox_social.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_json.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/party_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {

namespace {

using Rank = PartyMemberRank;

template <class T>
std::shared_ptr<T> Make() {
  return std::make_shared<T>();
}

bool Full(const std::shared_ptr<PartyMember>& m) { return m->Rank > Rank::Invited; }

void PutOptionalText(nlohmann::json& object, const char* key, const std::optional<std::string>& text) {
  if (text) object[key] = *text;
}

std::optional<std::string> OptionalText(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return it->get<std::string>();
}

template <class E>
E StoredEnum(const nlohmann::json& value, const char* what) {
  const E e = static_cast<E>(WholeNumber<std::int32_t>(value));
  if (!FindEnumMember(e)) throw std::runtime_error(std::string("bad ") + what);
  return e;
}

nlohmann::json StoredIds(const std::map<Guid, std::set<std::int32_t>>& table) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [guid, ids] : table)
    if (!ids.empty()) out[guid.ToString()] = std::vector<std::int32_t>(ids.begin(), ids.end());
  return out;
}

std::map<Guid, std::set<std::int32_t>> ReadStoredIds(const nlohmann::json& file, const char* key) {
  std::map<Guid, std::set<std::int32_t>> table;
  auto it = file.find(key);
  if (it == file.end()) return table;
  for (const auto& [guid, ids] : it->items()) {
    if (!ids.is_array()) throw std::runtime_error(std::string("not a list in ") + key);
    auto& into = table[Guid::Parse(guid)];
    for (const auto& id : ids) into.insert(WholeNumber<std::int32_t>(id));
  }
  return table;
}

nlohmann::json StoredGuildMember(const GuildMember& entry) {
  nlohmann::json out{{"player", entry.PlayerGuid.ToString()},
                     {"rank", static_cast<int>(entry.Rank)},
                     {"avatar", entry.Avatar},
                     {"classType", entry.ClassType},
                     {"combatLevel", entry.CombatLevel},
                     {"donated", entry.TotalDonatedEp},
                     {"weekDonated", entry.WeekDonated}};
  PutOptionalText(out, "name", entry.Name);
  PutOptionalText(out, "lastLogin", entry.LastLoginDateTime);
  if (entry.LastDonatedDate) out["lastDonated"] = entry.LastDonatedDate->Ticks();
  return out;
}

std::shared_ptr<GuildMember> ReadGuildMember(const nlohmann::json& value, const Guid& guildGuid) {
  auto entry = std::make_shared<GuildMember>();
  entry->PlayerGuid = Guid::Parse(value.at("player").get<std::string>());
  entry->GuildGuid = guildGuid;
  entry->Rank = StoredEnum<GuildMemberRank>(value.at("rank"), "guild rank");
  entry->Name = OptionalText(value, "name");
  entry->Avatar = WholeNumber<std::int32_t>(value.at("avatar"));
  entry->ClassType = WholeNumber<std::uint8_t>(value.at("classType"));
  entry->CombatLevel = WholeNumber<std::int32_t>(value.at("combatLevel"));
  entry->LastLoginDateTime = OptionalText(value, "lastLogin");
  entry->TotalDonatedEp = WholeNumber<std::int64_t>(value.at("donated"));
  entry->WeekDonated = WholeNumber<std::int64_t>(value.at("weekDonated"));
  if (value.contains("lastDonated"))
    entry->LastDonatedDate = DateTime(WholeNumber<std::int64_t>(value.at("lastDonated")), DateTimeKind::Utc);
  return entry;
}

}  // namespace

SandboxSocial::SandboxSocial(Options options, std::function<void(const std::string&)> log)
    : _options(std::move(options)), _log(std::move(log)) {
  if (!_log) _log = [](const std::string&) {};
  Load();
}

bool SandboxSocial::InOneFactionGroup(const std::vector<FactionInformation>& factions, std::int32_t a,
                                      std::int32_t b) {
  return std::any_of(factions.begin(), factions.end(), [&](const FactionInformation& f) {
    const auto& ids = f.GroupedFactionIds;
    return f.InstanceType == ChannelInstanceType::FactionGroup &&
           std::find(ids.begin(), ids.end(), a) != ids.end() &&
           std::find(ids.begin(), ids.end(), b) != ids.end();
  });
}

DateTime SandboxSocial::Now() const {
  return _options.WorldClock ? _options.WorldClock->UtcNow() : _systemClock.UtcNow();
}

bool SandboxSocial::IsMember(const Record& record) const {
  return record.Membership.IsActiveAt(Now());
}

void SandboxSocial::SendTo(const Guid& playerGuid, std::shared_ptr<ServerPacket> message) const {
  auto it = _online.find(playerGuid);
  if (it != _online.end() && it->second.Send) it->second.Send(std::move(message));
}

// ---- presence ---------------------------------------------------------------------------------------------

SandboxSocial::SpawnRecords SandboxSocial::Online(const PlayerCard& card, Deliver deliver,
                                                  const void* owner) {
  std::lock_guard lock(_mutex);
  Record& record = _records[card.PlayerGuid];
  const bool renamed = record.Name != card.Name || record.FactionId != card.FactionId;
  record.Name = card.Name;
  record.FactionId = card.FactionId;
  _online[card.PlayerGuid] = {card, std::move(deliver), owner};
  if (renamed) Save();
  SpawnRecords records;
  if (auto last = _lastLogin.find(card.PlayerGuid); last != _lastLogin.end()) records.LastLogin = last->second;
  _lastLogin[card.PlayerGuid] = Now();
  records.Membership = std::make_shared<PlayerMembershipData>(record.Membership);
  records.Points = std::make_shared<PlayerEldrithPointsData>(record.Points);
  for (const auto& [other, state] : record.Friends)
    records.Friends.push_back(FriendEntry(card.PlayerGuid, other));
  TellFriendsOnlineState(card.PlayerGuid);
  records.Guild = GuildOf(card.PlayerGuid);
  if (!records.Guild) records.GuildRequestsAndInvites = OwnGuildEntries(card.PlayerGuid);
  if (auto listings = _listings.find(card.PlayerGuid); listings != _listings.end()) {
    records.HasMarketplaceUpdate =
        std::any_of(listings->second.begin(), listings->second.end(),
                    [](const auto& l) { return l.State != MarketplaceItemState::Listed; });
  }
  if (PartyRecord* party = FindParty(card.PlayerGuid)) {
    if (auto member = MemberOf(*party, card.PlayerGuid)) member->Disconnected = false;
    records.Party = Snapshot(*party);
    SendToParty(*party, card.PlayerGuid, [&] {
      auto m = Make<ServerPartyMemberConnectedPacket>();
      m->PlayerGuid = card.PlayerGuid;
      return m;
    });
  }
  return records;
}

void SandboxSocial::Offline(const Guid& playerGuid, const void* owner) {
  std::lock_guard lock(_mutex);
  auto it = _online.find(playerGuid);
  if (it == _online.end() || it->second.Owner != owner) return;
  _online.erase(it);
  TellFriendsOnlineState(playerGuid);
  PartyRecord* party = FindParty(playerGuid);
  if (!party) return;
  auto member = MemberOf(*party, playerGuid);
  if (member && !Full(member)) {
    // An invitation is not kept for a player who left the game.
    RemoveFromParty(*party, playerGuid);
    return;
  }
  if (member) member->Disconnected = true;
  SendToParty(*party, playerGuid, [&] {
    auto m = Make<ServerPartyMemberDisconnectedPacket>();
    m->PlayerGuid = playerGuid;
    return m;
  });
}

bool SandboxSocial::IsOnline(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  return _online.contains(playerGuid);
}

// ---- membership and points ----------------------------------------------------------------------------

void SandboxSocial::SetMembership(const Guid& playerGuid, const PlayerMembershipData& data) {
  std::lock_guard lock(_mutex);
  _records[playerGuid].Membership = data;
  Save();
  auto message = Make<ServerMembershipUpdatePacket>();
  message->PlayerMembershipData = std::make_shared<PlayerMembershipData>(data);
  SendTo(playerGuid, message);
}

void SandboxSocial::SetPoints(const Guid& playerGuid, const PlayerEldrithPointsData& data) {
  std::lock_guard lock(_mutex);
  _records[playerGuid].Points = data;
  Save();
  auto message = Make<ServerUpdatePlayerEldrithPointsPacket>();
  message->PlayerEldrithPointsData = std::make_shared<PlayerEldrithPointsData>(data);
  SendTo(playerGuid, message);
}

std::shared_ptr<PlayerMembershipData> SandboxSocial::MembershipOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  auto it = _records.find(playerGuid);
  return std::make_shared<PlayerMembershipData>(it == _records.end() ? PlayerMembershipData{}
                                                                     : it->second.Membership);
}

// ---- friends ------------------------------------------------------------------------------------------

std::shared_ptr<PlayerFriend> SandboxSocial::FriendEntry(const Guid& owner, const Guid& other) const {
  auto entry = std::make_shared<PlayerFriend>();
  entry->FriendPlayerGuid = other;
  if (auto it = _records.find(owner); it != _records.end()) {
    if (auto state = it->second.Friends.find(other); state != it->second.Friends.end())
      entry->FriendState = state->second;
  }
  if (auto it = _records.find(other); it != _records.end()) entry->Name = it->second.Name;
  auto online = _online.find(other);
  entry->OnlineStatus =
      online != _online.end() ? PlayerOnlineStatusType::Online : PlayerOnlineStatusType::Offline;
  if (online != _online.end() && online->second.Card.Channel) {
    entry->ChannelIdentifier = std::make_shared<ChannelIdentifier>(*online->second.Card.Channel);
  }
  return entry;
}

void SandboxSocial::SetFriendState(const Guid& owner, const Guid& other, PlayerFriendState state) {
  auto& friends = _records[owner].Friends;
  auto entry = FriendEntry(owner, other);
  if (state == PlayerFriendState::Delete) {
    friends.erase(other);
  } else {
    friends[other] = state;
  }
  entry->FriendState = state;
  auto message = Make<ServerUpdatePlayerFriend>();
  message->PlayerFriend = entry;
  SendTo(owner, message);
}

void SandboxSocial::TellFriendsOnlineState(const Guid& playerGuid) {
  // Everyone who lists the player (blocked entries excepted) sees its entry change.
  for (const auto& [owner, record] : _records) {
    auto it = record.Friends.find(playerGuid);
    if (it == record.Friends.end() || it->second == PlayerFriendState::Blocked || !_online.contains(owner))
      continue;
    auto message = Make<ServerUpdatePlayerFriend>();
    message->PlayerFriend = FriendEntry(owner, playerGuid);
    SendTo(owner, message);
  }
}

std::vector<std::shared_ptr<PlayerFriend>> SandboxSocial::FriendsOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  std::vector<std::shared_ptr<PlayerFriend>> list;
  auto it = _records.find(playerGuid);
  if (it == _records.end()) return list;
  for (const auto& [other, state] : it->second.Friends) list.push_back(FriendEntry(playerGuid, other));
  return list;
}

std::optional<InfoTypes> SandboxSocial::RequestFriend(const Guid& from, const Guid& to) {
  std::lock_guard lock(_mutex);
  if (from == to || !_records.contains(to) || to.IsEmpty()) return InfoTypes::PlayerUnknown;
  Record& mine = _records[from];
  // Any entry already there (a request either way, a friend, a block) says all there is to say.
  if (mine.Friends.contains(to)) return InfoTypes::FriendRequestSent;
  const auto limit = [this](const Record& r) {
    return static_cast<std::size_t>(IsMember(r) ? _options.FriendsLimitMember
                                                : _options.FriendsLimitStandard);
  };
  if (mine.Friends.size() >= limit(mine)) return InfoTypes::NoMoreSpaceForFriendRequest;
  Record& theirs = _records[to];
  if (auto it = theirs.Friends.find(from);
      it != theirs.Friends.end() && it->second == PlayerFriendState::Blocked) {
    return InfoTypes::PlayerUnknown;
  }
  if (theirs.Friends.size() >= limit(theirs)) return InfoTypes::OtherNoMoreSpaceForFriendRequest;
  SetFriendState(from, to, PlayerFriendState::RequestTo);
  SetFriendState(to, from, PlayerFriendState::RequestFrom);
  Save();
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::AcceptFriend(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from];
  auto it = mine.Friends.find(other);
  if (it == mine.Friends.end() || it->second != PlayerFriendState::RequestFrom)
    return InfoTypes::FriendRequestDoesntExist;
  const auto friends = std::count_if(mine.Friends.begin(), mine.Friends.end(),
                                     [](const auto& e) { return e.second == PlayerFriendState::Accepted; });
  const bool member = IsMember(mine);
  if (friends >= (member ? _options.FriendsLimitMember : _options.FriendsLimitStandard)) {
    return member ? InfoTypes::NoMoreSpaceForFriend : InfoTypes::NoMoreSpaceForFriendNonMember;
  }
  SetFriendState(from, other, PlayerFriendState::Accepted);
  SetFriendState(other, from, PlayerFriendState::Accepted);
  Save();
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::DeclineFriend(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from].Friends;
  auto it = mine.find(other);
  if (it == mine.end() || it->second != PlayerFriendState::RequestFrom)
    return InfoTypes::FriendRequestDoesntExist;
  SetFriendState(from, other, PlayerFriendState::Delete);
  SetFriendState(other, from, PlayerFriendState::Delete);
  Save();
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::CancelFriendRequest(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from].Friends;
  auto it = mine.find(other);
  if (it == mine.end() || it->second != PlayerFriendState::RequestTo)
    return InfoTypes::FriendRequestDoesntExist;
  SetFriendState(from, other, PlayerFriendState::Delete);
  SetFriendState(other, from, PlayerFriendState::Delete);
  Save();
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::DeleteFriend(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from].Friends;
  auto it = mine.find(other);
  if (it == mine.end()) return InfoTypes::FriendRequestDoesntExist;
  const bool wasBlock = it->second == PlayerFriendState::Blocked;
  SetFriendState(from, other, PlayerFriendState::Delete);
  // Lifting a block leaves the other side's list alone; ending a friendship ends it both ways.
  if (!wasBlock && _records[other].Friends.contains(from))
    SetFriendState(other, from, PlayerFriendState::Delete);
  Save();
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::BlockPlayer(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  if (from == other || !_records.contains(other) || other.IsEmpty()) return InfoTypes::PlayerUnknown;
  auto& mine = _records[from].Friends;
  if (auto it = mine.find(other); it != mine.end() && it->second == PlayerFriendState::Blocked) {
    return InfoTypes::PlayerBlocked;
  }
  const auto blocked = std::count_if(mine.begin(), mine.end(),
                                     [](const auto& e) { return e.second == PlayerFriendState::Blocked; });
  if (blocked >= _options.FriendsLimitMember) return InfoTypes::NoMoreSpaceForBlocked;
  SetFriendState(from, other, PlayerFriendState::Blocked);
  if (_records[other].Friends.contains(from)) SetFriendState(other, from, PlayerFriendState::Delete);
  Save();
  return std::nullopt;
}

// ---- parties ------------------------------------------------------------------------------------------

SandboxSocial::PartyRecord* SandboxSocial::FindParty(const Guid& playerGuid) {
  for (auto& [id, party] : _parties) {
    for (const auto& m : party.Members)
      if (m->PlayerGuid == playerGuid) return &party;
  }
  return nullptr;
}

const SandboxSocial::PartyRecord* SandboxSocial::FindParty(const Guid& playerGuid) const {
  return const_cast<SandboxSocial*>(this)->FindParty(playerGuid);
}

std::shared_ptr<PartyMember> SandboxSocial::MemberOf(PartyRecord& party, const Guid& playerGuid) const {
  for (const auto& m : party.Members)
    if (m->PlayerGuid == playerGuid) return m;
  return nullptr;
}

std::shared_ptr<Party> SandboxSocial::Snapshot(const PartyRecord& party) const {
  auto copy = std::make_shared<Party>();
  copy->PartyData = std::make_shared<PartyData>();
  copy->PartyData->PartyGuid = party.PartyGuid;
  for (const auto& m : party.Members) copy->PartyMembers.push_back(std::make_shared<PartyMember>(*m));
  return copy;
}

std::shared_ptr<Party> SandboxSocial::PartyOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  const PartyRecord* party = FindParty(playerGuid);
  return party ? Snapshot(*party) : nullptr;
}

template <class MakeMessage>
void SandboxSocial::SendToParty(const PartyRecord& party, const Guid& except, MakeMessage make) const {
  for (const auto& m : party.Members) {
    if (m->PlayerGuid != except) SendTo(m->PlayerGuid, make());
  }
}

void SandboxSocial::DropExpiredInvites() {
  const DateTime now = Now();
  std::vector<std::pair<Guid, Guid>> lapsed;
  for (auto& [id, party] : _parties) {
    for (const auto& [player, expiry] : party.InviteExpiry)
      if (expiry < now) lapsed.emplace_back(id, player);
  }
  for (const auto& [id, player] : lapsed) {
    auto it = _parties.find(id);
    if (it != _parties.end()) RemoveFromParty(it->second, player);
  }
}

void SandboxSocial::RemoveFromParty(PartyRecord& party, const Guid& playerGuid) {
  auto member = MemberOf(party, playerGuid);
  if (!member) return;
  const Guid partyGuid = party.PartyGuid;
  party.InviteExpiry.erase(playerGuid);
  auto left = [&] {
    auto m = Make<ServerPartyMemberLeftPacket>();
    m->PlayerGuid = playerGuid;
    return m;
  };
  SendTo(playerGuid, left());
  std::size_t full = 0, invited = 0;
  for (const auto& m : party.Members) {
    if (m->PlayerGuid == playerGuid) continue;
    (Full(m) ? full : invited) += 1;
  }
  if (!Full(member) && full == 1 && invited == 0) {
    // The last invitation of a party without partners declined: the party ends with the invitation still
    // in its list, so that its leader reads who declined.
    SendToParty(party, playerGuid, [] { return Make<ServerPartyDisbandPacket>(); });
    _parties.erase(partyGuid);
    return;
  }
  std::erase_if(party.Members, [&](const auto& m) { return m->PlayerGuid == playerGuid; });
  SendToParty(party, Guid(), left);
  if (member->Rank == Rank::Leader) {
    auto next = std::find_if(party.Members.begin(), party.Members.end(), Full);
    if (next != party.Members.end()) {
      (*next)->Rank = Rank::Leader;
      const Guid leader = (*next)->PlayerGuid;
      SendToParty(party, Guid(), [&] {
        auto m = Make<ServerPartyNewLeaderPacket>();
        m->PartyLeaderGuid = leader;
        return m;
      });
    }
  }
  EndPartyIfAlone(partyGuid);
}

void SandboxSocial::EndPartyIfAlone(const Guid& partyGuid) {
  auto it = _parties.find(partyGuid);
  if (it == _parties.end()) return;
  const auto& members = it->second.Members;
  const auto full = std::count_if(members.begin(), members.end(), Full);
  const auto invited = static_cast<std::ptrdiff_t>(members.size()) - full;
  // A leader with invitations out keeps the party for them.
  if (full > 1 || (full == 1 && invited > 0)) return;
  SendToParty(it->second, Guid(), [] { return Make<ServerPartyDisbandPacket>(); });
  _parties.erase(it);
}

std::optional<InfoTypes> SandboxSocial::InviteToParty(const Guid& from, const Guid& target) {
  std::lock_guard lock(_mutex);
  DropExpiredInvites();
  auto inviter = _online.find(from);
  auto invited = _online.find(target);
  if (from == target || inviter == _online.end() || invited == _online.end()) return InfoTypes::PlayerUnknown;
  if (FindParty(target)) return InfoTypes::PartyInvitePlayerAlreadyInParty;
  const std::int32_t a = inviter->second.Card.FactionId, b = invited->second.Card.FactionId;
  if (a != b && !(_options.SameFactionGroup && _options.SameFactionGroup(a, b)))
    return InfoTypes::PartyInviteNotInFaction;
  PartyRecord* party = FindParty(from);
  if (party) {
    auto me = MemberOf(*party, from);
    if (!me || me->Rank != Rank::Leader) return InfoTypes::PartyLeaderOnly;
    if (party->Members.size() >= Party::MaxMembers) return InfoTypes::PartyFull;
  } else {
    const Guid id = Guid::NewGuid();
    party = &_parties[id];
    party->PartyGuid = id;
    auto leader = std::make_shared<PartyMember>();
    leader->PlayerGuid = from;
    leader->PartyGuid = id;
    leader->Rank = Rank::Leader;
    leader->Name = inviter->second.Card.Name;
    leader->Avatar = inviter->second.Card.Avatar;
    leader->ClassType = inviter->second.Card.ClassType;
    party->Members.push_back(leader);
    auto join = Make<ServerPartyJoinPacket>();
    join->PlayerGuid = from;
    join->Party = Snapshot(*party);
    SendTo(from, join);
  }
  const DateTime expiry = Now() + _options.InviteLifetime;
  auto entry = std::make_shared<PartyMember>();
  entry->PlayerGuid = target;
  entry->PartyGuid = party->PartyGuid;
  entry->Rank = Rank::Invited;
  entry->Name = invited->second.Card.Name;
  entry->Avatar = invited->second.Card.Avatar;
  entry->ClassType = invited->second.Card.ClassType;
  entry->InviteExpiryTime = expiry;
  party->Members.push_back(entry);
  party->InviteExpiry[target] = expiry;
  SendToParty(*party, target, [&] {
    auto m = Make<ServerPartyMemberUpdatePacket>();
    m->PartyMember = std::make_shared<PartyMember>(*entry);
    return m;
  });
  auto invite = Make<ServerPartyInvitePacket>();
  invite->PlayerGuid = target;
  invite->InviterGuid = from;
  invite->Party = Snapshot(*party);
  invite->ExpiresAt = expiry;
  SendTo(target, invite);
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::AnswerPartyInvite(const Guid& target, bool accepted) {
  std::lock_guard lock(_mutex);
  DropExpiredInvites();
  PartyRecord* party = FindParty(target);
  auto member = party ? MemberOf(*party, target) : nullptr;
  if (!member || Full(member)) return InfoTypes::PartyNotFound;
  if (!accepted) {
    RemoveFromParty(*party, target);
    return std::nullopt;
  }
  member->Rank = Rank::Member;
  party->InviteExpiry.erase(target);
  auto join = Make<ServerPartyJoinPacket>();
  join->PlayerGuid = target;
  join->Party = Snapshot(*party);
  SendTo(target, join);
  SendToParty(*party, target, [&] {
    auto m = Make<ServerPartyMemberUpdatePacket>();
    m->PartyMember = std::make_shared<PartyMember>(*member);
    return m;
  });
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::LeaveParty(const Guid& playerGuid) {
  std::lock_guard lock(_mutex);
  PartyRecord* party = FindParty(playerGuid);
  if (!party) return InfoTypes::PartyNotFound;
  RemoveFromParty(*party, playerGuid);
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::KickFromParty(const Guid& leader, const Guid& target) {
  std::lock_guard lock(_mutex);
  PartyRecord* party = FindParty(leader);
  if (!party) return InfoTypes::PartyNotFound;
  auto me = MemberOf(*party, leader);
  if (me->Rank != Rank::Leader) return InfoTypes::PartyLeaderOnly;
  if (leader == target) return InfoTypes::PartyKickNotAllowed;
  auto kicked = MemberOf(*party, target);
  if (!kicked) return InfoTypes::PartyPlayerNotInParty;
  auto kick = [&] {
    auto m = Make<ServerPartyMemberKickPacket>();
    m->PlayerGuid = target;
    return m;
  };
  SendTo(target, kick());
  party->InviteExpiry.erase(target);
  std::erase_if(party->Members, [&](const auto& m) { return m->PlayerGuid == target; });
  SendToParty(*party, Guid(), kick);
  EndPartyIfAlone(party->PartyGuid);
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::MakePartyLeader(const Guid& leader, const Guid& target) {
  std::lock_guard lock(_mutex);
  PartyRecord* party = FindParty(leader);
  if (!party) return InfoTypes::PartyNotFound;
  auto me = MemberOf(*party, leader);
  if (me->Rank != Rank::Leader) return InfoTypes::PartyLeaderOnly;
  auto next = MemberOf(*party, target);
  if (!next || !Full(next)) return InfoTypes::PartyPlayerNotInParty;
  if (leader == target) return std::nullopt;
  me->Rank = Rank::Member;
  next->Rank = Rank::Leader;
  SendToParty(*party, Guid(), [&] {
    auto m = Make<ServerPartyNewLeaderPacket>();
    m->PartyLeaderGuid = target;
    return m;
  });
  return std::nullopt;
}

// ---- the file -----------------------------------------------------------------------------------------

void SandboxSocial::Save() const {
  if (_options.File.empty() || _loadFailed) return;
  nlohmann::json players = nlohmann::json::object();
  for (const auto& [guid, record] : _records) {
    nlohmann::json friends = nlohmann::json::object();
    for (const auto& [other, state] : record.Friends) friends[other.ToString()] = static_cast<int>(state);
    nlohmann::json membership{{"type", static_cast<int>(record.Membership.MembershipType)}};
    if (record.Membership.MembershipUntilDate)
      membership["until"] = record.Membership.MembershipUntilDate->Ticks();
    players[guid.ToString()] = {{"name", record.Name},
                                {"faction", record.FactionId},
                                {"membership", membership},
                                {"points", record.Points.EldrithPoints},
                                {"guildFund", record.Points.GuildFund},
                                {"friends", friends}};
  }
  nlohmann::json guilds = nlohmann::json::array();
  for (const auto& [guid, guild] : _guilds) {
    const GuildData& data = *guild.Data;
    nlohmann::json stored{
        {"guild", guid.ToString()}, {"allowRequests", data.AllowRequests}, {"level", data.Level},
        {"fund", data.GuildFund},   {"points", data.TotalEldrithPoints},   {"faction", data.FactionId}};
    PutOptionalText(stored, "name", data.Name);
    PutOptionalText(stored, "prefix", data.Prefix);
    PutOptionalText(stored, "description", data.Description);
    if (data.StarSkill) stored["starSkill"] = static_cast<int>(*data.StarSkill);
    if (!guild.Skills.empty()) {
      nlohmann::json skills = nlohmann::json::array();
      for (const auto& [skill, xp] : guild.Skills) skills.push_back({{"skill", static_cast<int>(skill)}, {"xp", xp}});
      stored["skills"] = std::move(skills);
    }
    nlohmann::json members = nlohmann::json::array();
    for (const auto& entry : guild.Members) members.push_back(StoredGuildMember(*entry));
    stored["members"] = std::move(members);
    guilds.push_back(std::move(stored));
  }
  nlohmann::json lent = nlohmann::json::object();
  for (const auto& [guid, stacks] : _lentStacks) {
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto& [itemId, slotId] : stacks) pairs.push_back({itemId, slotId});
    if (!pairs.empty()) lent[guid.ToString()] = std::move(pairs);
  }
  const nlohmann::json file{{"players", players},
                            {"guilds", guilds},
                            {"collections", StoredIds(_collections)},
                            {"skins", StoredIds(_skins)},
                            {"lent", lent}};
  // Written beside the file and renamed over it: a crash leaves the old records or the new, never half.
  const std::filesystem::path temporary = _options.File.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << file.dump(1);
    if (!out) {
      _log("Could not write " + temporary.string());
      return;
    }
  }
  // On the disk before it takes the old file's place, and the new name on the disk after.
  if (!SandboxCrypto::SyncToDisk(temporary)) {
    _log("Could not write " + temporary.string() + " to the disk");
    return;
  }
  std::error_code error;
  std::filesystem::rename(temporary, _options.File, error);
  if (error) {
    _log("Could not replace " + _options.File.string() + ": " + error.message());
    return;
  }
  SandboxCrypto::SyncToDisk(_options.File.has_parent_path() ? _options.File.parent_path()
                                                            : std::filesystem::path("."));
}

void SandboxSocial::Load() {
  if (_options.File.empty() || !std::filesystem::exists(_options.File)) return;
  try {
    std::ifstream in(_options.File, std::ios::binary);
    const nlohmann::json file = nlohmann::json::parse(in);
    std::map<Guid, Record> records;
    for (const auto& [key, value] : file.at("players").items()) {
      Record record;
      record.Name = value.at("name").get<std::string>();
      record.FactionId = WholeNumber<std::int32_t>(value.at("faction"));
      const auto& membership = value.at("membership");
      const auto type = WholeNumber<std::int32_t>(membership.at("type"));
      if (type < 0 || type > static_cast<int>(MembershipType::SubscriptionGold))
        throw std::runtime_error("bad membership type");
      record.Membership.MembershipType = static_cast<MembershipType>(type);
      if (membership.contains("until")) {
        record.Membership.MembershipUntilDate =
            DateTime(WholeNumber<std::int64_t>(membership.at("until")), DateTimeKind::Utc);
      }
      record.Points.EldrithPoints = WholeNumber<std::int64_t>(value.at("points"));
      record.Points.GuildFund = WholeNumber<std::int64_t>(value.at("guildFund"));
      for (const auto& [other, state] : value.at("friends").items()) {
        const auto s = WholeNumber<std::int32_t>(state);
        if (s < 0 || s > static_cast<int>(PlayerFriendState::Blocked))
          throw std::runtime_error("bad friend state");
        record.Friends[Guid::Parse(other)] = static_cast<PlayerFriendState>(s);
      }
      records[Guid::Parse(key)] = std::move(record);
    }
    std::map<Guid, GuildRecord> guilds;
    if (auto stored = file.find("guilds"); stored != file.end()) {
      for (const auto& value : *stored) {
        GuildRecord guild;
        guild.Data = std::make_shared<GuildData>();
        GuildData& data = *guild.Data;
        data.GuildGuid = Guid::Parse(value.at("guild").get<std::string>());
        data.Name = OptionalText(value, "name");
        data.Prefix = OptionalText(value, "prefix");
        data.Description = OptionalText(value, "description");
        data.AllowRequests = value.at("allowRequests").get<bool>();
        data.Level = WholeNumber<std::int32_t>(value.at("level"));
        data.GuildFund = WholeNumber<std::int64_t>(value.at("fund"));
        data.TotalEldrithPoints = WholeNumber<std::int64_t>(value.at("points"));
        data.FactionId = WholeNumber<std::int32_t>(value.at("faction"));
        if (value.contains("starSkill"))
          data.StarSkill = StoredEnum<GuildSkillType>(value.at("starSkill"), "guild skill");
        if (auto skills = value.find("skills"); skills != value.end()) {
          for (const auto& skill : *skills)
            guild.Skills[StoredEnum<GuildSkillType>(skill.at("skill"), "guild skill")] =
                WholeNumber<std::int64_t>(skill.at("xp"));
        }
        for (const auto& member : value.at("members"))
          guild.Members.push_back(ReadGuildMember(member, data.GuildGuid));
        if (!guilds.emplace(data.GuildGuid, std::move(guild)).second)
          throw std::runtime_error("a guild stored twice");
      }
    }
    auto collections = ReadStoredIds(file, "collections");
    auto skins = ReadStoredIds(file, "skins");
    std::map<Guid, std::map<std::int32_t, std::int16_t>> lent;
    if (auto stored = file.find("lent"); stored != file.end()) {
      for (const auto& [guid, pairs] : stored->items()) {
        auto& into = lent[Guid::Parse(guid)];
        for (const auto& pair : pairs)
          into[WholeNumber<std::int32_t>(pair.at(0))] = WholeNumber<std::int16_t>(pair.at(1));
      }
    }
    _records = std::move(records);
    _guilds = std::move(guilds);
    _collections = std::move(collections);
    _skins = std::move(skins);
    _lentStacks = std::move(lent);
  } catch (const std::exception& e) {
    // Kept as it is for whoever can mend it; the hub runs without its records and writes nothing over them.
    _loadFailed = true;
    _log("The social records in " + _options.File.string() + " cannot be read (" + e.what() +
         "); left as they are");
  }
}

}  // namespace varnhold
