/*
 * Keeps guild membership and some smaller per-player data: collections, skins, market listings and
 * lent stacks. A guild's Members list holds real members (R1 and up) together with invites and
 * applications, so the rank decides what an entry means. Creating a guild, accepting an invite and
 * accepting an applicant all end in JoinGuild, which returns the other guilds it touched so that
 * one Store call covers them. MemberGuild, GuildSnapshot, NewGuildEntry, SendToGuild and JoinGuild
 * take no lock and rely on their caller holding it. Where a guild operation returns an optional
 * InfoTypes, nullopt means success.
 */
#include <algorithm>
#include <memory>
#include <optional>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/guild_packets.h"

namespace varnhold {

namespace {

using GuildRank = GuildMemberRank;

// The rank needed to invite players, accept applicants and remove others.
bool IsGuildOfficer(GuildRank rank) { return rank >= GuildRank::R3; }

// The result shares ownership, so an entry can still be used for messages after it was erased from
// the list. Null when the player has none.
std::shared_ptr<GuildMember> GuildEntryOf(const std::vector<std::shared_ptr<GuildMember>>& members,
                                          const Guid& playerGuid) {
  auto found = std::find_if(members.begin(), members.end(),
                            [&](const auto& entry) { return entry->PlayerGuid == playerGuid; });
  return found == members.end() ? nullptr : *found;
}

// The packet holds a copy, so set the rank before calling: later changes to the entry do not reach
// it.
std::shared_ptr<ServerPacket> GuildMemberMessage(const GuildMember& entry) {
  auto message = std::make_shared<ServerGuildMemberUpdatePacket>();
  message->GuildMember = std::make_shared<GuildMember>(entry);
  return message;
}

std::shared_ptr<ServerPacket> GuildLeaveMessage(const Guid& playerGuid) {
  auto message = std::make_shared<ServerGuildLeavePacket>();
  message->PlayerGuid = playerGuid;
  return message;
}

// Meant for the player whose invite or application ended; the guild's members get
// GuildLeaveMessage instead.
std::shared_ptr<ServerPacket> GuildEntryGoneMessage(const Guid& guildGuid) {
  auto message = std::make_shared<ServerGuildDeleteRequestOrinvitePacket>();
  message->GuildGuid = guildGuid;
  return message;
}

// The guild's record with the others a change touched, to be stored together.
std::vector<std::pair<SocialStore::Table, Guid>> GuildRecords(const Guid& guild,
                                                              const std::vector<Guid>& others = {}) {
  // The changed guild comes first, then those in which JoinGuild dropped an entry.
  std::vector<std::pair<SocialStore::Table, Guid>> records{{SocialStore::Table::Guilds, guild}};
  for (const Guid& other : others) records.emplace_back(SocialStore::Table::Guilds, other);
  return records;
}

}  // namespace

// Finds the guild in which the player is a real member, using _guildsOf to look only at the guilds
// listed for that player. The pointer leads straight into _guilds, so it must not be used after
// that guild is erased or the lock is released.
SandboxSocial::GuildRecord* SandboxSocial::MemberGuild(const Guid& playerGuid) {
  auto listed = _guildsOf.find(playerGuid);
  if (listed == _guildsOf.end()) return nullptr;
  for (const Guid& guid : listed->second) {
    auto guild = _guilds.find(guid);
    // The list may still name a guild that no longer exists.
    if (guild == _guilds.end()) continue;
    auto entry = GuildEntryOf(guild->second.Members, playerGuid);
    // An invite or application is not membership: a player with two applications and nothing else
    // gets null.
    if (entry && entry->Rank >= GuildRank::R1) return &guild->second;
  }
  return nullptr;
}

// Copies the data and each entry, so a packet or caller holding the result neither sees nor causes
// changes in the live record.
std::shared_ptr<varnhold::Guild> SandboxSocial::GuildSnapshot(const GuildRecord& guild) const {
  auto copy = std::make_shared<varnhold::Guild>();
  copy->GuildData = std::make_shared<GuildData>(*guild.Data);
  for (const auto& entry : guild.Members) {
    auto member = std::make_shared<GuildMember>(*entry);
    // Worked out from _online for each snapshot, whatever the stored entry says.
    member->OnlineStatus = _online.contains(entry->PlayerGuid) ? PlayerOnlineStatusType::Online
                                                               : PlayerOnlineStatusType::Offline;
    copy->GuildMembers.push_back(std::move(member));
  }
  if (!guild.Skills.empty()) copy->GuildSkills = guild.Skills;
  return copy;
}

// Gives copies of the player's invites and applications. A real membership is left out; GuildOf
// covers that.
std::vector<std::shared_ptr<GuildMember>> SandboxSocial::OwnGuildEntries(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  std::vector<std::shared_ptr<GuildMember>> own;
  auto listed = _guildsOf.find(playerGuid);
  if (listed == _guildsOf.end()) return own;
  for (const Guid& guid : listed->second) {
    auto guild = _guilds.find(guid);
    if (guild == _guilds.end()) continue;
    auto entry = GuildEntryOf(guild->second.Members, playerGuid);
    if (entry && entry->Rank <= GuildRank::Requested) own.push_back(std::make_shared<GuildMember>(*entry));
  }
  return own;
}

// Only builds the entry; the caller adds it to Members. For a player without a record, Name keeps
// its default.
std::shared_ptr<GuildMember> SandboxSocial::NewGuildEntry(const Guid& playerGuid, const Guid& guildGuid,
                                                          GuildRank rank) const {
  auto entry = std::make_shared<GuildMember>();
  entry->PlayerGuid = playerGuid;
  entry->GuildGuid = guildGuid;
  entry->Rank = rank;
  // Joining counts as being active: a new leader must not look away from the first day.
  entry->LastLoginDateTime = Now().ToString();
  if (auto record = _records.find(playerGuid); record != _records.end()) entry->Name = record->second.Name;
  return entry;
}

std::shared_ptr<varnhold::Guild> SandboxSocial::GuildOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  // MemberGuild is not const, but the record is only read and copied here.
  auto* self = const_cast<SandboxSocial*>(this);
  const GuildRecord* guild = self->MemberGuild(playerGuid);
  return guild ? GuildSnapshot(*guild) : nullptr;
}

// Reaches each member, and also `concerned` when that player is not one, so an invited or rejected
// player hears of the change while a member does not get it twice. `make` runs once per recipient,
// which lets each have a packet of its own.
void SandboxSocial::SendToGuild(const GuildRecord& guild, const Guid& concerned,
                                const std::function<std::shared_ptr<ServerPacket>()>& make) const {
  bool reached = false;
  for (const auto& entry : guild.Members) {
    if (entry->Rank < GuildRank::R1) continue;
    reached = reached || entry->PlayerGuid == concerned;
    SendTo(entry->PlayerGuid, make());
  }
  if (!reached) SendTo(concerned, make());
}

// The entry must already be in guild.Members, or the snapshot sent to the player would lack it.
// The caller must also have ruled out membership elsewhere, because the loop removes the player's
// entry from other guilds whatever its rank.
std::vector<Guid> SandboxSocial::JoinGuild(GuildRecord& guild, const std::shared_ptr<GuildMember>& entry) {
  // The player's invites and applications elsewhere lapse.
  std::vector<Guid> changed;
  for (auto& [guid, other] : _guilds) {
    // Compared by address, so `guild` has to be the record held in _guilds and not a copy.
    if (&other == &guild) continue;
    auto pending = GuildEntryOf(other.Members, entry->PlayerGuid);
    if (!pending) continue;
    std::erase(other.Members, pending);
    changed.push_back(guid);
    SendToGuild(other, Guid(), [&] { return GuildLeaveMessage(entry->PlayerGuid); });
  }
  // Set before the messages and the snapshot, so that both show the new rank. The founder stays
  // Leader; an invite or application becomes R1.
  entry->Rank = entry->Rank == GuildRank::Leader ? GuildRank::Leader : GuildRank::R1;
  for (const auto& member : guild.Members) {
    // The new member is left out here, as the join packet below brings the whole guild.
    if (member->Rank >= GuildRank::R1 && member->PlayerGuid != entry->PlayerGuid)
      SendTo(member->PlayerGuid, GuildMemberMessage(*entry));
  }
  auto join = std::make_shared<ServerGuildJoinPacket>();
  join->Guild = GuildSnapshot(guild);
  SendTo(entry->PlayerGuid, join);
  return changed;
}

std::optional<InfoTypes> SandboxSocial::CreateGuild(const Guid& leader, const std::string& name,
                                                    const std::string& prefix, bool allowRequests) {
  std::lock_guard lock(_mutex);
  if (MemberGuild(leader)) return InfoTypes::PlayerInGuild;
  for (const auto& [guid, guild] : _guilds) {
    if (guild.Data->Name == name) return InfoTypes::GuildNameTaken;
    if (guild.Data->Prefix == prefix) return InfoTypes::GuildPrefixTaken;
  }
  GuildRecord guild;
  guild.Data = std::make_shared<GuildData>();
  guild.Data->GuildGuid = Guid::NewGuid();
  guild.Data->Name = name;
  guild.Data->Prefix = prefix;
  guild.Data->AllowRequests = allowRequests;
  guild.Data->Level = 1;
  // A founder without a record leaves the guild's faction at its default.
  if (auto record = _records.find(leader); record != _records.end()) guild.Data->FactionId = record->second.FactionId;
  auto entry = NewGuildEntry(leader, guild.Data->GuildGuid, GuildRank::Leader);
  guild.Members.push_back(entry);
  // The key is read before the assignment empties `guild`. From here on only `held` may be used,
  // and JoinGuild needs that record because it compares addresses.
  GuildRecord& held = _guilds[guild.Data->GuildGuid] = std::move(guild);
  // JoinGuild runs first, as an argument, so Store is called once all the changes are made.
  Store(GuildRecords(held.Data->GuildGuid, JoinGuild(held, entry)));
  return std::nullopt;
}

// One request with two meanings: a waiting invite is accepted at once, otherwise an application is
// filed for the officers to answer.
std::optional<InfoTypes> SandboxSocial::ApplyOrAcceptGuildInvite(const Guid& playerGuid, const Guid& guildGuid) {
  std::lock_guard lock(_mutex);
  auto found = _guilds.find(guildGuid);
  if (found == _guilds.end()) return InfoTypes::GuildNotFound;
  if (MemberGuild(playerGuid)) return InfoTypes::PlayerInGuild;
  GuildRecord& guild = found->second;
  auto record = _records.find(playerGuid);
  // The faction can be compared only for a player with a record; one without passes.
  if (record != _records.end() && record->second.FactionId != guild.Data->FactionId)
    return InfoTypes::GuildNotValidForFaction;
  auto entry = GuildEntryOf(guild.Members, playerGuid);
  if (entry && entry->Rank == GuildRank::Invited) {
    Store(GuildRecords(guildGuid, JoinGuild(guild, entry)));
    return std::nullopt;
  }
  if (entry) return InfoTypes::PlayerGuildExistingInvite;
  // Comes after the invite check, so an invited player can join a guild that is closed to
  // applications.
  if (!guild.Data->AllowRequests) return InfoTypes::GuildNotAcceptingRequests;
  entry = NewGuildEntry(playerGuid, guildGuid, GuildRank::Requested);
  guild.Members.push_back(entry);
  SendToGuild(guild, playerGuid, [&] { return GuildMemberMessage(*entry); });
  Store(GuildRecords(guildGuid));
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::CancelGuildRequest(const Guid& playerGuid, const Guid& guildGuid) {
  std::lock_guard lock(_mutex);
  auto found = _guilds.find(guildGuid);
  auto entry = found == _guilds.end() ? nullptr : GuildEntryOf(found->second.Members, playerGuid);
  // Covers both withdrawing an application and declining an invite. A real member is refused here
  // and has to use LeaveGuild.
  if (!entry || entry->Rank > GuildRank::Requested) return InfoTypes::PlayerGuildRequestNotFound;
  // The members and the player get different messages: the members that the player is gone, the
  // player which guild's entry ended.
  std::erase(found->second.Members, entry);
  SendToGuild(found->second, Guid(), [&] { return GuildLeaveMessage(playerGuid); });
  SendTo(playerGuid, GuildEntryGoneMessage(guildGuid));
  Store(GuildRecords(guildGuid));
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::InviteToGuild(const Guid& from, const Guid& target) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return InfoTypes::NotInGuild;
  if (!IsGuildOfficer(GuildEntryOf(guild->Members, from)->Rank)) return InfoTypes::InsufficientPermissions;
  if (MemberGuild(target)) return InfoTypes::PlayerInGuild;
  // Also refuses a target who has applied already; an officer answers that with AcceptGuildMember.
  if (GuildEntryOf(guild->Members, target)) return InfoTypes::PlayerGuildExistingInvite;
  auto record = _records.find(target);
  if (record != _records.end() && record->second.FactionId != guild->Data->FactionId)
    return InfoTypes::GuildNotValidForFaction;
  auto entry = NewGuildEntry(target, guild->Data->GuildGuid, GuildRank::Invited);
  guild->Members.push_back(entry);
  // The target is not a member yet and gets the invite as the concerned player.
  SendToGuild(*guild, target, [&] { return GuildMemberMessage(*entry); });
  Store(GuildRecords(guild->Data->GuildGuid));
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::AcceptGuildMember(const Guid& from, const Guid& target) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return InfoTypes::NotInGuild;
  if (!IsGuildOfficer(GuildEntryOf(guild->Members, from)->Rank)) return InfoTypes::InsufficientPermissions;
  auto entry = GuildEntryOf(guild->Members, target);
  // An invite does not count here: only the invited player can accept it, through
  // ApplyOrAcceptGuildInvite.
  if (!entry || entry->Rank != GuildRank::Requested) return InfoTypes::PlayerGuildRequestNotFound;
  // JoinGuild would strip a membership in another guild without asking, so it has to be ruled out
  // first.
  if (MemberGuild(target)) return InfoTypes::PlayerInGuild;
  Store(GuildRecords(guild->Data->GuildGuid, JoinGuild(*guild, entry)));
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::RemoveGuildMember(const Guid& from, const Guid& target) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return InfoTypes::NotInGuild;
  const GuildRank own = GuildEntryOf(guild->Members, from)->Rank;
  auto entry = GuildEntryOf(guild->Members, target);
  if (!entry) return InfoTypes::PlayerGuildRequestNotFound;
  // Any officer can remove an invite or application, but a member only from a higher rank: an R4
  // removes an R3, not another R4. For the same reason callers cannot remove themselves; that is
  // what LeaveGuild is for.
  if (!IsGuildOfficer(own) || (entry->Rank >= GuildRank::R1 && entry->Rank >= own))
    return InfoTypes::InsufficientPermissions;
  const bool wasMember = entry->Rank >= GuildRank::R1;
  // Sent before the erase, while a removed member is still in the list. A target with only a
  // pending entry gets it as the concerned player.
  SendToGuild(*guild, target, [&] { return GuildLeaveMessage(target); });
  std::erase(guild->Members, entry);
  // Uses the rank noted above: only an invite or application has an entry to clear on the target's
  // side.
  if (!wasMember) SendTo(target, GuildEntryGoneMessage(guild->Data->GuildGuid));
  Store(GuildRecords(guild->Data->GuildGuid));
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::LeaveGuild(const Guid& playerGuid) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(playerGuid);
  if (!guild) return InfoTypes::NotInGuild;
  // A leader hands over the lead (or disbands) first: the guild must not stay without one.
  const bool othersRemain = std::any_of(guild->Members.begin(), guild->Members.end(), [&](const auto& entry) {
    return entry->Rank >= GuildRank::R1 && entry->PlayerGuid != playerGuid;
  });
  // A leader who is the only member left may go, which ends the guild below.
  if (othersRemain && GuildEntryOf(guild->Members, playerGuid)->Rank == GuildRank::Leader)
    return InfoTypes::InsufficientPermissions;
  SendToGuild(*guild, playerGuid, [&] { return GuildLeaveMessage(playerGuid); });
  std::erase(guild->Members, GuildEntryOf(guild->Members, playerGuid));
  // Invites and applications do not keep a guild alive; without a real member it is erased.
  const bool empty = std::none_of(guild->Members.begin(), guild->Members.end(),
                                  [](const auto& entry) { return entry->Rank >= GuildRank::R1; });
  // Copied first, because `guild` no longer points to a record after the erase.
  const Guid guildGuid = guild->Data->GuildGuid;
  if (empty) _guilds.erase(guildGuid);
  Store(GuildRecords(guildGuid));
  return std::nullopt;
}

// The answer travels as a packet, and the return value only carries a refusal. The asking player
// need not belong to the guild.
std::optional<InfoTypes> SandboxSocial::GuildInformation(const Guid& playerGuid, const Guid& guildGuid) {
  std::lock_guard lock(_mutex);
  auto found = _guilds.find(guildGuid);
  if (found == _guilds.end()) return InfoTypes::GuildNotFound;
  auto message = std::make_shared<ServerGuildInfoPacket>();
  message->Guild = GuildSnapshot(found->second);
  SendTo(playerGuid, message);
  return std::nullopt;
}

std::vector<std::int32_t> SandboxSocial::CollectionOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  auto found = _collections.find(playerGuid);
  return found == _collections.end() ? std::vector<std::int32_t>{}
                                     : std::vector<std::int32_t>(found->second.begin(), found->second.end());
}

// Returns false for an item the player already has, and then stores nothing.
bool SandboxSocial::AddToCollection(const Guid& playerGuid, std::int32_t itemId) {
  std::lock_guard lock(_mutex);
  if (!_collections[playerGuid].insert(itemId).second) return false;
  Store({{SocialStore::Table::Collections, playerGuid}});
  return true;
}

std::vector<std::int32_t> SandboxSocial::SkinsOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  auto found = _skins.find(playerGuid);
  return found == _skins.end() ? std::vector<std::int32_t>{}
                               : std::vector<std::int32_t>(found->second.begin(), found->second.end());
}

// Adds to the skins already held rather than replacing them, and stores the player's set whether
// or not anything was new.
void SandboxSocial::GrantSkins(const Guid& playerGuid, const std::vector<std::int32_t>& skinItemIds) {
  std::lock_guard lock(_mutex);
  _skins[playerGuid].insert(skinItemIds.begin(), skinItemIds.end());
  Store({{SocialStore::Table::Skins, playerGuid}});
}

// Replaces the player's whole list, so a caller must pass the listings that stay as well as the
// new ones.
void SandboxSocial::SetListings(const Guid& playerGuid, const std::vector<MarketplaceItem>& listings) {
  std::lock_guard lock(_mutex);
  _listings[playerGuid] = listings;
}

std::vector<std::shared_ptr<MarketplaceItem>> SandboxSocial::ListingsOf(const Guid& playerGuid) {
  std::lock_guard lock(_mutex);
  // Runs before the lookup, so the copies show the listings as it leaves them.
  ExpireListings();
  std::vector<std::shared_ptr<MarketplaceItem>> copies;
  if (auto found = _listings.find(playerGuid); found != _listings.end()) {
    for (const MarketplaceItem& listing : found->second)
      copies.push_back(std::make_shared<MarketplaceItem>(listing));
  }
  return copies;
}

// nullopt means there is no loan of that item, which keeps slot 0 usable as a real answer.
std::optional<std::int16_t> SandboxSocial::LentStack(const Guid& playerGuid, std::int32_t itemId) const {
  std::lock_guard lock(_mutex);
  auto player = _lentStacks.find(playerGuid);
  if (player == _lentStacks.end()) return std::nullopt;
  auto found = player->second.find(itemId);
  return found == player->second.end() ? std::nullopt : std::optional<std::int16_t>(found->second);
}

// One slot is kept per player and item, so lending the same item again overwrites the earlier
// slot.
void SandboxSocial::Lend(const Guid& playerGuid, std::int32_t itemId, std::int16_t slotId) {
  std::lock_guard lock(_mutex);
  _lentStacks[playerGuid][itemId] = slotId;
  Store({{SocialStore::Table::Lent, playerGuid}});
}

void SandboxSocial::EndLoan(const Guid& playerGuid, std::int32_t itemId) {
  std::lock_guard lock(_mutex);
  auto player = _lentStacks.find(playerGuid);
  // Ending a loan that does not exist changes and stores nothing, so a repeated call does no harm.
  if (player == _lentStacks.end() || player->second.erase(itemId) == 0) return;
  Store({{SocialStore::Table::Lent, playerGuid}});
}

}  // namespace varnhold
