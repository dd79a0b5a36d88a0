#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/guilds/guild.h"
#include "shared/time/date_time.h"

namespace varnhold {

enum class DonationLeaderboardType : std::int32_t {
  Weekly = 0,
  Total = 1,
};

// The apply, cancel, accept and decline buttons of a guild seen by a player without a guild.
struct GuildRequestButtons {
  bool Apply = false;
  bool Cancel = false;
  bool Accept = false;
  bool Decline = false;
  bool Any() const { return Apply || Cancel || Accept || Decline; }
  bool operator==(const GuildRequestButtons&) const = default;
};

// What the management tab offers the player's own rank (none outside the guild).
struct GuildManageButtons {
  bool ManageMembers = false;
  bool ManageGuild = false;
  bool Leave = false;
  bool operator==(const GuildManageButtons&) const = default;
};

// The buttons of one row of the member management dialog.
struct GuildMemberRowButtons {
  bool Kick = false;
  bool Increase = false;
  bool Decrease = false;
  bool operator==(const GuildMemberRowButtons&) const = default;
};

// One skill row: its level, fill and texts from the skill's experience.
struct GuildSkillRow {
  std::int32_t Level = 1;
  bool AtMaximum = false;
  float Fill = 0;
  std::string LevelText;
  std::string XpText;
  std::string CurrentBenefit;
  std::string NextBenefit;
};

// The decisions of the guild screens, apart from the views that show them.
struct GuildScreenRules {
  using Members = std::vector<std::shared_ptr<GuildMember>>;
  using SearchGuilds = std::vector<std::shared_ptr<SearchGuild>>;

  // `request` is the player's own invite or application for the guild, if any.
  static GuildRequestButtons RequestButtons(const GuildMember* request, bool allowRequests, bool sameFaction);
  static GuildManageButtons ManageButtons(std::optional<GuildMemberRank> ownRank);
  // `leaderAway`: the guild has a leader who has not logged in for 14 days.
  static GuildMemberRowButtons MemberRowButtons(GuildMemberRank ownRank, GuildMemberRank entryRank,
                                                bool ownRow, bool leaderAway);
  static bool IsLeaderAway(const GuildMember* leader, DateTime deviceUtcNow);

  // "[PRE] Name".
  static std::string GuildTitle(const std::optional<std::string>& prefix,
                                const std::optional<std::string>& name);
  // "{members} / {slots}": members of rank R1 and above against the guild's member slots.
  static std::string MemberCountText(const Guild& guild);
  // The description without its rich-text tags (any player writes it), line breaks kept.
  static std::string PlainDescription(const std::string& description);

  // Invites first, then applications, then guilds open to requests, then by name ignoring case; equal
  // keys keep the server's order.
  static SearchGuilds SortSearchGuilds(const SearchGuilds& guilds,
                                       const std::function<bool(const Guid&)>& hasInviteFrom,
                                       const std::function<bool(const Guid&)>& hasRequestTo);
  // The guilds whose name or prefix holds the text, ignoring case; all of them for an empty text.
  static SearchGuilds FilterSearchGuilds(const SearchGuilds& guilds, const std::string& text);
  // At least one page.
  static int PageCount(std::size_t count, std::size_t pageSize);
  // Index range [first, first + count) of the page.
  static std::pair<std::size_t, std::size_t> PageRange(std::size_t count, std::size_t pageSize, int page);

  // "Unknown" for a missing or unreadable login (the latter logged), else "1m ago", "{0}m ago",
  // "{0}h {1}m ago" or "{0}d {1}h ago".
  static std::string GetLastLoginNiceText(const std::optional<std::string>& lastLogin, DateTime serverUtcNow);
  // The dialog's online column: "Online" in green, the time since the last login for an offline entry
  // (99 days without a readable login), empty otherwise.
  static std::string OnlineStatusText(const GuildMember& entry, DateTime serverUtcNow);
  // "{rank} <color=#00FFFFFF>({n}/{max})</color>" for officers and the leader, the rank's text otherwise.
  static std::string SectionHeader(GuildMemberRank rank, std::size_t count);

  static GuildSkillRow SkillRow(GuildSkillType type, std::int64_t xp);
  // The most points one donation can give the skill: never more than the balance or than the skill still
  // needs for its highest level, never below 0.
  static std::int64_t LargestDonation(GuildSkillType type, std::int64_t xp, std::int64_t balance);
  // The skills in order, the starred one first.
  static std::vector<GuildSkillType> SkillOrder(std::optional<GuildSkillType> star);
  // Most donated first (of the week or in total), then the higher rank, then by name ignoring case.
  static Members SortDonations(Members members, DonationLeaderboardType type);
};

}  // namespace varnhold
