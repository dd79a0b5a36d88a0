/*
 * Pins down the records exchanged at sign-in: which fields decide equality and hashing, how launch
 * dates are read, and what the text forms may show. Equality and hash are checked together,
 * because hashed containers need equal values to hash alike. The last part fills requests and
 * responses with random secrets and searches their text for any fragment, while also requiring the
 * harmless fields to appear. The launch date checks use the engine's current log, which is shared
 * state and is cleared before counting.
 */
#include "shared/account/sign_in_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>

#include "engine/log.h"
#include "shared/account/account_bodies.h"

namespace varnhold {
namespace {

// The arguments run kind, number, realm, the same order in which ChannelIdentifier is filled
// below.
ChannelInstance Channel(ChannelInstanceType type, int id, int faction) {
  ChannelInstance channel;
  channel.ChannelInstanceType = type;
  channel.ChannelId = id;
  channel.FactionId = faction;
  return channel;
}

TEST(SignInRecords, ChannelsAreTheSameChannelByKindNumberAndRealm) {
  ChannelInstance a = Channel(ChannelInstanceType::Open, 3, 7);
  a.Address = "10.0.0.1";
  a.UdpPort = 5000;
  a.OnlineCount = 12;
  ChannelInstance b = Channel(ChannelInstanceType::Open, 3, 7);
  b.Address = "10.0.0.2";
  b.TcpPort = 6000;
  b.ChannelName = "Two";
  // Address, ports, name and online count all differ or are set on one side only, yet none of them
  // takes part in the identity.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

  const ChannelIdentifier where{ChannelInstanceType::Open, 3, 7};
  EXPECT_TRUE(a == where);
  EXPECT_EQ(a.GetHashCode(), where.GetHashCode());
  // (type * 397 ^ id) * 397 ^ faction
  EXPECT_EQ(where.GetHashCode(), (1 * 397 ^ 3) * 397 ^ 7);

  // Each of these differs from a in exactly one of the three identity fields, so dropping any
  // field from the comparison fails here.
  for (const auto& other :
       {Channel(ChannelInstanceType::Faction, 3, 7), Channel(ChannelInstanceType::Open, 4, 7),
        Channel(ChannelInstanceType::Open, 3, 8)}) {
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(other == where);
  }
  // The second insert finds an equal element with the same hash and is dropped, which works only
  // while both operators use the same fields.
  std::unordered_set<ChannelInstance> set{a, b};
  EXPECT_EQ(set.size(), 1u);
}

TEST(SignInRecords, AuthIdentifiersCompareOrdinallyAndNullSafely) {
  PlayerAuthIdentifier google{"abc", AuthType::Google};
  PlayerAuthIdentifier same{"abc", AuthType::Google};
  EXPECT_EQ(google, same);
  EXPECT_EQ(google.GetHashCode(), same.GetHashCode());
  EXPECT_NE(google, (PlayerAuthIdentifier{"ABC", AuthType::Google}));
  EXPECT_NE(google, (PlayerAuthIdentifier{"abc", AuthType::Apple}));
  // An absent text adds nothing to the hash, so only the type's 3 remains.
  EXPECT_EQ((PlayerAuthIdentifier{std::nullopt, AuthType::Apple}).GetHashCode(), 3);
  EXPECT_EQ((PlayerAuthIdentifier{std::nullopt, AuthType::Apple}), (PlayerAuthIdentifier{std::nullopt, AuthType::Apple}));
  EXPECT_NE((PlayerAuthIdentifier{"", AuthType::Apple}), (PlayerAuthIdentifier{std::nullopt, AuthType::Apple}));

  // Two null pointers count as equal and a single null never does, on either side, so callers need
  // no null check of their own.
  EXPECT_TRUE(PlayerAuthIdentifier::Equals(nullptr, nullptr));
  EXPECT_FALSE(PlayerAuthIdentifier::Equals(&google, nullptr));
  EXPECT_FALSE(PlayerAuthIdentifier::Equals(nullptr, &google));
  EXPECT_TRUE(PlayerAuthIdentifier::Equals(&google, &same));
}

TEST(SignInRecords, FactionsCompareWithoutTheirCounts) {
  FactionInformation a;
  a.FactionId = 4;
  a.FactionName = "Thornmere";
  a.InstanceType = ChannelInstanceType::FactionGroup;
  a.LaunchDate = "05/03/2021";
  a.MinChannelCount = 2;
  a.GroupedFactionIds = {1, 3};
  FactionInformation b = a;
  // The counts and their time stamp change while a faction stays the same, so they must stay out
  // of both equality and hash.
  b.FactionCount = 900;
  b.ActiveFactionCount = 40;
  b.CountsUpdatedAt = "now";
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

  FactionInformation c = a;
  // Grouped ids are compared by content: the lists have the same length and differ only in the
  // last id.
  c.GroupedFactionIds = {1, 4};
  EXPECT_NE(a, c);
  c = a;
  // Names are compared with regard to case.
  c.FactionName = "thornmere";
  EXPECT_NE(a, c);

  FactionInformation bare;
  bare.FactionId = 9;
  // Absent texts and lists hash as 0: ((((9*397^0)*397^0)*397^0)*397^0)*397^0
  std::int32_t expected = 9;
  // XOR with 0 changes nothing, so five plain multiplications remain. The fourth already exceeds
  // 32 bits (9 * 397^3 is 563136957), hence the unsigned arithmetic, which wraps where signed
  // overflow would be undefined.
  for (int i = 0; i < 5; ++i)
    expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(expected) * 397u);
  EXPECT_EQ(bare.GetHashCode(), expected);
}

struct LaunchCase {
  const char* Text;
  std::optional<DateTime> Expected;
};

// In the form with dashes the day also precedes the month, so 2023-14-05 is 14 May. The fraction
// needs exactly seven digits, one per tick of 100 ns, so .1234567 adds 1234567 ticks.
TEST(SignInRecords, LaunchDatesReadDayBeforeMonthInThreeForms) {
  const LaunchCase cases[] = {
      {"05/03/2021", DateTime(2021, 3, 5)},
      {"14/05/2023", DateTime(2023, 5, 14)},
      {"05/03/2021 11:30:15", DateTime(2021, 3, 5, 11, 30, 15)},
      {"05/03/2021 12:30:15", DateTime(2021, 3, 5, 0, 30, 15)},  // the 12-hour clock without a mark
      {"05/03/2021 00:00:00", DateTime(2021, 3, 5)},
      {"2023-14-05T01:00:00.0000000Z", DateTime(2023, 5, 14, 1, 0, 0)},
      {"2023-14-05T01:00:00.1234567Z", DateTime(2023, 5, 14, 1, 0, 0).AddTicks(1234567)},
      // Nothing else fits.
      {"05/03/2021 13:00:00", std::nullopt},
      {"2023-05-14T13:00:00.0000000Z", std::nullopt},
      {"2023-05-14T01:00:00.0000000Z", std::nullopt},  // month 14
      {"5/3/2021", std::nullopt},
      {"31/02/2021", std::nullopt},
      {"29/02/2024", DateTime(2024, 2, 29)},
      {"00/01/2021", std::nullopt},
      {"01/01/0000", std::nullopt},
      {"05/03/2021 11:60:00", std::nullopt},
      {"2023-14-05T01:00:00.000000Z", std::nullopt},
      {"2023-14-05T01:00:00.0000000", std::nullopt},
      {"05-03-2021", std::nullopt},
      {"+5/03/2021", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FactionInformation::TryParseLaunchDate(c.Text), c.Expected) << c.Text;
  }
}

TEST(SignInRecords, AnUnreadableLaunchDateIsLoggedAndCountsAsNow) {
  // The log may hold errors from tests run earlier in the same process, and the counts below are
  // exact.
  engine::CurrentLog().Clear();
  const DateTime now(2026, 12, 27, 17, 0, 0, DateTimeKind::Utc);
  FactionInformation faction;
  faction.LaunchDate = "05/03/2021";
  EXPECT_EQ(faction.ParseLaunchDate(now), DateTime(2021, 3, 5));
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);
  faction.LaunchDate = "March 2021";
  // The caller's time comes back unchanged, and the rejected text goes into the log so that the
  // bad entry can be found.
  EXPECT_EQ(faction.ParseLaunchDate(now), now);
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
  EXPECT_TRUE(engine::CurrentLog().Contains("March 2021"));
}

// A token of printable characters long enough that a leak of any run of it would show.
std::string RandomSecret(std::mt19937& random) {
  static const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz0123456789-_.";
  // Both ends of the distribution are inclusive, hence size() - 1 as the last valid index.
  std::uniform_int_distribution<std::size_t> length(12, 200), pick(0, alphabet.size() - 1);
  std::string secret(length(random), ' ');
  for (char& c : secret) c = alphabet[pick(random)];
  return secret;
}

// No run of 6 characters of the secret may appear in the text.
void ExpectNoPartOf(const std::string& text, const std::string& secret) {
  // Adding 6 to i avoids subtracting from an unsigned size, which would wrap for a secret shorter
  // than 6. A secret of 12 characters gives 7 windows.
  for (std::size_t i = 0; i + 6 <= secret.size(); ++i) {
    ASSERT_EQ(text.find(secret.substr(i, 6)), std::string::npos) << text;
  }
}

TEST(SignInRecords, TextFormsNeverCarryACredential) {
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 random(20261227);
  for (int round = 0; round < 200; ++round) {
    const std::string token = RandomSecret(random), device = RandomSecret(random),
                      access = RandomSecret(random);
    // Over 200 rounds, the type values 0 to 4 are each used 40 times.
    const auto type = static_cast<AuthType>(round % 5);

    auto authToken = std::make_shared<AuthToken>();
    authToken->Token = token;
    authToken->Type = type;
    ExpectNoPartOf(authToken->ToString(), token);
    // Requiring the type name keeps a blank text from passing the leak check.
    EXPECT_NE(authToken->ToString().find(EnumName(type)), std::string::npos);

    PlayerAuthIdentifier identifier{device, type};
    ExpectNoPartOf(identifier.ToString(), device);
    EXPECT_EQ(identifier.ToString(), "[AuthType:" + EnumName(type) + "]");

    PlayerAuthRequest request;
    request.AuthToken = authToken;
    request.ClientVersion = "1.4.2";
    request.DeviceGuid = device;
    request.DeviceType = DeviceType::IOS;
    const std::string requestText = request.ToString();
    ExpectNoPartOf(requestText, token);
    ExpectNoPartOf(requestText, device);
    EXPECT_NE(requestText.find("1.4.2"), std::string::npos);
    EXPECT_NE(requestText.find("IOS"), std::string::npos);

    PlayerBindRequest bind;
    bind.NewAuthToken = authToken;
    // The device secret serves as both the existing token and the device id, so a single search
    // covers both fields.
    bind.ExistingAuthToken = std::make_shared<AuthToken>(AuthToken{device, AuthType::Device});
    bind.DeviceGuid = device;
    ExpectNoPartOf(bind.ToString(), token);
    ExpectNoPartOf(bind.ToString(), device);

    PlayerAuthResponse response;
    response.ClientAccessToken = access;
    response.MinClientVersion = "1.2.0";
    response.Channel = std::make_shared<ChannelInstance>(Channel(ChannelInstanceType::Open, 2, 5));
    response.Channel->Address = "play.example.test";
    response.Channel->UdpPort = 7777;
    const std::string responseText = response.ToString();
    ExpectNoPartOf(responseText, access);
    // Address and port belong to the nested channel, so the response must write out the channel's
    // contents.
    EXPECT_NE(responseText.find("play.example.test"), std::string::npos);
    EXPECT_NE(responseText.find("7777"), std::string::npos);
    EXPECT_NE(responseText.find("1.2.0"), std::string::npos);
  }
}

}  // namespace
}  // namespace varnhold
