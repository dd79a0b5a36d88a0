/*
 * Keeps the players' social state in memory: friends, memberships, points and parties, with the
 * loading and storing of the guild, collection, skin and lent records. Calls that read or change
 * this state take the mutex, change the maps, pass the keys of changed records to Store and push
 * packets through SendTo to those who are online; the private helpers expect the mutex to be held
 * already. Open fills the maps once at construction. Parties live in memory only and have no table
 * in the store.
 */
#include "sandbox/sandbox_social.h"

#include <algorithm>
#include <nlohmann/json.hpp>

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

// Relies on Invited being the lowest rank in play: members and leaders are full, while an invited
// player is in the list without having joined.
bool Full(const std::shared_ptr<PartyMember>& m) { return m->Rank > Rank::Invited; }

}  // namespace

SandboxSocial::SandboxSocial(Options options, std::function<void(const std::string&)> log)
    : _options(std::move(options)), _log(std::move(log)) {
  // Has to come before Open, which logs without asking whether there is a log.
  if (!_log) _log = [](const std::string&) {};
  Open();
}

// The body runs before any member is destroyed, so the store is closed while the rest of the
// object still stands.
SandboxSocial::~SandboxSocial() { _store.reset(); }

// False also when there is no store, which is the case without a database path or after a failed
// load.
bool SandboxSocial::Flush() { return _store && _store->Flush(); }

void SandboxSocial::SetWriteStepHook(std::function<void(const char*)> hook) {
  if (_store) _store->SetWriteStepHook(std::move(hook));
}

// Both ids have to be in the same entry. With groups of 1, 2 and of 3, 4, the pair 1 and 2 holds
// and the pair 2 and 3 does not. Entries of another instance type are passed over.
bool SandboxSocial::InOneFactionGroup(const std::vector<FactionInformation>& factions, std::int32_t a,
                                      std::int32_t b) {
  return std::any_of(factions.begin(), factions.end(), [&](const FactionInformation& f) {
    const auto& ids = f.GroupedFactionIds;
    return f.InstanceType == ChannelInstanceType::FactionGroup &&
           std::find(ids.begin(), ids.end(), a) != ids.end() &&
           std::find(ids.begin(), ids.end(), b) != ids.end();
  });
}

// Invitations, memberships and logins are all measured by this one clock, so a world clock set in
// the options moves them together.
DateTime SandboxSocial::Now() const {
  return _options.WorldClock ? _options.WorldClock->UtcNow() : _systemClock.UtcNow();
}

// Worked out anew on each call, so a membership that runs out changes the limits without anything
// having to be updated.
bool SandboxSocial::IsMember(const Record& record) const {
  return record.Membership.IsActiveAt(Now());
}

// A message for a player who is offline is dropped. The deliver function runs while the caller
// holds the mutex, so it holds up the whole hub for as long as it takes.
void SandboxSocial::SendTo(const Guid& playerGuid, std::shared_ptr<ServerPacket> message) const {
  auto it = _online.find(playerGuid);
  if (it != _online.end() && it->second.Send) it->second.Send(std::move(message));
}

// ---- presence ---------------------------------------------------------------------------------------------

SandboxSocial::SpawnRecords SandboxSocial::Online(const PlayerCard& card, Deliver deliver,
                                                  const void* owner) {
  // Registers the connection and gathers all that the player needs at spawn under one lock, so no
  // change by another player can slip in between the parts. The order inside matters, as several
  // steps read what an earlier one has set.
  std::lock_guard lock(_mutex);
  Record& record = _records[card.PlayerGuid];
  // Compared before the new values are written, so a login with the same name and faction costs no
  // write to the store.
  const bool renamed = record.Name != card.Name || record.FactionId != card.FactionId;
  record.Name = card.Name;
  record.FactionId = card.FactionId;
  // Replaces an older connection of the same player. The owner kept here is what lets Offline
  // recognise the older one later.
  _online[card.PlayerGuid] = {card, std::move(deliver), owner};
  if (renamed) Store({{SocialStore::Table::Players, card.PlayerGuid}});
  SpawnRecords records;
  // Read before it is overwritten below; the player would otherwise be told the time of this login
  // as the last one. A first login leaves the field unset.
  if (auto last = _lastLogin.find(card.PlayerGuid); last != _lastLogin.end()) records.LastLogin = last->second;
  _lastLogin[card.PlayerGuid] = Now();
  records.Membership = std::make_shared<PlayerMembershipData>(record.Membership);
  records.Points = std::make_shared<PlayerEldrithPointsData>(record.Points);
  for (const auto& [other, state] : record.Friends)
    records.Friends.push_back(FriendEntry(card.PlayerGuid, other));
  // The player is in _online by now, so the entries sent to friends read Online and carry the
  // channel.
  TellFriendsOnlineState(card.PlayerGuid);
  records.Guild = GuildOf(card.PlayerGuid);
  // Requests and invitations are gathered only for a player without a guild.
  if (!records.Guild) records.GuildRequestsAndInvites = OwnGuildEntries(card.PlayerGuid);
  if (auto listings = _listings.find(card.PlayerGuid); listings != _listings.end()) {
    // One listing that is no longer in the Listed state is enough for the notice.
    records.HasMarketplaceUpdate =
        std::any_of(listings->second.begin(), listings->second.end(),
                    [](const auto& l) { return l.State != MarketplaceItemState::Listed; });
  }
  if (PartyRecord* party = FindParty(card.PlayerGuid)) {
    // Cleared before the snapshot is made, or the player would see itself as disconnected in its
    // own party.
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
  // Takes the player out of _online and then settles its party: an invited player is removed, a
  // full member keeps the place and is marked as disconnected until Online clears the mark.
  std::lock_guard lock(_mutex);
  auto it = _online.find(playerGuid);
  // When a player reconnects before the old connection is closed, Online has already put the new
  // owner here. The late call for the old connection then finds another owner and is ignored, so
  // the live one stays.
  if (it == _online.end() || it->second.Owner != owner) return;
  // Erased first, as the friends' entries built next read the status from _online.
  _online.erase(it);
  TellFriendsOnlineState(playerGuid);
  PartyRecord* party = FindParty(playerGuid);
  if (!party) return;
  auto member = MemberOf(*party, playerGuid);
  if (member && !Full(member)) {
    // An invitation is not kept for a player who left the game.
    RemoveFromParty(*party, playerGuid);
    // The removal may have ended the party and destroyed its record, so nothing below may touch
    // it.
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
  // A player without a record gets one here. The new state is put in the map and handed to the
  // store before the client hears of it.
  std::lock_guard lock(_mutex);
  _records[playerGuid].Membership = data;
  Store({{SocialStore::Table::Players, playerGuid}});
  auto message = Make<ServerMembershipUpdatePacket>();
  message->PlayerMembershipData = std::make_shared<PlayerMembershipData>(data);
  SendTo(playerGuid, message);
}

void SandboxSocial::SetPoints(const Guid& playerGuid, const PlayerEldrithPointsData& data) {
  std::lock_guard lock(_mutex);
  // Works as SetMembership does: it replaces the whole value, stores the player's row and sends a
  // copy if the player is online.
  _records[playerGuid].Points = data;
  Store({{SocialStore::Table::Players, playerGuid}});
  auto message = Make<ServerUpdatePlayerEldrithPointsPacket>();
  message->PlayerEldrithPointsData = std::make_shared<PlayerEldrithPointsData>(data);
  SendTo(playerGuid, message);
}

std::shared_ptr<PlayerMembershipData> SandboxSocial::MembershipOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  auto it = _records.find(playerGuid);
  // Answers a copy and never null; a player without a record gets a default membership.
  return std::make_shared<PlayerMembershipData>(it == _records.end() ? PlayerMembershipData{}
                                                                     : it->second.Membership);
}

// ---- friends ------------------------------------------------------------------------------------------

std::shared_ptr<PlayerFriend> SandboxSocial::FriendEntry(const Guid& owner, const Guid& other) const {
  // Shows the other player as the owner's list has it: the state comes from the owner's record,
  // the name from the other's record and the status from _online. An offline friend therefore
  // still has a name. If the owner doesn't list the other, the state keeps its default.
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
    // A copy, so the entry does not change when the player's card does.
    entry->ChannelIdentifier = std::make_shared<ChannelIdentifier>(*online->second.Card.Channel);
  }
  return entry;
}

// Changes one side of a relation and tells that side's owner. Callers make the matching call for
// the other side and then store both players, as nothing is written from here. _listedBy is the
// reverse of the friends lists and must change with them, or TellFriendsOnlineState would miss
// people or look up those who have left.
void SandboxSocial::SetFriendState(const Guid& owner, const Guid& other, PlayerFriendState state) {
  auto& friends = _records[owner].Friends;
  auto entry = FriendEntry(owner, other);
  if (state == PlayerFriendState::Delete) {
    friends.erase(other);
    if (auto listed = _listedBy.find(other); listed != _listedBy.end()) {
      listed->second.erase(owner);
      // A player nobody lists any more leaves the index altogether, so it doesn't gather empty
      // sets.
      if (listed->second.empty()) _listedBy.erase(listed);
    }
  } else {
    friends[other] = state;
    _listedBy[other].insert(owner);
  }
  // Set by hand, since the entry was built from the list as it was before the change. For a
  // deletion the client is sent the Delete state, which no list holds.
  entry->FriendState = state;
  auto message = Make<ServerUpdatePlayerFriend>();
  message->PlayerFriend = entry;
  SendTo(owner, message);
}

// Goes through the reverse index instead of all records, so the work grows with the number of
// people who list this player. It reads the current status, so it has to be called after _online
// was changed.
void SandboxSocial::TellFriendsOnlineState(const Guid& playerGuid) {
  // Everyone who lists the player (blocked entries excepted) sees its entry change.
  auto listed = _listedBy.find(playerGuid);
  if (listed == _listedBy.end()) return;
  for (const Guid& owner : listed->second) {
    auto record = _records.find(owner);
    // Offline owners are skipped before an entry is built for them.
    if (record == _records.end() || !_online.contains(owner)) continue;
    auto it = record->second.Friends.find(playerGuid);
    if (it == record->second.Friends.end() || it->second == PlayerFriendState::Blocked) continue;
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

// Refuses step by step and changes nothing until all checks have passed; then both lists get their
// half of the request, RequestTo for the sender and RequestFrom for the receiver. AcceptFriend,
// DeclineFriend and CancelFriendRequest tell the two sides apart by these states.
std::optional<InfoTypes> SandboxSocial::RequestFriend(const Guid& from, const Guid& to) {
  std::lock_guard lock(_mutex);
  if (from == to || !_records.contains(to) || to.IsEmpty()) return InfoTypes::PlayerUnknown;
  Record& mine = _records[from];
  // Any entry already there (a request either way, a friend, a block) says all there is to say.
  if (mine.Friends.contains(to)) return InfoTypes::FriendRequestSent;
  // Compared with the whole list, so open requests and blocks take up room as well as friends.
  // Each side is held to the limit of its own membership.
  const auto limit = [this](const Record& r) {
    return static_cast<std::size_t>(IsMember(r) ? _options.FriendsLimitMember
                                                : _options.FriendsLimitStandard);
  };
  if (mine.Friends.size() >= limit(mine)) return InfoTypes::NoMoreSpaceForFriendRequest;
  Record& theirs = _records[to];
  if (auto it = theirs.Friends.find(from);
      it != theirs.Friends.end() && it->second == PlayerFriendState::Blocked) {
    // The same answer as for a player who doesn't exist, so the sender can't tell from it that it
    // was blocked.
    return InfoTypes::PlayerUnknown;
  }
  if (theirs.Friends.size() >= limit(theirs)) return InfoTypes::OtherNoMoreSpaceForFriendRequest;
  SetFriendState(from, to, PlayerFriendState::RequestTo);
  SetFriendState(to, from, PlayerFriendState::RequestFrom);
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Players, to}});
  return std::nullopt;
}

// Only the side that received the request can accept it; for the sender the state is RequestTo and
// the call is refused.
std::optional<InfoTypes> SandboxSocial::AcceptFriend(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from];
  auto it = mine.Friends.find(other);
  if (it == mine.Friends.end() || it->second != PlayerFriendState::RequestFrom)
    return InfoTypes::FriendRequestDoesntExist;
  // Counts accepted friends only, not the requests that still wait. With a limit of 2 and two
  // friends accepted, a third request is refused and stays open, to be accepted once there is
  // room. Only the accepting side is counted.
  const auto friends = std::count_if(mine.Friends.begin(), mine.Friends.end(),
                                     [](const auto& e) { return e.second == PlayerFriendState::Accepted; });
  const bool member = IsMember(mine);
  if (friends >= (member ? _options.FriendsLimitMember : _options.FriendsLimitStandard)) {
    return member ? InfoTypes::NoMoreSpaceForFriend : InfoTypes::NoMoreSpaceForFriendNonMember;
  }
  SetFriendState(from, other, PlayerFriendState::Accepted);
  SetFriendState(other, from, PlayerFriendState::Accepted);
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Players, other}});
  return std::nullopt;
}

// The receiver's way out of a request. Both halves are deleted, so either player may ask again
// later.
std::optional<InfoTypes> SandboxSocial::DeclineFriend(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from].Friends;
  auto it = mine.find(other);
  if (it == mine.end() || it->second != PlayerFriendState::RequestFrom)
    return InfoTypes::FriendRequestDoesntExist;
  SetFriendState(from, other, PlayerFriendState::Delete);
  SetFriendState(other, from, PlayerFriendState::Delete);
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Players, other}});
  return std::nullopt;
}

// The mirror of DeclineFriend for the sender: it needs RequestTo, so it can't be used to end a
// friendship or to turn down a request from the other side.
std::optional<InfoTypes> SandboxSocial::CancelFriendRequest(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from].Friends;
  auto it = mine.find(other);
  if (it == mine.end() || it->second != PlayerFriendState::RequestTo)
    return InfoTypes::FriendRequestDoesntExist;
  SetFriendState(from, other, PlayerFriendState::Delete);
  SetFriendState(other, from, PlayerFriendState::Delete);
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Players, other}});
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::DeleteFriend(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  auto& mine = _records[from].Friends;
  auto it = mine.find(other);
  if (it == mine.end()) return InfoTypes::FriendRequestDoesntExist;
  // Read now, because the deletion below erases the entry that the iterator points to.
  const bool wasBlock = it->second == PlayerFriendState::Blocked;
  SetFriendState(from, other, PlayerFriendState::Delete);
  // Lifting a block leaves the other side's list alone; ending a friendship ends it both ways.
  if (!wasBlock && _records[other].Friends.contains(from))
    SetFriendState(other, from, PlayerFriendState::Delete);
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Players, other}});
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::BlockPlayer(const Guid& from, const Guid& other) {
  std::lock_guard lock(_mutex);
  if (from == other || !_records.contains(other) || other.IsEmpty()) return InfoTypes::PlayerUnknown;
  auto& mine = _records[from].Friends;
  // Any other state, such as a friendship or an open request, is overwritten by the block further
  // down.
  if (auto it = mine.find(other); it != mine.end() && it->second == PlayerFriendState::Blocked) {
    return InfoTypes::PlayerBlocked;
  }
  const auto blocked = std::count_if(mine.begin(), mine.end(),
                                     [](const auto& e) { return e.second == PlayerFriendState::Blocked; });
  // Blocks are counted by themselves, and the member limit holds for all players, with or without
  // a membership.
  if (blocked >= _options.FriendsLimitMember) return InfoTypes::NoMoreSpaceForBlocked;
  SetFriendState(from, other, PlayerFriendState::Blocked);
  if (_records[other].Friends.contains(from)) SetFriendState(other, from, PlayerFriendState::Delete);
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Players, other}});
  return std::nullopt;
}

// ---- parties ------------------------------------------------------------------------------------------

SandboxSocial::PartyRecord* SandboxSocial::FindParty(const Guid& playerGuid) {
  // Invited players are found too, as they are in the member list. A player is in one party at
  // most, because InviteToParty refuses a target that this finds. The pointer is good until that
  // party is erased.
  for (auto& [id, party] : _parties) {
    for (const auto& m : party.Members)
      if (m->PlayerGuid == playerGuid) return &party;
  }
  return nullptr;
}

const SandboxSocial::PartyRecord* SandboxSocial::FindParty(const Guid& playerGuid) const {
  return const_cast<SandboxSocial*>(this)->FindParty(playerGuid);
}

// Hands out the party's own entry and not a copy, so writing to its rank or its disconnected mark
// changes the party.
std::shared_ptr<PartyMember> SandboxSocial::MemberOf(PartyRecord& party, const Guid& playerGuid) const {
  for (const auto& m : party.Members)
    if (m->PlayerGuid == playerGuid) return m;
  return nullptr;
}

// Copies each member, so a packet that still waits to be sent keeps the ranks it was made with
// when the party changes afterwards.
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

// Calls make once for each receiver, so no two connections share a packet. An empty Guid as the
// exception leaves nobody out.
template <class MakeMessage>
void SandboxSocial::SendToParty(const PartyRecord& party, const Guid& except, MakeMessage make) const {
  for (const auto& m : party.Members) {
    if (m->PlayerGuid != except) SendTo(m->PlayerGuid, make());
  }
}

// No timer ends an invitation here: it lapses when the next invitation or answer comes in. One
// whose expiry is exactly now still stands.
void SandboxSocial::DropExpiredInvites() {
  const DateTime now = Now();
  std::vector<std::pair<Guid, Guid>> lapsed;
  for (auto& [id, party] : _parties) {
    for (const auto& [player, expiry] : party.InviteExpiry)
      if (expiry < now) lapsed.emplace_back(id, player);
  }
  // Done in a second pass because removing a player changes the expiry map and may erase the
  // party, both of which the loop above walks over. The party is looked up anew each time, as an
  // earlier removal may have ended it.
  for (const auto& [id, player] : lapsed) {
    auto it = _parties.find(id);
    if (it != _parties.end()) RemoveFromParty(it->second, player);
  }
}

// The common way out for a player who leaves, declines, lapses or goes offline while invited. It
// tells the player and the party, passes on the lead and ends a party that is left alone. The
// party reference may be dead when this returns.
void SandboxSocial::RemoveFromParty(PartyRecord& party, const Guid& playerGuid) {
  auto member = MemberOf(party, playerGuid);
  if (!member) return;
  // A copy, since the id is still needed to erase the party that holds it.
  const Guid partyGuid = party.PartyGuid;
  party.InviteExpiry.erase(playerGuid);
  auto left = [&] {
    auto m = Make<ServerPartyMemberLeftPacket>();
    m->PlayerGuid = playerGuid;
    return m;
  };
  SendTo(playerGuid, left());
  // Counts those who remain without the leaving player.
  std::size_t full = 0, invited = 0;
  for (const auto& m : party.Members) {
    if (m->PlayerGuid == playerGuid) continue;
    (Full(m) ? full : invited) += 1;
  }
  // With a leader and one invited player, a decline leaves full at 1 and invited at 0, and the
  // party ends here. With a second invitation still out, invited is 1 and the normal removal below
  // runs.
  if (!Full(member) && full == 1 && invited == 0) {
    // The last invitation of a party without partners declined: the party ends with the invitation still
    // in its list, so that its leader reads who declined.
    SendToParty(party, playerGuid, [] { return Make<ServerPartyDisbandPacket>(); });
    _parties.erase(partyGuid);
    return;
  }
  // The member variable shares ownership of the entry, so its rank can still be read after this.
  std::erase_if(party.Members, [&](const auto& m) { return m->PlayerGuid == playerGuid; });
  SendToParty(party, Guid(), left);
  if (member->Rank == Rank::Leader) {
    // The lead goes to the first full member in list order; invited players are passed over. If
    // there is none, no leader is named and the check at the end closes the party.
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
  // Has to come last, as it may destroy the party.
  EndPartyIfAlone(partyGuid);
}

// A party lives on with two full members, or with one and an open invitation. With one full member
// and no invitation it ends, and so does one where only invitations are left.
void SandboxSocial::EndPartyIfAlone(const Guid& partyGuid) {
  auto it = _parties.find(partyGuid);
  if (it == _parties.end()) return;
  const auto& members = it->second.Members;
  const auto full = std::count_if(members.begin(), members.end(), Full);
  const auto invited = static_cast<std::ptrdiff_t>(members.size()) - full;
  // A leader with invitations out keeps the party for them.
  if (full > 1 || (full == 1 && invited > 0)) return;
  // Sent before the erase, as the member list is needed to reach them.
  SendToParty(it->second, Guid(), [] { return Make<ServerPartyDisbandPacket>(); });
  _parties.erase(it);
}

std::optional<InfoTypes> SandboxSocial::InviteToParty(const Guid& from, const Guid& target) {
  std::lock_guard lock(_mutex);
  // Lapsed invitations go first, since they would make the target look taken and fill places in
  // the inviter's party. This may end parties, so none is looked up before it.
  DropExpiredInvites();
  auto inviter = _online.find(from);
  auto invited = _online.find(target);
  if (from == target || inviter == _online.end() || invited == _online.end()) return InfoTypes::PlayerUnknown;
  if (FindParty(target)) return InfoTypes::PartyInvitePlayerAlreadyInParty;
  const std::int32_t a = inviter->second.Card.FactionId, b = invited->second.Card.FactionId;
  // The same faction is always enough. Different ones need the option's function to agree, and
  // without that function they are refused.
  if (a != b && !(_options.SameFactionGroup && _options.SameFactionGroup(a, b)))
    return InfoTypes::PartyInviteNotInFaction;
  PartyRecord* party = FindParty(from);
  if (party) {
    auto me = MemberOf(*party, from);
    if (!me || me->Rank != Rank::Leader) return InfoTypes::PartyLeaderOnly;
    // Open invitations count towards the size, so all who are invited can accept without the party
    // growing too large.
    if (party->Members.size() >= Party::MaxMembers) return InfoTypes::PartyFull;
  } else {
    // Created only after the checks on the target have passed, so a refused invitation leaves no
    // party of one behind.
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
    // Taken before the invited player is added: the leader first gets a party of one and then
    // learns of the invitation from the member update below.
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
  // The time is kept twice: the member entry carries it to the clients, and DropExpiredInvites
  // goes by this map.
  party->InviteExpiry[target] = expiry;
  SendToParty(*party, target, [&] {
    auto m = Make<ServerPartyMemberUpdatePacket>();
    m->PartyMember = std::make_shared<PartyMember>(*entry);
    return m;
  });
  auto invite = Make<ServerPartyInvitePacket>();
  invite->PlayerGuid = target;
  invite->InviterGuid = from;
  // Taken after the entry was added, so the invited player finds itself in the list.
  invite->Party = Snapshot(*party);
  invite->ExpiresAt = expiry;
  SendTo(target, invite);
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::AnswerPartyInvite(const Guid& target, bool accepted) {
  std::lock_guard lock(_mutex);
  // An answer that comes too late finds its invitation gone and gets PartyNotFound.
  DropExpiredInvites();
  PartyRecord* party = FindParty(target);
  auto member = party ? MemberOf(*party, target) : nullptr;
  // A full member has no invitation to answer and gets the same refusal as a player without a
  // party.
  if (!member || Full(member)) return InfoTypes::PartyNotFound;
  if (!accepted) {
    RemoveFromParty(*party, target);
    return std::nullopt;
  }
  // Rank first, then the expiry, then the packets, so the snapshot shows the new member as joined.
  member->Rank = Rank::Member;
  // Must not be left out: DropExpiredInvites goes by this map alone and would later throw out a
  // player who has joined.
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

// An invited player may call this too; it then has the same effect as a decline.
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
  // Can't be null, as the party was found through this very member.
  auto me = MemberOf(*party, leader);
  if (me->Rank != Rank::Leader) return InfoTypes::PartyLeaderOnly;
  // A leader goes through LeaveParty instead, which passes the lead on.
  if (leader == target) return InfoTypes::PartyKickNotAllowed;
  // Invited players can be kicked as well, which is how an invitation is taken back.
  auto kicked = MemberOf(*party, target);
  if (!kicked) return InfoTypes::PartyPlayerNotInParty;
  auto kick = [&] {
    auto m = Make<ServerPartyMemberKickPacket>();
    m->PlayerGuid = target;
    return m;
  };
  // The target is told directly and the others after the removal, with a kick packet in place of
  // the one for leaving. That is why this does its own removal and doesn't use RemoveFromParty.
  SendTo(target, kick());
  party->InviteExpiry.erase(target);
  std::erase_if(party->Members, [&](const auto& m) { return m->PlayerGuid == target; });
  SendToParty(*party, Guid(), kick);
  // Kicking the last partner or the last open invitation ends the party.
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
  // An invited player can't lead before it has accepted.
  if (!next || !Full(next)) return InfoTypes::PartyPlayerNotInParty;
  if (leader == target) return std::nullopt;
  // Both ranks change before anyone is told, so a party has one leader at any time the mutex is
  // free.
  me->Rank = Rank::Member;
  next->Rank = Rank::Leader;
  SendToParty(*party, Guid(), [&] {
    auto m = Make<ServerPartyNewLeaderPacket>();
    m->PartyLeaderGuid = target;
    return m;
  });
  return std::nullopt;
}

// ---- the store ----------------------------------------------------------------------------------------

void SandboxSocial::Open() {
  // Without a database path the hub works from memory alone, and Store then only keeps the guild
  // index up to date.
  if (_options.Database.empty()) return;
  std::unique_ptr<SocialStore> store;
  try {
    store = std::make_unique<SocialStore>(_options.Database, _options.ImportFile,
                                          &SandboxSocial::ReadImportFile, _log);
  } catch (const std::exception& e) {
    // Kept as it is for whoever can mend it; the hub runs without its records and stores nothing.
    _log(e.what());
    return;
  }
  if (auto imported = store->Imported()) {
    _log("Moved " + std::to_string(*imported) + " social records from " + _options.ImportFile.string() +
         " into " + _options.Database.string() + "; the file is renamed " +
         _options.ImportFile.filename().string() + SocialStore::kImportedSuffix + " and no longer read");
  }
  try {
    for (const SocialStore::Row& row : store->TakeLoadedRows()) TakeRow(row);
  } catch (const std::exception& e) {
    // Rows read before the damaged one are thrown away, so the hub doesn't go on with half of its
    // records. As _store stays null, nothing of the new state is written over the database.
    _records.clear();
    _listedBy.clear();
    _guilds.clear();
    _guildsOf.clear();
    _guildPlayers.clear();
    _collections.clear();
    _skins.clear();
    _lentStacks.clear();
    _log("The social records in " + _options.Database.string() + " cannot be read (" + e.what() +
         "); left as they are");
    return;
  }
  // Set only after each row was taken, so a hub that has a store also has all of its records.
  _store = std::move(store);
}

void SandboxSocial::TakeRow(const SocialStore::Row& row) {
  using Table = SocialStore::Table;
  // Any failure inside is thrown again with the record's key added, and Open then gives up the
  // whole load.
  try {
    const Guid key = Guid::Parse(row.Key);
    const nlohmann::json document = nlohmann::json::parse(row.Document.value_or(""));
    switch (row.In) {
      case Table::Players: {
        Record& record = _records[key] = ReadPlayer(document);
        // The index is not stored, so it is built again from each player's list.
        for (const auto& [other, state] : record.Friends) _listedBy[other].insert(key);
        break;
      }
      case Table::Guilds: {
        GuildRecord guild = ReadGuild(document);
        // The document carries its own id. If it differed from the key, the guild would be filed
        // under an id that its own data does not agree with.
        if (guild.Data->GuildGuid != key)
          throw std::runtime_error("it names the guild " + guild.Data->GuildGuid.ToString());
        _guilds[key] = std::move(guild);
        // Comes after the guild is in the map, as that is where the index reads it from.
        IndexGuild(key);
        break;
      }
      case Table::Collections:
        _collections[key] = ReadIds(document);
        break;
      case Table::Skins:
        _skins[key] = ReadIds(document);
        break;
      case Table::Lent:
        _lentStacks[key] = ReadLent(document);
        break;
    }
  } catch (const std::exception& e) {
    throw std::runtime_error("the record " + row.Key + " is damaged: " + e.what());
  }
}

// Builds the row from the maps as they are now. A record that is gone, or a set of ids or lent
// stacks that is empty, gives a row with a key and no document.
SocialStore::Row SandboxSocial::RowOf(const RecordKey& record) const {
  using Table = SocialStore::Table;
  const auto& [table, guid] = record;
  SocialStore::Row row{table, guid.ToString(), std::nullopt};
  switch (table) {
    case Table::Players:
      if (auto it = _records.find(guid); it != _records.end())
        row.Document = PlayerDocument(it->second).dump();
      break;
    case Table::Guilds:
      if (auto it = _guilds.find(guid); it != _guilds.end()) row.Document = GuildDocument(it->second).dump();
      break;
    case Table::Collections:
    case Table::Skins: {
      const auto& ids = table == Table::Collections ? _collections : _skins;
      if (auto it = ids.find(guid); it != ids.end() && !it->second.empty())
        row.Document = IdsDocument(it->second).dump();
      break;
    }
    case Table::Lent:
      if (auto it = _lentStacks.find(guid); it != _lentStacks.end() && !it->second.empty())
        row.Document = LentDocument(it->second).dump();
      break;
  }
  return row;
}

// Keeps two maps in step, from guild to players and from player to guilds. The old entries are
// taken out by what the index remembers, as the guild's own list has already changed. If a guild
// had A and B and now has B and C, A loses the guild, B loses and regains it, and C gains it.
void SandboxSocial::IndexGuild(const Guid& guildGuid) {
  if (auto indexed = _guildPlayers.find(guildGuid); indexed != _guildPlayers.end()) {
    for (const Guid& player : indexed->second) {
      auto guilds = _guildsOf.find(player);
      if (guilds == _guildsOf.end()) continue;
      guilds->second.erase(guildGuid);
      if (guilds->second.empty()) _guildsOf.erase(guilds);
    }
    _guildPlayers.erase(indexed);
  }
  auto guild = _guilds.find(guildGuid);
  // A guild that was deleted ends here, with its old entries gone from both maps.
  if (guild == _guilds.end()) return;
  auto& players = _guildPlayers[guildGuid];
  for (const auto& entry : guild->second.Members) {
    players.insert(entry->PlayerGuid);
    _guildsOf[entry->PlayerGuid].insert(guildGuid);
  }
}

// Call this after the maps were changed, with the key of each record that was touched; the rows
// are read from the maps at this point.
void SandboxSocial::Store(const std::vector<RecordKey>& records) {
  // Every change of a guild's entries comes through here, stored or not.
  for (const auto& [table, guid] : records)
    if (table == SocialStore::Table::Guilds) IndexGuild(guid);
  if (!_store) return;
  std::vector<SocialStore::Row> change;
  change.reserve(records.size());
  for (const RecordKey& record : records) change.push_back(RowOf(record));
  // All rows of one change go in a single write, so both sides of a friendship are handed over
  // together.
  _store->Write(std::move(change));
}

}  // namespace varnhold
