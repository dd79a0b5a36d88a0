/*
 * Turns guild data into what the guild screens display: which buttons a player gets, how texts
 * read, how lists are ordered and cut into pages, and how far a skill has come. The functions keep
 * no state between calls; the caller passes in ranks, lists and clock times and gets a new value
 * back. Ranks are compared by order, so the button rules, the member count and the donation sort
 * depend on the numeric order of GuildMemberRank. The search list passes through filter, sort,
 * page count and page range in that order. Both login texts use one reader, which logs text it
 * cannot parse.
 */
#include "social/guilds/guild_screen_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "shared/guilds/guild_constants.h"
#include "shared/guilds/guild_experiance.h"
#include "shared/inventory/player_task.h"
#include "shared/social/player_friend.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/text_utils.h"
#include "shared/time/time_span.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

using Rank = GuildMemberRank;

// Missing and empty text give no value silently, while text that fails to parse is logged first.
// Callers get the same empty result in both cases and choose their own fallback.
std::optional<DateTime> ReadGuildLogin(const GuildMember& entry) {
  if (!entry.LastLoginDateTime || entry.LastLoginDateTime->empty()) return std::nullopt;
  auto parsed = DateTime::TryParse(*entry.LastLoginDateTime);
  if (!parsed) {
    Logger::Instance().LogError("Guild member " + entry.PlayerGuid.ToString() +
                                    " has an unreadable last login '" + *entry.LastLoginDateTime + "'",
                                false);
  }
  return parsed;
}

// Membership adds member slots, so a value of 5 reads "+5"; for the other skills the same value
// reads "+5%".
std::string SkillBenefitText(GuildSkillType type, std::int32_t value) {
  return DotNetFormat(type == GuildSkillType::Membership ? "+{0}" : "+{0}%", value);
}

}  // namespace

// The rank of the request entry doubles as its state: Requested can be withdrawn, Invited can be
// answered. An entry of another rank leaves all four buttons off, and allowRequests and
// sameFaction count only when there is no entry.
GuildRequestButtons GuildScreenRules::RequestButtons(const GuildMember* request, bool allowRequests,
                                                     bool sameFaction) {
  GuildRequestButtons buttons;
  if (!request) {
    buttons.Apply = allowRequests && sameFaction;
  } else if (request->Rank == Rank::Requested) {
    buttons.Cancel = true;
  } else if (request->Rank == Rank::Invited) {
    buttons.Accept = buttons.Decline = true;
  }
  return buttons;
}

GuildManageButtons GuildScreenRules::ManageButtons(std::optional<GuildMemberRank> ownRank) {
  GuildManageButtons buttons;
  // The optional is tested before it is read, so a player without a rank gets neither management
  // button. Leave is the exact opposite of ManageGuild and therefore stays on for that player too.
  buttons.ManageMembers = ownRank && *ownRank >= Rank::R4;
  buttons.ManageGuild = ownRank && *ownRank == Rank::Leader;
  buttons.Leave = !buttons.ManageGuild;
  return buttons;
}

GuildMemberRowButtons GuildScreenRules::MemberRowButtons(GuildMemberRank ownRank, GuildMemberRank entryRank,
                                                         bool ownRow, bool leaderAway) {
  const int own = static_cast<int>(ownRank);
  const int entry = static_cast<int>(entryRank);
  // A rank change needs a gap of at least two, so that a raised member still ends up below the one
  // who raised them. With own 4, an entry at 2 passes (4 > 3) and an entry at 3 does not (4 > 4).
  // The leader is exempt and can also change the rank directly beneath.
  const bool mayChange = !ownRow && (own > entry + 1 || ownRank == Rank::Leader);
  // The one case in which a player's own row offers a button: an R4 member may raise themselves
  // while the leader is away.
  const bool takeOver = ownRow && leaderAway && entryRank == Rank::R4;
  GuildMemberRowButtons buttons;
  // Kick needs no gap, unlike the rank changes: being one rank above the entry is enough, provided
  // the player is at least R4.
  buttons.Kick = !ownRow && ownRank >= Rank::R4 && own > entry;
  buttons.Increase = takeOver || (entryRank < Rank::Leader && mayChange);
  buttons.Decrease = entryRank > Rank::R1 && mayChange;
  return buttons;
}

bool GuildScreenRules::IsLeaderAway(const GuildMember* leader, DateTime deviceUtcNow) {
  // A null leader counts as not away, so a list without a leader entry does not open the takeover.
  return leader && !leader->IsActiveInPeriod(TimeSpan::FromDays(14), deviceUtcNow);
}

std::string GuildScreenRules::GuildTitle(const std::optional<std::string>& prefix,
                                         const std::optional<std::string>& name) {
  return "[" + prefix.value_or("") + "] " + name.value_or("");
}

std::string GuildScreenRules::MemberCountText(const Guild& guild) {
  // Entries ranked below R1 sit in the same list without filling a slot, so they are left out, as
  // are null entries.
  const auto members = std::count_if(guild.GuildMembers.begin(), guild.GuildMembers.end(),
                                     [](const auto& entry) { return entry && entry->Rank >= Rank::R1; });
  return DotNetFormat("{0} / {1}", static_cast<std::int64_t>(members),
                      GuildUtils::GetSkillValue(guild.GuildSkills, GuildSkillType::Membership));
}

std::string GuildScreenRules::PlainDescription(const std::string& description) {
  std::string plain;
  plain.reserve(description.size());
  for (std::size_t i = 0; i < description.size(); ++i) {
    // A tag opens with a letter (or "/" and a letter) and closes on the same line; other angle brackets
    // are plain text.
    const std::size_t nameAt = i + 1 < description.size() && description[i + 1] == '/' ? i + 2 : i + 1;
    // The cast matters because std::isalpha is undefined for negative char values, which bytes of
    // non-ASCII text can be. In "2 < 3" a space follows the bracket, so the text stays whole.
    if (description[i] == '<' && nameAt < description.size() &&
        std::isalpha(static_cast<unsigned char>(description[nameAt]))) {
      // The search also stops at another opening bracket or a line break. In that case the first
      // bracket is kept as text and the scan moves on by one character, so the later bracket gets
      // its own test.
      const std::size_t close = description.find_first_of("<>\n", nameAt);
      if (close != std::string::npos && description[close] == '>') {
        // Moves to the closing bracket; the loop's own increment then steps past it.
        i = close;
        continue;
      }
    }
    plain += description[i];
  }
  return plain;
}

GuildScreenRules::SearchGuilds GuildScreenRules::SortSearchGuilds(
    const SearchGuilds& guilds, const std::function<bool(const Guid&)>& hasInviteFrom,
    const std::function<bool(const Guid&)>& hasRequestTo) {
  // Invite and request state is looked up once per guild before sorting, so the comparator works
  // on fixed answers and does not repeat the lookups. An empty callback counts as "no".
  struct Keyed {
    bool invited, requested;
    std::shared_ptr<SearchGuild> guild;
  };
  std::vector<Keyed> keyed;
  for (const auto& guild : guilds) {
    if (!guild) continue;
    keyed.push_back({hasInviteFrom && hasInviteFrom(guild->GuildGuid),
                     hasRequestTo && hasRequestTo(guild->GuildGuid), guild});
  }
  // For the three flags, the guild that has the flag goes first; the name decides only when all
  // three agree. Null guilds were dropped above, so the comparator can dereference freely.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.invited != b.invited) return a.invited;
    if (a.requested != b.requested) return a.requested;
    if (a.guild->AllowRequests != b.guild->AllowRequests) return a.guild->AllowRequests;
    return CompareNullableOrdinalIgnoreCase(a.guild->Name, b.guild->Name) < 0;
  });
  SearchGuilds sorted;
  for (auto& entry : keyed) sorted.push_back(std::move(entry.guild));
  return sorted;
}

GuildScreenRules::SearchGuilds GuildScreenRules::FilterSearchGuilds(const SearchGuilds& guilds,
                                                                    const std::string& text) {
  // This path returns the list untouched, null entries included; the filtered path below drops
  // them.
  if (text.empty()) return guilds;
  SearchGuilds found;
  for (const auto& guild : guilds) {
    if (!guild) continue;
    if (ContainsOrdinalIgnoreCase(guild->Name.value_or(""), text) ||
        ContainsOrdinalIgnoreCase(guild->Prefix.value_or(""), text))
      found.push_back(guild);
  }
  return found;
}

int GuildScreenRules::PageCount(std::size_t count, std::size_t pageSize) {
  if (pageSize == 0) return 1;
  // Rounds up: 21 entries at 10 per page give (21 + 9) / 10 = 3. An empty list computes 0 and is
  // lifted to 1.
  return std::max(1, static_cast<int>((count + pageSize - 1) / pageSize));
}

std::pair<std::size_t, std::size_t> GuildScreenRules::PageRange(std::size_t count, std::size_t pageSize,
                                                                int page) {
  // A negative page is read as page 0. With 21 entries at 10 per page, page 2 gives {20, 1}, and
  // page 3 starts at 30, past the end, so its count is 0.
  const std::size_t first = static_cast<std::size_t>(std::max(page, 0)) * pageSize;
  if (first >= count) return {first, 0};
  return {first, std::min(pageSize, count - first)};
}

std::string GuildScreenRules::GetLastLoginNiceText(const std::optional<std::string>& lastLogin,
                                                   DateTime serverUtcNow) {
  // The text is wrapped in a temporary entry so that it takes the same parsing and logging path as
  // a real member.
  GuildMember probe;
  probe.LastLoginDateTime = lastLogin;
  const auto login = ReadGuildLogin(probe);
  if (!login) return "Unknown";
  const TimeSpan span = serverUtcNow.ToLocalTime() - login->ToLocalTime();
  const int minutes = span.Minutes();
  const int hours = span.Hours();
  const int days = static_cast<int>(std::floor(static_cast<float>(span.TotalDays())));
  // Covers spans under a minute and a login that lies ahead of the server time. Otherwise the two
  // largest units show: 50 hours and 20 minutes become "2d 2h ago".
  if (minutes <= 0 && hours <= 0 && days <= 0) return "1m ago";
  if (days > 0) return DotNetFormat("{0}d {1}h ago", days, hours);
  if (hours > 0) return DotNetFormat("{0}h {1}m ago", hours, minutes);
  return DotNetFormat("{0}m ago", minutes);
}

std::string GuildScreenRules::OnlineStatusText(const GuildMember& entry, DateTime serverUtcNow) {
  switch (entry.OnlineStatus) {
    case PlayerOnlineStatusType::Online:
      return "<color=#00FF00FF>Online</color>";
    case PlayerOnlineStatusType::Offline: {
      const auto login = ReadGuildLogin(entry);
      return PlayerTask::ToNiceTimeTextDaysShort(login ? serverUtcNow - login->ToUniversalTime()
                                                       : TimeSpan::FromDays(99));
    }
    default:
      return "";
  }
}

std::string GuildScreenRules::SectionHeader(GuildMemberRank rank, std::size_t count) {
  const std::string text = Attributes::GetDescription(rank);
  if (rank != Rank::R4 && rank != Rank::Leader) return text;
  const auto& limits = GuildConstants::MaxMembersOfRank();
  const auto limit = limits.find(rank);
  // A rank without an entry in the limit table shows 0 as its maximum.
  return DotNetFormat("{0} <color={1}>({2}/{3})</color>", text, std::string("#00FFFFFF"),
                      static_cast<std::int64_t>(count), limit == limits.end() ? 0 : limit->second);
}

GuildSkillRow GuildScreenRules::SkillRow(GuildSkillType type, std::int64_t xp) {
  GuildSkillRow row;
  row.Level = GuildExperiance::ToLevel(xp);
  row.LevelText = DotNetFormat("Level: {0}", row.Level);
  // At or past the table's end: experience beyond the last threshold must not reopen the skill.
  row.AtMaximum = row.Level >= GuildConstants::MaxSkillLevel(type);
  const std::int64_t next = GuildExperiance::NextLevelXp(xp);
  if (row.AtMaximum) {
    row.Fill = 1;
  } else {
    const std::int64_t from = GuildExperiance::XpForLevel(row.Level);
    // Progress within the current level, not from zero: with thresholds 100 and 300, 150
    // experience fills 50 / 200 = 0.25. At the maximum this division is skipped.
    row.Fill = static_cast<float>(xp - from) / static_cast<float>(next - from);
  }
  row.XpText = DotNetFormat("{0:N0}/{1:N0}", xp, next);
  row.CurrentBenefit = SkillBenefitText(type, GuildConstants::GetSkillValueFromLevel(type, row.Level));
  row.NextBenefit = SkillBenefitText(type, GuildConstants::GetSkillValueFromLevel(type, row.Level + 1));
  return row;
}

std::int64_t GuildScreenRules::LargestDonation(GuildSkillType type, std::int64_t xp, std::int64_t balance) {
  // Turns negative once experience is past the last threshold, which the clamp below makes 0. If
  // 100 points are missing, a balance of 250 gives 100 and a balance of 40 gives 40.
  const std::int64_t needed = GuildExperiance::XpForLevel(GuildConstants::MaxSkillLevel(type)) - xp;
  return std::max<std::int64_t>(0, std::min(balance, needed));
}

std::vector<GuildSkillType> GuildScreenRules::SkillOrder(std::optional<GuildSkillType> star) {
  // Works on a copy, so moving the star leaves the shared list alone. A star that is not in the
  // list changes nothing.
  std::vector<GuildSkillType> order = GuildConstants::GuildSkillTypes();
  if (star) {
    auto found = std::find(order.begin(), order.end(), *star);
    if (found != order.end()) {
      order.erase(found);
      order.insert(order.begin(), *star);
    }
  }
  return order;
}

// Takes the vector by value, so the caller's order is kept while the entries stay shared. Nulls
// must go before the sort because the comparator dereferences both sides.
GuildScreenRules::Members GuildScreenRules::SortDonations(Members members, DonationLeaderboardType type) {
  std::erase(members, nullptr);
  const auto donated = [type](const GuildMember& m) {
    return type == DonationLeaderboardType::Weekly ? m.WeekDonated : m.TotalDonatedEp;
  };
  std::stable_sort(members.begin(), members.end(), [&](const auto& a, const auto& b) {
    if (donated(*a) != donated(*b)) return donated(*a) > donated(*b);
    if (a->Rank != b->Rank) return a->Rank > b->Rank;
    return CompareNullableOrdinalIgnoreCase(a->Name, b->Name) < 0;
  });
  return members;
}

}  // namespace varnhold
