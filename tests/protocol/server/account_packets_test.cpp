/*
 * Checks the server's account messages in three ways: full messages go through a round trip,
 * default or sparse ones are compared with exact body bytes, and handwritten bodies are read to
 * see what a reader keeps and skips. The tables hold factories rather than messages, so each case
 * builds its own packet. The final test leaves the wire format and checks how the ban text of a
 * login is judged against a given time, including the error it logs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/log.h"
#include "protocol/server/account_packets_wire.h"
#include "protocol/server/server_message_test_util.h"

namespace varnhold {
namespace {

std::shared_ptr<PlayerAuthIdentifier> Identity(const char* id, AuthType type) {
  return std::make_shared<PlayerAuthIdentifier>(PlayerAuthIdentifier{id, type});
}

TEST(ServerAccountPackets, FullyPopulatedMessagesSurviveARoundTrip) {
  // The number list of a case names the body fields expected, in order. A packet without members
  // has an empty list.
  const ServerRoundTripCase cases[] = {
      {"login accepted",
       [] {
         auto p = std::make_shared<ServerUserAuthenticatedPacket>();
         p->PlayerExists = p->CleaningUp = p->RefreshToken = true;
         p->BanUntilDate = "12/31/2030 10:00:00";
         p->AuthType = AuthType::Google;
         p->ServerUtcTime = DateTime(2026, 12, 27, 17, 30, 15, 250, DateTimeKind::Utc);
         p->BanReason = "Botting";
         return p;
       },
       {1, 2, 3, 4, 5, 6, 7}},
      {"bound",
       [] {
         auto p = std::make_shared<ServerBoundAccountPacket>();
         p->AuthIdentifier = Identity("sub-1", AuthType::Apple);
         p->RequireNewToken = true;
         p->Email = "a@example.test";
         return p;
       },
       {1, 2, 3}},
      {"unbound",
       [] {
         auto p = std::make_shared<ServerUnboundAccountPacket>();
         // The identity of an unbound message travels as field 2, while the bound message uses 1,
         // 2 and 3 for its members.
         p->AuthIdentifier = Identity("sub-1", AuthType::Google);
         return p;
       },
       {2}},
      {"begin create", [] { return std::make_shared<ServerBeginCreateAccountPacket>(); }, {}},
      {"invalid version", [] { return std::make_shared<ServerInvalidVersionPacket>(); }, {}},
      {"account deleted", [] { return std::make_shared<ServerDeleteAccountPacket>(); }, {}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerAccountPackets, DefaultsAndAbsentValuesFollowThePresenceRules) {
  const ServerBodyCase cases[] = {
      // PlayerExists and the clock always travel: the default clock as -62135596800 seconds, the epoch as an
      // empty Timestamp.
      {"login accepted at its defaults", [] { return std::make_shared<ServerUserAuthenticatedPacket>(); },
       "08 00 32 0B 08 80 92 B8 C3 98 FE FF FF FF 01"},
      {"login accepted at the epoch",
       [] {
         auto p = std::make_shared<ServerUserAuthenticatedPacket>();
         p->ServerUtcTime = DateTime::UnixEpoch;
         return p;
       },
       "08 00 32 00"},
      {"bound without identity", [] { return std::make_shared<ServerBoundAccountPacket>(); }, ""},
      {"identity of a device login",
       [] {
         auto p = std::make_shared<ServerUnboundAccountPacket>();
         // The identity itself is set, so it is written: 12 02 opens it and 0A 00 is its empty id.
         // Device adds no bytes, and a reader that finds no type ends up with Device again.
         p->AuthIdentifier = Identity("", AuthType::Device);
         return p;
       },
       "12 02 0A 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerAccountPackets, ReadersSkipWhatTheyDoNotKnow) {
  // Field 1 alone arrives. The two texts must stay null rather than become empty strings.
  const auto login = ReadBodyAs<ServerUserAuthenticatedPacket>(Hex("08 01"));
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->PlayerExists);
  EXPECT_EQ(login->ServerUtcTime, DateTime());  // no field 6: the default date-time
  EXPECT_EQ(login->AuthType, AuthType::Device);
  EXPECT_FALSE(login->BanUntilDate.has_value());
  EXPECT_FALSE(login->BanReason.has_value());

  // The unbound identity is taken from field 2 only.
  const auto unbound = ReadBodyAs<ServerUnboundAccountPacket>(Hex("0A 03 0A 01 58  12 05 0A 01 41 10 01"));
  // The body holds an identity "X" in field 1 and an identity "A" of type 1 in field 2. The first
  // must be skipped, not merged into or mistaken for the second.
  ASSERT_NE(unbound, nullptr);
  ASSERT_NE(unbound->AuthIdentifier, nullptr);
  EXPECT_EQ(*unbound->AuthIdentifier, (PlayerAuthIdentifier{"A", AuthType::Google}));
  const auto onlyFieldOne = ReadBodyAs<ServerUnboundAccountPacket>(Hex("0A 03 0A 01 58"));
  ASSERT_NE(onlyFieldOne, nullptr);
  EXPECT_EQ(onlyFieldOne->AuthIdentifier, nullptr);

  // Packets without members accept a body with unknown fields, here a varint, an empty nested
  // message and a fixed32, as well as an empty one.
  EXPECT_NE(ReadBodyAs<ServerBeginCreateAccountPacket>(Hex("08 01 12 00")), nullptr);
  EXPECT_NE(ReadBodyAs<ServerInvalidVersionPacket>(Hex("1D 00 00 80 3F")), nullptr);
  EXPECT_NE(ReadBodyAs<ServerDeleteAccountPacket>(Bytes{}), nullptr);
}

TEST(ServerAccountPackets, BanIsActiveWhileItsEndLiesAhead) {
  // The log is shared state, so it is emptied first; otherwise the error count below could include
  // entries from earlier tests.
  engine::CurrentLog().Clear();
  const DateTime now(2026, 12, 27, 12, 0, 0, DateTimeKind::Utc);
  struct Case {
    std::optional<std::string> Until;
    BanState Expected;
  };
  const Case cases[] = {
      {std::nullopt, BanState::None},
      {"", BanState::None},
      {"2030-01-01T00:00:00Z", BanState::Active},
      {"2020-01-01T00:00:00Z", BanState::None},
      {"2026-12-27T12:00:00Z", BanState::None},  // ends now: no longer active
      {"next tuesday", BanState::Unreadable},
  };
  for (const auto& c : cases) {
    ServerUserAuthenticatedPacket login;
    login.BanUntilDate = c.Until;
    EXPECT_EQ(GetBanState(login, now), c.Expected) << c.Until.value_or("null");
  }
  // Of the six cases just the unparsable text logs an error. Null, empty and past dates are
  // ordinary input and stay silent, and the log entry quotes the offending text.
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
  EXPECT_TRUE(engine::CurrentLog().Contains("next tuesday"));

  ServerUserAuthenticatedPacket login;
  login.BanUntilDate = "2030-01-01T06:30:00Z";
  EXPECT_EQ(BanUntilUtc(login), DateTime(2030, 1, 1, 6, 30, 0, DateTimeKind::Utc));
}

}  // namespace
}  // namespace varnhold
