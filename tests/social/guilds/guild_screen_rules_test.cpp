/*
 * Checks the rules behind the guild screens as plain function calls: name and prefix refusal,
 * button visibility, login texts, search order, paging, skill progress and donation ranking.
 * Tables of cases hold the inputs beside the expected results, and the loops over them print the
 * inputs when a comparison fails. No window, server or player is built here. Ranks, guilds and the
 * current time go in as arguments, so the tests share no state and can run in any order. Found and
 * SearchNames serve the search test, one making guilds and the other reducing a result to names so
 * that its order can be compared.
 */
#include "social/guilds/guild_screen_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/guilds/guild_experiance.h"
#include "shared/guilds/guild_names.h"
#include "shared/social/player_friend.h"
#include "shared/time/time_span.h"

namespace varnhold {
namespace {

using R = GuildMemberRank;
using Rules = GuildScreenRules;

// Length is judged before content, and in characters rather than bytes. The text of ö, A and b
// takes four bytes but counts as three characters, so as a prefix it is refused for its content,
// not its length. Wölfe as a prefix fails on length, although the ö would be refused too.
TEST(GuildScreenRulesTest, NamesAndPrefixesAreCheckedOverTheWholeText) {
  struct Case {
    std::string text;
    std::optional<InfoTypes> name, prefix;
  };
  // A name takes 3 to 12 characters and a prefix exactly 3. The trailing newline rows matter
  // because a pattern whose end anchor tolerates a final newline would accept them. The literal
  // with ö before Ab is split in two because a hex escape swallows all hex digits that follow, and
  // both A and b are hex digits.
  const Case cases[] = {
      {"", InfoTypes::NameLengthInvalid, InfoTypes::GuildPrefixLengthInvalid},
      {"Ab", InfoTypes::NameLengthInvalid, InfoTypes::GuildPrefixLengthInvalid},
      {"Abc", std::nullopt, std::nullopt},
      {"Wolf", std::nullopt, InfoTypes::GuildPrefixLengthInvalid},
      {"A1c", InfoTypes::InvalidGuildName, InfoTypes::InvalidGuildPrefix},
      {"A c", InfoTypes::InvalidGuildName, InfoTypes::InvalidGuildPrefix},
      {"Abcdefghijkl", std::nullopt, InfoTypes::GuildPrefixLengthInvalid},
      {"Abcdefghijklm", InfoTypes::NameLengthInvalid, InfoTypes::GuildPrefixLengthInvalid},
      {"W\xC3\xB6lfe", InfoTypes::InvalidGuildName, InfoTypes::GuildPrefixLengthInvalid},
      {"\xC3\xB6"
       "Ab",
       InfoTypes::InvalidGuildName, InfoTypes::InvalidGuildPrefix},
      {"Wolves\n", InfoTypes::InvalidGuildName, InfoTypes::GuildPrefixLengthInvalid},
      {"Ab\n", InfoTypes::InvalidGuildName, InfoTypes::InvalidGuildPrefix},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuildNames::NameRefusal(c.text), c.name) << c.text;
    EXPECT_EQ(GuildNames::PrefixRefusal(c.text), c.prefix) << c.text;
  }
}

TEST(GuildScreenRulesTest, JoinButtonsFollowTheRequestTheGuildAndTheFaction) {
  GuildMember invited, requested;
  invited.Rank = R::Invited;
  requested.Rank = R::Requested;
  struct Case {
    const char* name;
    const GuildMember* request;
    bool allow, sameFaction;
    GuildRequestButtons buttons;
  };
  // An existing request outweighs the guild's settings: the invited row still gets its two buttons
  // although the guild is closed and of another faction. Without a request, both openness and the
  // same faction are needed for a button to appear.
  const Case cases[] = {
      {"open, own faction", nullptr, true, true, {true, false, false, false}},
      {"open, other faction", nullptr, true, false, {}},
      {"closed", nullptr, false, true, {}},
      {"applied", &requested, true, true, {false, true, false, false}},
      {"invited to a closed guild", &invited, false, false, {false, false, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::RequestButtons(c.request, c.allow, c.sameFaction), c.buttons) << c.name;
    EXPECT_EQ(Rules::RequestButtons(c.request, c.allow, c.sameFaction).Any(), c.buttons.Any()) << c.name;
  }
  struct ManageCase {
    std::optional<R> rank;
    GuildManageButtons buttons;
  };
  // A missing rank gives the same buttons as R1 and R3. The third flag is off for the leader
  // alone, while the second is on for the leader alone.
  const ManageCase manage[] = {
      {std::nullopt, {false, false, true}}, {R::R1, {false, false, true}},    {R::R3, {false, false, true}},
      {R::R4, {true, false, true}},         {R::Leader, {true, true, false}},
  };
  for (const ManageCase& c : manage)
    EXPECT_EQ(Rules::ManageButtons(c.rank), c.buttons) << (c.rank ? static_cast<int>(*c.rank) : -1);
}

TEST(GuildScreenRulesTest, MemberRowButtonsFollowTheRankTable) {
  // "+" promote, "-" demote, "k" kick; rows the own rank, columns the entry's rank Invited .. Leader.
  struct Case {
    R own;
    std::vector<std::string> cells;
  };
  // Cells are indexed by the numeric value of the entry's rank, so a new rank needs a further cell
  // in each row. Promotion and demotion are separate rights: for own rank R4, the cell at index 3
  // allows both, and the one at index 4 leaves only the kick.
  const Case table[] = {
      {R::R1, {"+", "", "", "", "", "", ""}},
      {R::R2, {"+", "+", "", "", "", "", ""}},
      {R::R3, {"+", "+", "+", "", "", "", ""}},
      {R::R4, {"+k", "+k", "+k", "+-k", "k", "", ""}},
      {R::Leader, {"+k", "+k", "+k", "+-k", "+-k", "+-k", "own"}},
  };
  for (const Case& c : table) {
    for (int entry = 0; entry <= static_cast<int>(R::Leader); ++entry) {
      // A guild has one leader: the leader's cell is only ever its own row, checked below.
      if (c.cells[static_cast<std::size_t>(entry)] == "own") continue;
      // The last two arguments mark the player's own row and an absent leader. Both stay off here,
      // so the table covers rows of other members only.
      const auto b = Rules::MemberRowButtons(c.own, static_cast<R>(entry), false, false);
      // The signs are joined in the fixed order plus, minus, k. Cells in the table must use that
      // order too, or equal rights would compare as different.
      std::string got = std::string(b.Increase ? "+" : "") + (b.Decrease ? "-" : "") + (b.Kick ? "k" : "");
      EXPECT_EQ(got, c.cells[static_cast<std::size_t>(entry)]) << static_cast<int>(c.own) << "/" << entry;
    }
  }
  // The own row: only an officer, and only while the leader is away.
  EXPECT_EQ(Rules::MemberRowButtons(R::R4, R::R4, true, true), (GuildMemberRowButtons{false, true, false}));
  // Each of these three calls departs from the accepted one above: first the leader is back, then
  // the own rank is Leader, then it is R3. None of them may leave a button.
  EXPECT_EQ(Rules::MemberRowButtons(R::R4, R::R4, true, false), GuildMemberRowButtons{});
  EXPECT_EQ(Rules::MemberRowButtons(R::Leader, R::Leader, true, true), GuildMemberRowButtons{});
  EXPECT_EQ(Rules::MemberRowButtons(R::R3, R::R3, true, true), GuildMemberRowButtons{});
}

TEST(GuildScreenRulesTest, TheLeaderIsAwayAfterFourteenDaysOrWithoutALogin) {
  // A fixed time keeps the results independent of the clock of the machine. The logins below fall
  // on 2 June and 31 May, one day to either side of the limit.
  const DateTime now(2026, 6, 15, 12, 0, 0, DateTimeKind::Utc);
  GuildMember leader;
  // This member has no login time yet, which counts as away. A null leader, checked last, does
  // not.
  EXPECT_TRUE(Rules::IsLeaderAway(&leader, now));
  leader.LastLoginDateTime = (now - TimeSpan::FromDays(13)).ToString();
  EXPECT_FALSE(Rules::IsLeaderAway(&leader, now));
  leader.LastLoginDateTime = (now - TimeSpan::FromDays(15)).ToString();
  EXPECT_TRUE(Rules::IsLeaderAway(&leader, now));
  EXPECT_FALSE(Rules::IsLeaderAway(nullptr, now));
}

TEST(GuildScreenRulesTest, LastLoginTexts) {
  const DateTime now(2026, 6, 15, 12, 0, 0, DateTimeKind::Utc);
  const auto ago = [&](TimeSpan span) { return std::optional<std::string>((now - span).ToString()); };
  struct Case {
    std::optional<std::string> login;
    std::string text;
  };
  // The text keeps the two largest units, so 26 hours read as 1d 2h and 90 minutes as 1h 30m.
  // Anything below a minute is raised to 1m, as the 20 seconds show. A login that is missing or
  // can't be parsed gives Unknown instead of failing.
  const Case cases[] = {
      {ago(TimeSpan::FromMinutes(90)), "1h 30m ago"},
      {ago(TimeSpan::FromHours(26)), "1d 2h ago"},
      {ago(TimeSpan::FromSeconds(20)), "1m ago"},
      {ago(TimeSpan::FromMinutes(7)), "7m ago"},
      {std::nullopt, "Unknown"},
      {std::string(), "Unknown"},
      {std::string("yesterday-ish"), "Unknown"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rules::GetLastLoginNiceText(c.login, now), c.text) << c.login.value_or("-");

  GuildMember entry;
  // No login time is set on this entry, so the offline row shows 99d 0h, unlike the Unknown that
  // the login text gives for a missing time.
  entry.OnlineStatus = PlayerOnlineStatusType::Offline;
  EXPECT_EQ(Rules::OnlineStatusText(entry, now), "99d 0h");
  entry.OnlineStatus = PlayerOnlineStatusType::Online;
  EXPECT_EQ(Rules::OnlineStatusText(entry, now), "<color=#00FF00FF>Online</color>");
  entry.OnlineStatus = PlayerOnlineStatusType::Unknown;
  EXPECT_EQ(Rules::OnlineStatusText(entry, now), "");
}

TEST(GuildScreenRulesTest, SectionHeadersCountOfficersAndTheLeader) {
  // Only ranks with limited places show a count: ten for officers, one for the leader. The 4
  // passed for R3 leaves no trace in its header.
  EXPECT_EQ(Rules::SectionHeader(R::R4, 3), "Officer <color=#00FFFFFF>(3/10)</color>");
  EXPECT_EQ(Rules::SectionHeader(R::Leader, 1), "Leader <color=#00FFFFFF>(1/1)</color>");
  EXPECT_EQ(Rules::SectionHeader(R::R3, 4), "Valued Member");
}

TEST(GuildScreenRulesTest, DescriptionsLoseTheirTagsAndKeepTheirLines) {
  // Angle brackets alone don't make a tag. The comparison text survives even though its signs
  // enclose some words, and in the last text the first sign stays while the b tag right behind it
  // goes.
  EXPECT_EQ(Rules::PlainDescription("<color=red>Hello</color>\n<b>all</b>"), "Hello\nall");
  EXPECT_EQ(Rules::PlainDescription("3 < 4 and 5 > 2"), "3 < 4 and 5 > 2");
  EXPECT_EQ(Rules::PlainDescription("a <<b>c"), "a <c");
}

// Each guild gets a fresh GuildGuid, by which the sort's callbacks recognise it, so two guilds may
// share a name without being confused.
std::shared_ptr<SearchGuild> Found(const std::string& name, const std::string& prefix, bool allow) {
  auto guild = std::make_shared<SearchGuild>();
  guild->GuildGuid = Guid::NewGuid();
  guild->Name = name;
  guild->Prefix = prefix;
  guild->AllowRequests = allow;
  return guild;
}

// Name is dereferenced without a check, so each guild passed in must have one.
std::vector<std::string> SearchNames(const Rules::SearchGuilds& guilds) {
  std::vector<std::string> names;
  for (const auto& g : guilds) names.push_back(*g->Name);
  return names;
}

TEST(GuildScreenRulesTest, SearchSortsByInviteApplicationOpennessAndNameStably) {
  // Charlie and echo are closed, yet lead through the invitation and the application. Then come
  // the open guilds by name without regard to case, and closed Alpha ends the list. The names
  // bravo and BRAVO compare equal, so they keep the server's order.
  const Rules::SearchGuilds server = {Found("delta", "DLT", true), Found("Alpha", "ALP", false),
                                      Found("bravo", "BRV", true), Found("Charlie", "CHA", false),
                                      Found("BRAVO", "BRX", true), Found("echo", "ECH", false)};
  const Guid invitedBy = server[3]->GuildGuid;  // Charlie
  const Guid appliedTo = server[5]->GuildGuid;  // echo
  const auto sorted = Rules::SortSearchGuilds(
      server, [&](const Guid& g) { return g == invitedBy; }, [&](const Guid& g) { return g == appliedTo; });
  EXPECT_EQ(SearchNames(sorted),
            (std::vector<std::string>{"Charlie", "echo", "bravo", "BRAVO", "delta", "Alpha"}));
  // Filtering ignores case and keeps the server's order, not the sorted one. A match may start
  // inside the name, as lpha does in Alpha.
  EXPECT_EQ(SearchNames(Rules::FilterSearchGuilds(server, "br")),
            (std::vector<std::string>{"bravo", "BRAVO"}));
  EXPECT_EQ(SearchNames(Rules::FilterSearchGuilds(server, "ech")), (std::vector<std::string>{"echo"}));
  EXPECT_EQ(SearchNames(Rules::FilterSearchGuilds(server, "lpha")), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(Rules::FilterSearchGuilds(server, "").size(), server.size());
  EXPECT_TRUE(Rules::FilterSearchGuilds(server, "zz").empty());
}

TEST(GuildScreenRulesTest, PagesOfTheSearch) {
  struct Case {
    std::size_t count, size;
    int pages, page;
    std::size_t first, shown;
  };
  // Pages count from 0, and an empty result still has one page. Eleven entries at five per page
  // need three pages: page 2 starts at 2 * 5 = 10 and shows the one left. Page 3 lies past the end
  // and gives start 15 with nothing shown, rather than a negative count.
  const Case cases[] = {
      {0, 5, 1, 0, 0, 0},   {5, 5, 1, 0, 0, 5},   {10, 5, 2, 1, 5, 5},
      {11, 5, 3, 2, 10, 1}, {11, 5, 3, 3, 15, 0}, {4, 5, 1, 0, 0, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::PageCount(c.count, c.size), c.pages) << c.count;
    EXPECT_EQ(Rules::PageRange(c.count, c.size, c.page), std::make_pair(c.first, c.shown))
        << c.count << "/" << c.page;
  }
}

TEST(GuildScreenRulesTest, SkillRowsOverTheirExperience) {
  using S = GuildSkillType;
  struct Case {
    S type;
    std::int64_t xp;
    std::int32_t level;
    bool max;
    std::string xpText, current, next;
  };
  const std::int64_t attackMax = GuildExperiance::XpForLevel(12);
  const Case cases[] = {
      {S::AttackPercentBoost, 0, 1, false, "0/31,000", "+0%", "+1%"},
      {S::Membership, 0, 1, false, "0/31,000", "+25", "+30"},
      {S::AttackPercentBoost, 31'000, 2, false, "31,000/242,000", "+1%", "+2%"},
      {S::AttackPercentBoost, attackMax, 12, true, "", "+12%", ""},
      // Past the last threshold the row stays at its maximum.
      {S::AttackPercentBoost, GuildExperiance::XpForLevel(14), 14, true, "", "+12%", ""},
  };
  for (const Case& c : cases) {
    const GuildSkillRow row = Rules::SkillRow(c.type, c.xp);
    EXPECT_EQ(row.Level, c.level) << c.xp;
    EXPECT_EQ(row.AtMaximum, c.max) << c.xp;
    EXPECT_EQ(row.CurrentBenefit, c.current) << c.xp;
    // Rows at the maximum are checked only for a full bar. The blank texts in their table entries
    // are fillers and are not compared.
    if (!c.max) {
      EXPECT_EQ(row.XpText, c.xpText) << c.xp;
      EXPECT_EQ(row.NextBenefit, c.next) << c.xp;
    } else {
      EXPECT_FLOAT_EQ(row.Fill, 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(Rules::SkillRow(S::AttackPercentBoost, 0).Fill, 0.0f);
  // Level 2 is reached at 31,000, so 15,500 fills half the bar.
  EXPECT_NEAR(Rules::SkillRow(S::AttackPercentBoost, 15'500).Fill, 0.5f, 1e-6);

  // A donation is cut to what is missing up to the maximum: with 10,000 left, an offer of 50,000
  // becomes 10,000. Past the maximum or for a negative offer the result is 0, never below it.
  EXPECT_EQ(Rules::LargestDonation(S::AttackPercentBoost, attackMax - 10'000, 50'000), 10'000);
  EXPECT_EQ(Rules::LargestDonation(S::AttackPercentBoost, 0, 50'000), 50'000);
  EXPECT_EQ(Rules::LargestDonation(S::AttackPercentBoost, GuildExperiance::XpForLevel(14), 50'000), 0);
  EXPECT_EQ(Rules::LargestDonation(S::Membership, 0, -5), 0);
}

TEST(GuildScreenRulesTest, TheStarredSkillLeadsAndDonationsRankWithTies) {
  const auto order = Rules::SkillOrder(GuildSkillType::HealthPercentBoost);
  // The size must hold before indexing, since reading past a shorter list would be undefined.
  ASSERT_EQ(order.size(), 8u);
  EXPECT_EQ(order[0], GuildSkillType::HealthPercentBoost);
  EXPECT_EQ(order[1], GuildSkillType::AttackPercentBoost);
  EXPECT_EQ(order[5], GuildSkillType::SkillXpPercentBoost);
  EXPECT_EQ(Rules::SkillOrder(std::nullopt)[0], GuildSkillType::AttackPercentBoost);

  const auto member = [](const std::string& name, R rank, std::int64_t week, std::int64_t total) {
    auto m = std::make_shared<GuildMember>();
    m->Name = name;
    m->Rank = rank;
    m->WeekDonated = week;
    m->TotalDonatedEp = total;
    return m;
  };
  // Four members tie at 50 for the week. Zed leads them by rank despite the name, and the R1
  // members follow by name. In the total list only Zed and Abe tie, at 100, and rank again
  // decides.
  const Rules::Members members = {member("cara", R::R1, 50, 900), member("Abe", R::R1, 50, 100),
                                  member("Zed", R::R4, 50, 100), member("bo", R::R2, 80, 10),
                                  member("abe", R::R1, 50, 5)};
  std::vector<std::string> weekly, total;
  for (const auto& m : Rules::SortDonations(members, DonationLeaderboardType::Weekly))
    weekly.push_back(*m->Name);
  for (const auto& m : Rules::SortDonations(members, DonationLeaderboardType::Total))
    total.push_back(*m->Name);
  EXPECT_EQ(weekly, (std::vector<std::string>{"bo", "Zed", "Abe", "abe", "cara"}));
  EXPECT_EQ(total, (std::vector<std::string>{"cara", "Zed", "Abe", "bo", "abe"}));
}

}  // namespace
}  // namespace varnhold
