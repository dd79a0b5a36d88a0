/*
 * Checks the sort orders that CompareTo gives guild search results, guild members and guilds, and
 * the rule that decides whether a member's last login lies within a period. Small builders make
 * the objects, tables pair them with an expected sign, and one test runs a real sort with the same
 * comparison. The activity tests share a fixture that empties the global log before they run,
 * because they also check what gets logged.
 */
#include "shared/guilds/guild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"

namespace varnhold {
namespace {

// The member ordering ranks these three values as 0 before 1 before 2, so the cast numbers matter
// to the expected results.
constexpr auto kOnline = static_cast<PlayerOnlineStatusType>(0);
constexpr auto kOffline = static_cast<PlayerOnlineStatusType>(1);
constexpr auto kUnknown = static_cast<PlayerOnlineStatusType>(2);

// Ids differ in the last byte alone, so comparing two of them comes down to that byte.
Guid IdOf(std::uint8_t last) { return Guid(0x10, 0, 0, {0, 0, 0, 0, 0, 0, 0, last}); }

SearchGuild Found(std::int64_t points, bool allowRequests, std::string name) {
  SearchGuild guild;
  guild.TotalEldrithPoints = points;
  guild.AllowRequests = allowRequests;
  guild.Name = std::move(name);
  return guild;
}

// Members get id 1 unless a row passes another, so rows without an id can't be decided by the
// player id tie-break.
GuildMember Member(PlayerOnlineStatusType status, GuildMemberRank rank, std::string name,
                   std::uint8_t id = 1) {
  GuildMember member;
  member.OnlineStatus = status;
  member.Rank = rank;
  member.Name = std::move(name);
  member.PlayerGuid = IdOf(id);
  return member;
}

// Reduces a comparison result to -1, 0 or 1, so the tables check direction and leave the magnitude
// open.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(GuildOrderingTest, SearchResults) {
  struct Case {
    const char* what;
    SearchGuild a, b;
    int expected;
  };
  const Case cases[] = {
      {"more points first", Found(500, true, "Zed"), Found(100, false, "alpha"), -1},
      {"fewer points last", Found(100, false, "alpha"), Found(500, true, "Zed"), 1},
      {"closed before open", Found(100, false, "Zed"), Found(100, true, "alpha"), -1},
      {"open after closed", Found(100, true, "alpha"), Found(100, false, "Zed"), 1},
      {"then name ignoring case", Found(100, true, "alpha"), Found(100, true, "Beta"), -1},
      {"names equal ignoring case", Found(100, true, "ALPHA"), Found(100, true, "alpha"), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(c.a.CompareTo(&c.b)), c.expected) << c.what;
  }
  // Null sorts before any guild, even one with no points and an empty name. The exact value 1 is
  // expected here, not just the sign.
  EXPECT_EQ(Found(0, false, "").CompareTo(nullptr), 1);
}

TEST(GuildOrderingTest, Members) {
  using enum GuildMemberRank;
  struct Case {
    const char* what;
    GuildMember a, b;
    int expected;
  };
  // The second key of a row usually points the other way: an offline Leader named alpha still
  // follows an online R1 named Zed, so status must be compared before rank and name.
  const Case cases[] = {
      {"online before offline", Member(kOnline, R1, "Zed"), Member(kOffline, Leader, "alpha"), -1},
      {"offline before unknown", Member(kOffline, R1, "Zed"), Member(kUnknown, Leader, "alpha"), -1},
      {"higher rank first", Member(kOnline, Leader, "Zed"), Member(kOnline, R4, "alpha"), -1},
      {"requests below recruits", Member(kOnline, Requested, "alpha"), Member(kOnline, R1, "Zed"), 1},
      {"then name ignoring case", Member(kOnline, R2, "alpha"), Member(kOnline, R2, "Beta"), -1},
      {"then player id", Member(kOnline, R2, "Anna", 2), Member(kOnline, R2, "anna", 1), 1},
      {"same entry", Member(kOnline, R2, "Anna", 1), Member(kOnline, R2, "ANNA", 1), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(c.a.CompareTo(&c.b)), c.expected) << c.what;
    // Swapping the operands must flip the sign; a sort needs this antisymmetry to give a defined
    // order.
    EXPECT_EQ(Sign(c.b.CompareTo(&c.a)), -c.expected) << c.what << " (reversed)";
  }
}

TEST(GuildOrderingTest, SortsAMemberListAsTheGuildScreenShowsIt) {
  using enum GuildMemberRank;
  std::vector<GuildMember> members{Member(kOffline, Leader, "Lead", 1), Member(kOnline, R1, "bob", 2),
                                   Member(kOnline, R4, "Officer", 3), Member(kOnline, R1, "Al", 4)};
  std::stable_sort(members.begin(), members.end(),
                   [](const GuildMember& a, const GuildMember& b) { return a.CompareTo(&b) < 0; });
  std::vector<std::string> names;
  for (const auto& m : members) names.push_back(m.Name.value_or(""));
  // Lead comes last despite the highest rank because he is offline. Al and bob share status and
  // rank, so the name decides.
  EXPECT_EQ(names, (std::vector<std::string>{"Officer", "Al", "bob", "Lead"}));
}

TEST(GuildOrderingTest, GuildsByName) {
  GuildData alpha;
  alpha.Name = "alpha";
  GuildData beta;
  beta.Name = "Beta";
  // Case has to be ignored for this to hold: by character code, B (66) would come before a (97).
  EXPECT_LT(alpha.CompareTo(&beta), 0);
  EXPECT_GT(beta.CompareTo(&alpha), 0);
  EXPECT_EQ(alpha.CompareTo(nullptr), 1);

  Guild a;
  // The guild gets its own copy of the header, and Guild::CompareTo then orders by the names in
  // the headers.
  a.GuildData = std::make_shared<GuildData>(alpha);
  Guild b;
  b.GuildData = std::make_shared<GuildData>(beta);
  EXPECT_LT(a.CompareTo(&b), 0);
  EXPECT_EQ(a.CompareTo(nullptr), 1);
  // A guild without a header sorts as an empty name.
  const Guild headless;
  EXPECT_GT(a.CompareTo(&headless), 0);
}

class GuildMemberActivityTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::CurrentLog().Clear(); }

  // Passing a fixed current time keeps the results independent of the clock. With the 14 day
  // period, a login 13 days 23:59:59 ago still counts and one exactly 14 days ago does not.
  const DateTime now_{2026, 3, 20, 12, 0, 0, DateTimeKind::Utc};
  const TimeSpan period_ = TimeSpan(14, 0, 0, 0);
};

TEST_F(GuildMemberActivityTest, ReadsTheLoginTimeAgainstThePeriod) {
  struct Case {
    std::string login;
    bool active;
  };
  // Converted to the machine's local time first, so the text without a zone names the same instant
  // whatever zone the test runs in.
  const DateTime threeDaysAgoLocal = DateTime(2026, 3, 17, 12, 0, 0, DateTimeKind::Utc).ToLocalTime();
  const DateTime twentyDaysAgoLocal = DateTime(2026, 2, 28, 12, 0, 0, DateTimeKind::Utc).ToLocalTime();
  const Case cases[] = {
      {"2026-03-17T12:00:00Z", true},
      {"2026-03-06T12:00:01Z", true},
      {"2026-03-06T12:00:00Z", false},  // exactly the period ago is not later than the limit
      {"2026-02-28T12:00:00Z", false},
      // Text without a zone is the device's local time.
      {threeDaysAgoLocal.ToString("yyyy-MM-ddTHH:mm:ss"), true},
      {twentyDaysAgoLocal.ToString("yyyy-MM-ddTHH:mm:ss"), false},
      {threeDaysAgoLocal.ToString(), true},
  };
  for (const auto& c : cases) {
    GuildMember member;
    member.LastLoginDateTime = c.login;
    EXPECT_EQ(member.IsActiveInPeriod(period_, now_), c.active) << c.login;
  }
  // Every format in the table must be read without logging an error.
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);
}

TEST_F(GuildMemberActivityTest, EmptyOrUnreadableLoginIsNeverActive) {
  GuildMember member;
  // A member with no login time is a normal case: inactive, with nothing logged.
  EXPECT_FALSE(member.IsActiveInPeriod(period_, now_));
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);

  // Text that can't be read also means inactive, but it is logged together with the offending
  // text.
  member.LastLoginDateTime = "yesterday";
  EXPECT_FALSE(member.IsActiveInPeriod(period_, now_));
  EXPECT_TRUE(engine::CurrentLog().Contains("yesterday"));
}

}  // namespace
}  // namespace varnhold
