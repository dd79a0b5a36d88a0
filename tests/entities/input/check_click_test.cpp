/*
 * Checks that tapping the same few spots in an even rhythm is reported, first on CheckClick alone
 * and then through a whole input scene. CheckClick works on a history the caller owns, and its
 * verdict also depends on the clock and on the recent packets, so the tests set both before they
 * tap. An unreported tap is added to the history, while a reported one leaves it as it was. The
 * scene test shows what the input manager adds to this: it sends a report, empties its own history
 * and makes no move for that tap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "entities/input/input_scene.h"
#include "shared/packets/client/character_packets.h"

namespace varnhold {
namespace {

using Spot = engine::Vector2;
constexpr Spot A{100, 100}, B{200, 100}, C{100, 200};

// A cycle of spots tapped in turn; the gap before tap i (from 1) in ms, and the recent messages sent.
struct CycleCase {
  const char* name;
  std::vector<Spot> spots;
  std::function<double(int)> gapMs;
  std::vector<ClientPacketType> sent;
  std::optional<int> reportedAt;  // the tap that is reported, none when no tap of 60 is
};

// Moves come first and attacks last: Sent(2, 8) is eight moves followed by two attacks, ten
// packets like every row of the table.
std::vector<ClientPacketType> Sent(int attacks, int moves) {
  std::vector<ClientPacketType> out(static_cast<std::size_t>(moves),
                                    ClientPacketType::ClientMoveEntityPacket);
  out.insert(out.end(), static_cast<std::size_t>(attacks), ClientPacketType::ClientAttackEntityPacket);
  return out;
}

TEST(RepeatedTaps, TheCycleTable) {
  const auto second = [](int) { return 1000.0; };
  // The first gaps are 1 s, later ones 4 s (3,000 ms off) or 3.999 s (just within).
  const auto drift = [](double later) { return [later](int i) { return i <= 6 ? 1000.0 : later; }; };
  // The reported rows fit five full cycles plus two taps: 5 * 2 + 2 = 12 for two spots and 5 * 3 +
  // 2 = 17 for three.
  const CycleCase cases[] = {
      {"two spots", {A, B}, second, Sent(2, 8), 12},
      {"three spots", {A, B, C}, second, Sent(2, 8), 17},
      {"all moves", {A, B}, second, Sent(0, 10), std::nullopt},
      {"one non-move", {A, B}, second, Sent(1, 9), std::nullopt},
      {"one spot: period 1", {A}, second, Sent(2, 8), std::nullopt},
      {"drift of 3,000 ms", {A, B}, drift(4000), Sent(2, 8), std::nullopt},
      {"drift within the tolerance", {A, B}, drift(3999), Sent(2, 8), 12},
      {"spots within the radius are one", {A, Spot{A.x + 29, A.y}}, second, Sent(2, 8), std::nullopt},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A world per row keeps the clock and the packet history of one case out of the next.
    vhtest::TestWorld world;
    world.Network().PacketHistory.assign(c.sent.begin(), c.sent.end());
    std::vector<TouchHistory> history;
    std::optional<int> reported;
    for (int tap = 1; tap <= 60 && !reported; ++tap) {
      world.UtcClock().Advance(TimeSpan::FromMilliseconds(c.gapMs(tap)));
      // Tap 1 takes the first spot; with two spots, tap 12 gives 11 % 2 = 1, the second.
      const Spot at = c.spots[static_cast<std::size_t>(tap - 1) % c.spots.size()];
      const std::size_t before = history.size();
      if (InputManager::CheckClick(at.x, at.y, history)) {
        reported = tap;
        EXPECT_EQ(history.size(), before);  // the reported tap is not recorded
        EXPECT_EQ(before, static_cast<std::size_t>(tap - 1));
      } else {
        EXPECT_EQ(history.size(), before + 1);
        EXPECT_EQ(history.back().TouchTime, world.ServerUtcNow());
      }
    }
    EXPECT_EQ(reported, c.reportedAt);
  }
}

TEST(RepeatedTaps, TheHistoryKeepsTheNewestHundred) {
  vhtest::TestWorld world;
  std::vector<TouchHistory> history;
  // The taps land 50 apart, wider than the 29 that still counts as one spot, so no spot repeats.
  // Of 130 entries the oldest 30 go, which leaves x from 1500 to 6450.
  for (int tap = 0; tap < 130; ++tap) {
    world.UtcClock().Advance(TimeSpan::FromSeconds(1));
    InputManager::CheckClick(static_cast<float>(tap * 50), 0, history);
  }
  ASSERT_EQ(history.size(), InputManager::TouchHistoryCap);
  EXPECT_EQ(history.front().Position.x, 30 * 50);
  EXPECT_EQ(history.back().Position.x, 129 * 50);
}

TEST(RepeatedTaps, NothingIsRecordedWhileAScreenIsOpen) {
  InputScene s;
  s.OpenScreen();
  std::vector<TouchHistory> history;
  EXPECT_FALSE(InputManager::CheckClick(1, 1, history));
  EXPECT_TRUE(history.empty());
}

TEST(RepeatedTaps, AReportedTapIsSentWithTheDeviceDateAndScreenPositionAndDoesNothingElse) {
  InputScene s;
  s.world.Network().PacketHistory.assign(
      {ClientPacketType::ClientAttackEntityPacket, ClientPacketType::ClientAttackEntityPacket});
  // The server clock runs an hour ahead of the device; the report carries the device's time.
  s.world.SetServerTimeOffset(TimeSpan::FromHours(1));
  s.camera->transform().SetPosition({0, 50, 0});
  const auto& p = s.e.platform();
  const engine::Vector2 centre{p.screenWidth / 2.f, p.screenHeight / 2.f};
  for (int tap = 1; tap <= 12; ++tap) {
    s.After(1000);
    // The frame that TapScreen pumps is taken off here, as After does for real time, so that both
    // clocks put the taps one second apart.
    s.world.UtcClock().Advance(TimeSpan::FromMilliseconds(1000 - vhtest::TestWorld::FrameSeconds * 1000));
    s.TapScreen(tap % 2 ? centre : centre + engine::Vector2{200, 0});
    // The twelfth tap is left out because its report empties the list.
    if (tap < 12) {
      EXPECT_EQ(s.input->TouchHistoryEntries().size(), static_cast<std::size_t>(tap));
    }
  }
  EXPECT_TRUE(s.input->TouchHistoryEntries().empty());
  EXPECT_EQ(s.localActions->moves.size(), 11u);
  std::shared_ptr<ClientActionFinishedPacket> report;
  for (const auto& sent : s.world.Sent()) {
    if (auto r = std::dynamic_pointer_cast<ClientActionFinishedPacket>(sent)) report = r;
  }
  ASSERT_TRUE(report);
  ASSERT_TRUE(report->Date.has_value());
  // An exact match also rules out the server's time, which would be an hour later.
  EXPECT_EQ(*report->Date, DateTime::UtcNow());
  EXPECT_EQ(report->Position.X, centre.x + 200);
  // The packet's Z carries the screen's y. Tap 12 is even, so its x is the one 200 right of the
  // centre.
  EXPECT_EQ(report->Position.Z, centre.y);
}

}  // namespace
}  // namespace varnhold
