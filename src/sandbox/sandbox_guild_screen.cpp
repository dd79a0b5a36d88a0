/*
 * Answers the requests of the guild screen: the guild list, the checks before creating or
 * renaming, the guild's settings, ranks, donations and last logins. A typical change takes the
 * lock, finds the caller's guild through MemberGuild, checks the rank, alters the record in
 * memory, sends packets to the members and hands the touched keys to Store. The lock is held
 * throughout, so pointers into the records stay valid on the way. Some methods call others that
 * lock again, so the mutex must let the same thread take it twice.
 */
#include <algorithm>
#include <memory>
#include <optional>

#include "sandbox/sandbox_social.h"
#include "shared/guilds/guild_constants.h"
#include "shared/guilds/guild_experiance.h"
#include "shared/guilds/guild_names.h"
#include "shared/packets/server/guild_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {

namespace {

using ScreenRank = GuildMemberRank;
using Answer = SandboxSocial::GuildAnswer;

// The flag tells success from refusal, since a success can carry different codes, such as
// GuildDisbanded or EpDonated.
Answer GuildRefused(InfoTypes info) { return {info, false}; }
Answer GuildDone(InfoTypes info) { return {info, true}; }

// Finds members and pending entries alike, so a caller that needs a member checks the rank as
// well. Null when the player has no entry.
std::shared_ptr<GuildMember> ScreenEntryOf(const std::vector<std::shared_ptr<GuildMember>>& members,
                                           const Guid& playerGuid) {
  auto found = std::find_if(members.begin(), members.end(),
                            [&](const auto& entry) { return entry->PlayerGuid == playerGuid; });
  return found == members.end() ? nullptr : *found;
}

// The packet gets a copy of the entry, so a later change to the record does not alter a message
// already handed over.
std::shared_ptr<ServerPacket> ScreenMemberMessage(const GuildMember& entry) {
  auto message = std::make_shared<ServerGuildMemberUpdatePacket>();
  message->GuildMember = std::make_shared<GuildMember>(entry);
  return message;
}

}  // namespace

std::vector<std::shared_ptr<SearchGuild>> SandboxSocial::SearchGuilds() const {
  std::lock_guard lock(_mutex);
  std::vector<std::shared_ptr<SearchGuild>> results;
  for (const auto& [guid, guild] : _guilds) {
    auto result = std::make_shared<SearchGuild>();
    const GuildData& data = *guild.Data;
    result->GuildGuid = data.GuildGuid;
    result->Name = data.Name;
    result->Prefix = data.Prefix;
    result->AllowRequests = data.AllowRequests;
    result->Level = data.Level;
    result->TotalEldrithPoints = data.TotalEldrithPoints;
    result->FactionId = data.FactionId;
    // The limit follows from the guild's Membership skill rather than from a field of its own.
    result->MemberLimit = GuildUtils::GetSkillValue(&guild.Skills, GuildSkillType::Membership);
    for (const auto& entry : guild.Members) {
      // Ranks below R1 are invites and applications, which do not count as members.
      if (entry->Rank >= ScreenRank::R1) ++result->MemberCount;
      if (entry->Rank == ScreenRank::Leader) result->Leader = entry->Name;
    }
    results.push_back(std::move(result));
  }
  return results;
}

// Checks a guild before it is made; nullopt means nothing stands in the way. CreateGuild repeats
// the membership and uniqueness checks under its own lock, as another guild may have been made in
// between, but leaves the GuildNames rules to this method.
std::optional<InfoTypes> SandboxSocial::CreateGuildRefusal(const Guid& leader, const std::string& name,
                                                           const std::string& prefix) const {
  std::lock_guard lock(_mutex);
  // The cast is needed because MemberGuild returns a record that can be changed; here the result
  // is only tested.
  if (const_cast<SandboxSocial*>(this)->MemberGuild(leader)) return InfoTypes::GuildCantCreate;
  if (auto refusal = GuildNames::NameRefusal(name)) return refusal;
  if (auto refusal = GuildNames::PrefixRefusal(prefix)) return refusal;
  for (const auto& [guid, guild] : _guilds) {
    if (guild.Data->Name == name) return InfoTypes::GuildNameTaken;
    if (guild.Data->Prefix == prefix) return InfoTypes::GuildPrefixTaken;
  }
  return std::nullopt;
}

// Shared by both renames, with `prefix` choosing which text is checked and compared. The first
// check that fails decides the answer: membership, leadership, the form of the text, then whether
// another guild has it.
std::optional<InfoTypes> SandboxSocial::RenameRefusal(const Guid& from, const std::string& text,
                                                      bool prefix) const {
  std::lock_guard lock(_mutex);
  const GuildRecord* guild = const_cast<SandboxSocial*>(this)->MemberGuild(from);
  if (!guild) return InfoTypes::NotInGuild;
  // MemberGuild found the guild through this player's own entry, so the entry cannot be null here.
  if (ScreenEntryOf(guild->Members, from)->Rank != ScreenRank::Leader)
    return InfoTypes::InsufficientPermissions;
  if (auto refusal = prefix ? GuildNames::PrefixRefusal(text) : GuildNames::NameRefusal(text)) return refusal;
  for (const auto& [guid, other] : _guilds) {
    // The own guild is left out, so setting the present name or prefix again is not reported as
    // taken.
    if (&other == guild) continue;
    if (!prefix && other.Data->Name == text) return InfoTypes::GuildNameTaken;
    if (prefix && other.Data->Prefix == text) return InfoTypes::GuildPrefixTaken;
  }
  return std::nullopt;
}

Answer SandboxSocial::RenameGuild(const Guid& from, const std::string& name) {
  std::lock_guard lock(_mutex);
  // The lock is already held here, so no other guild can take the name between the check and the
  // change.
  if (auto refusal = RenameRefusal(from, name, false)) return GuildRefused(*refusal);
  // RenameRefusal has ruled out a player without a guild, so the pointer can be followed.
  GuildRecord& guild = *MemberGuild(from);
  guild.Data->Name = name;
  SendToGuild(guild, from, [&] {
    auto message = std::make_shared<ServerGuildNameUpdatePacket>();
    message->Name = name;
    return message;
  });
  Store({{SocialStore::Table::Guilds, guild.Data->GuildGuid}});
  return GuildDone(InfoTypes::Success);
}

Answer SandboxSocial::SetGuildPrefix(const Guid& from, const std::string& prefix) {
  std::lock_guard lock(_mutex);
  if (auto refusal = RenameRefusal(from, prefix, true)) return GuildRefused(*refusal);
  GuildRecord& guild = *MemberGuild(from);
  guild.Data->Prefix = prefix;
  SendToGuild(guild, from, [&] {
    auto message = std::make_shared<ServerGuildPrefixUpdatePacket>();
    message->Prefix = prefix;
    return message;
  });
  Store({{SocialStore::Table::Guilds, guild.Data->GuildGuid}});
  return GuildDone(InfoTypes::Success);
}

Answer SandboxSocial::SetGuildDescription(const Guid& from, const std::string& description) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return GuildRefused(InfoTypes::NotInGuild);
  if (ScreenEntryOf(guild->Members, from)->Rank != ScreenRank::Leader)
    return GuildRefused(InfoTypes::InsufficientPermissions);
  // size() counts bytes, so a letter that takes two bytes uses up two of the limit. A text of
  // exactly the limit passes, and so does an empty one.
  if (description.size() > MaxGuildDescriptionLength) return GuildRefused(InfoTypes::GuildDescriptionInvalid);
  guild->Data->Description = description;
  SendToGuild(*guild, from, [&] {
    auto message = std::make_shared<ServerGuildDescriptionUpdatePacket>();
    message->Description = description;
    return message;
  });
  Store({{SocialStore::Table::Guilds, guild->Data->GuildGuid}});
  return GuildDone(InfoTypes::Success);
}

Answer SandboxSocial::SetGuildAllowRequests(const Guid& from, bool allowRequests) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return GuildRefused(InfoTypes::NotInGuild);
  if (ScreenEntryOf(guild->Members, from)->Rank != ScreenRank::Leader)
    return GuildRefused(InfoTypes::InsufficientPermissions);
  // Closing a guild stops new applications only: those already made can still be accepted, and
  // invites work regardless.
  guild->Data->AllowRequests = allowRequests;
  SendToGuild(*guild, from, [&] {
    auto message = std::make_shared<ServerGuildAllowRequestsUpdatePacket>();
    message->AllowRequests = allowRequests;
    return message;
  });
  Store({{SocialStore::Table::Guilds, guild->Data->GuildGuid}});
  return GuildDone(InfoTypes::Success);
}

Answer SandboxSocial::DisbandGuild(const Guid& from) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return GuildRefused(InfoTypes::NotInGuild);
  if (ScreenEntryOf(guild->Members, from)->Rank != ScreenRank::Leader)
    return GuildRefused(InfoTypes::InsufficientPermissions);
  // A copy, because Store still needs the key after the record has been erased.
  const Guid guildGuid = guild->Data->GuildGuid;
  for (const auto& entry : guild->Members) {
    // Members are told that they left, the holders of an invite or application that their entry is
    // gone. Both happen before the erase, while the entries can still be walked.
    if (entry->Rank >= ScreenRank::R1) {
      auto message = std::make_shared<ServerGuildLeavePacket>();
      message->PlayerGuid = entry->PlayerGuid;
      SendTo(entry->PlayerGuid, message);
    } else {
      auto message = std::make_shared<ServerGuildDeleteRequestOrinvitePacket>();
      message->GuildGuid = guildGuid;
      SendTo(entry->PlayerGuid, message);
    }
  }
  _guilds.erase(guildGuid);
  Store({{SocialStore::Table::Guilds, guildGuid}});
  return GuildDone(InfoTypes::GuildDisbanded);
}

// Covers three cases: a take-over when caller and target are the same, a handover of the lead, and
// a plain rank change. The checks at the top let through only targets who are members and ranks
// from R1 to Leader, so this cannot turn a member into an applicant or the reverse.
Answer SandboxSocial::SetGuildMemberLevel(const Guid& from, const Guid& target, GuildMemberRank rank) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return GuildRefused(InfoTypes::NotInGuild);
  auto me = ScreenEntryOf(guild->Members, from);
  auto entry = ScreenEntryOf(guild->Members, target);
  if (!entry || entry->Rank < ScreenRank::R1) return GuildRefused(InfoTypes::PlayerGuildRequestNotFound);
  if (rank < ScreenRank::R1 || rank > ScreenRank::Leader)
    return GuildRefused(InfoTypes::InsufficientPermissions);
  auto leader = std::find_if(guild->Members.begin(), guild->Members.end(),
                             [](const auto& m) { return m->Rank == ScreenRank::Leader; });
  // Call this after the rank is set, since the message copies the entry as it stands at that
  // moment.
  const auto tell = [&](const GuildMember& changed) {
    SendToGuild(*guild, changed.PlayerGuid, [&] { return ScreenMemberMessage(changed); });
  };
  if (from == target) {
    // Only the take-over: an officer replaces a leader who has been away for 14 days.
    if (me->Rank != ScreenRank::R4 || rank != ScreenRank::Leader)
      return GuildRefused(InfoTypes::InsufficientPermissions);
    // A guild without a leader has nobody to wait for, so the R4 takes the lead at once.
    if (leader != guild->Members.end() && (*leader)->IsActiveInPeriod(TimeSpan::FromDays(14), Now()))
      return GuildRefused(InfoTypes::CantReplaceActiveGuildLeader);
    // The old leader steps down and is announced first, so the members are not shown two leaders.
    if (leader != guild->Members.end()) {
      (*leader)->Rank = ScreenRank::R4;
      tell(**leader);
    }
    me->Rank = ScreenRank::Leader;
    tell(*me);
    Store({{SocialStore::Table::Guilds, guild->Data->GuildGuid}});
    return GuildDone(InfoTypes::GuildPlayerRankUpdatedToLeader);
  }
  const bool isLeader = me->Rank == ScreenRank::Leader;
  // Below the leader, the target must stand at least two steps lower. A caller with rank value 4
  // may change a 2, as 4 > 3, but not a 3, as 4 > 4 fails.
  const bool mayChange = isLeader || static_cast<int>(me->Rank) > static_cast<int>(entry->Rank) + 1;
  // Below the leader, nobody raises another to the own rank or beyond.
  if (!mayChange || (!isLeader && rank >= me->Rank)) return GuildRefused(InfoTypes::InsufficientPermissions);
  // Only the leader gets this far with this rank, as the check above refuses it to everyone else.
  // The caller drops to R4 in the same step, so the lead is handed over and not doubled.
  if (rank == ScreenRank::Leader) {
    me->Rank = ScreenRank::R4;
    entry->Rank = ScreenRank::Leader;
    tell(*me);
    tell(*entry);
    Store({{SocialStore::Table::Guilds, guild->Data->GuildGuid}});
    return GuildDone(InfoTypes::GuildPlayerRankUpdatedToLeader);
  }
  entry->Rank = rank;
  tell(*entry);
  Store({{SocialStore::Table::Guilds, guild->Data->GuildGuid}});
  return GuildDone(InfoTypes::GuildPlayerRankUpdated);
}

Answer SandboxSocial::DonateToGuild(const Guid& from, std::int64_t points, GuildSkillType skill) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return GuildRefused(InfoTypes::NotInGuild);
  const auto& skills = GuildConstants::GuildSkillTypes();
  // Zero and negative amounts are refused; subtracting a negative one would raise the donor's
  // balance.
  if (std::find(skills.begin(), skills.end(), skill) == skills.end() || points <= 0)
    return GuildRefused(InfoTypes::UnknownError);
  // A player without a record gets a new one here, and the balance check then works on its initial
  // values.
  Record& record = _records[from];
  if (record.Points.EldrithPoints < points) return GuildRefused(InfoTypes::NotEnoughEp);
  record.Points.EldrithPoints -= points;
  auto balance = std::make_shared<ServerUpdatePlayerEldrithPointsPacket>();
  balance->PlayerEldrithPointsData = std::make_shared<PlayerEldrithPointsData>(record.Points);
  SendTo(from, balance);

  // Adds to the skill, from zero if it had no points yet, and keeps the new sum for the message:
  // 50 points on top of 200 give 250.
  const std::int64_t xp = guild->Skills[skill] += points;
  GuildData& data = *guild->Data;
  data.TotalEldrithPoints += points;
  // The level depends on the total over all skills, so it is worked out again after each donation.
  data.Level = GuildExperiance::ToLevel(data.TotalEldrithPoints);
  SendToGuild(*guild, from, [&] {
    auto message = std::make_shared<ServerGuildEpUpdatePacket>();
    message->TotalEldrithPoints = data.TotalEldrithPoints;
    message->GuildFund = data.GuildFund;
    message->GuildSkillType = skill;
    message->GuildSkillXp = xp;
    message->GuildLevel = data.Level;
    return message;
  });
  auto me = ScreenEntryOf(guild->Members, from);
  // The donor's own figures change after the guild's points have been announced, and go out in a
  // second message.
  me->TotalDonatedEp += points;
  me->WeekDonated += points;
  me->LastDonatedDate = Now();
  SendToGuild(*guild, from, [&] { return ScreenMemberMessage(*me); });
  // The donor's balance and the guild's points go down and up together.
  Store({{SocialStore::Table::Players, from}, {SocialStore::Table::Guilds, data.GuildGuid}});
  return GuildDone(InfoTypes::EpDonated);
}

Answer SandboxSocial::SetGuildStarSkill(const Guid& from, std::optional<GuildSkillType> skill) {
  std::lock_guard lock(_mutex);
  GuildRecord* guild = MemberGuild(from);
  if (!guild) return GuildRefused(InfoTypes::NotInGuild);
  // R4 is enough here, unlike the settings above that need the leader. A nullopt skill is accepted
  // too and takes the star away.
  if (ScreenEntryOf(guild->Members, from)->Rank < ScreenRank::R4)
    return GuildRefused(InfoTypes::InsufficientPermissions);
  guild->Data->StarSkill = skill;
  SendToGuild(*guild, from, [&] {
    auto message = std::make_shared<ServerGuildStarSkillUpdatePacket>();
    message->Skill = skill;
    return message;
  });
  Store({{SocialStore::Table::Guilds, guild->Data->GuildGuid}});
  return GuildDone(InfoTypes::Success);
}

// Goes through all guilds instead of using MemberGuild, so the player's pending entries get the
// time as well. Without a time the stored one is removed. The members get no packet.
void SandboxSocial::SetGuildLastLogin(const Guid& playerGuid, std::optional<DateTime> lastLogin) {
  std::lock_guard lock(_mutex);
  std::vector<RecordKey> changed;
  for (auto& [guid, guild] : _guilds) {
    if (auto entry = ScreenEntryOf(guild.Members, playerGuid)) {
      if (lastLogin) {
        entry->LastLoginDateTime = lastLogin->ToString();
      } else {
        entry->LastLoginDateTime.reset();
      }
      changed.emplace_back(SocialStore::Table::Guilds, guid);
    }
  }
  Store(changed);
}

}  // namespace varnhold
