#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/client/account_packets_wire.h"
#include "protocol/client/client_message_test_util.h"
#include "shared/account/account_bodies.h"
#include "shared/packets/client/character_packets.h"

namespace varnhold {
namespace {

std::shared_ptr<AuthToken> Token(std::optional<std::string> text, AuthType type) {
  auto token = std::make_shared<AuthToken>();
  token->Token = std::move(text);
  token->Type = type;
  return token;
}

TEST(AccountPackets, FullyPopulatedMessagesSurviveARoundTrip) {
  const RoundTripCase cases[] = {
      {"device auth (obsolete)",
       [] {
         auto p = std::make_shared<ClientDeviceAuthPacket>();
         p->DeviceGuid = "dev";
         p->ClientVersion = "1.0";
         return p;
       },
       {1, 2}},
      {"google auth (obsolete)",
       [] {
         auto p = std::make_shared<ClientGoogleAuthPacket>();
         p->AuthToken = "id";
         p->ClientVersion = "1.0";
         p->DeviceGuid = "dev";
         p->ClientAccessToken = "access";
         return p;
       },
       {1, 2, 3, 4}},
      {"auth",
       [] {
         auto p = std::make_shared<ClientAuthPacket>();
         p->AuthToken = "apple-id-token";
         p->AuthType = AuthType::Apple;
         p->ClientVersion = "1.9.3";
         p->DeviceGuid = "dev";
         p->DeviceType = DeviceType::IOS;
         return p;
       },
       {1, 2, 3, 4, 5}},
      {"google bind (obsolete)",
       [] {
         auto p = std::make_shared<ClientGoogleBindAccountPacket>();
         p->AuthToken = "id";
         return p;
       },
       {1}},
      {"bind",
       [] {
         auto p = std::make_shared<ClientBindAccountPacket>();
         p->AuthToken = Token("google-id", AuthType::Google);
         return p;
       },
       {1}},
      {"unbind",
       [] {
         auto p = std::make_shared<ClientUnbindAccountPacket>();
         p->AuthType = AuthType::Google;
         p->Identifier = "someone@example.test";
         return p;
       },
       {1, 2}},
      {"begin create (obsolete)", [] { return std::make_shared<ClientBeginCreateAccountPacket>(); }, {}},
      {"new account",
       [] {
         auto p = std::make_shared<ClientNewAccountAuthPacket>();
         p->DeviceGuid = "dev";
         p->ClientVersion = "1.9.3";
         p->DeviceType = DeviceType::IOS;
         return p;
       },
       {1, 2, 3}},
      {"delete account", [] { return std::make_shared<ClientDeleteAccountPacket>(); }, {}},
      {"wrapper",
       [] {
         auto p = std::make_shared<ClientRSAPacket>();
         p->EncryptedData = Bytes{1, 2, 3};
         p->Key = Bytes(16, 7);
         return p;
       },
       {1, 2}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(AccountPackets, DefaultsAndAbsentValuesFollowThePresenceRules) {
  const BodyCase cases[] = {
      {"device login on Android: neither Device nor Android is written",
       [] {
         auto p = std::make_shared<ClientAuthPacket>();
         p->AuthToken = "d";
         p->DeviceGuid = "d";
         return p;
       },
       "0A 01 64 22 01 64"},
      {"empty texts are written, null ones are not",
       [] {
         auto p = std::make_shared<ClientAuthPacket>();
         p->ClientVersion = "";
         return p;
       },
       "1A 00"},
      {"unbind of Device still carries the provider",
       [] { return std::make_shared<ClientUnbindAccountPacket>(); }, "08 00"},
      {"bind with a token record without text",
       [] {
         auto p = std::make_shared<ClientBindAccountPacket>();
         p->AuthToken = Token(std::nullopt, AuthType::Device);
         return p;
       },
       "0A 02 10 00"},
      {"bind without a record", [] { return std::make_shared<ClientBindAccountPacket>(); }, ""},
      {"wrapper with both members null", [] { return std::make_shared<ClientRSAPacket>(); }, ""},
      {"wrapper with empty data",
       [] {
         auto p = std::make_shared<ClientRSAPacket>();
         p->EncryptedData.emplace();
         return p;
       },
       "0A 00"},
      {"new account on Android",
       [] {
         auto p = std::make_shared<ClientNewAccountAuthPacket>();
         p->DeviceGuid = "d";
         return p;
       },
       "0A 01 64"},
  };
  for (const auto& c : cases) ExpectBody(c);

  ClientDeleteAccountPacket remove;
  remove.ClientPacketType = ClientPacketType::ClientDeleteAccountPacket;
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(remove)), "82 32 00 08 A0 06");
}

TEST(AccountPackets, ReadersMergeAndSkipAsAgreed) {
  const ClientPacketSerializer codec;
  // A repeated wrapper field lengthens the bytes instead of replacing them.
  const auto wrapper = std::dynamic_pointer_cast<ClientRSAPacket>(
      codec.Deserialize(RootWithBody(ClientPacketType::ClientRSAPacket, Hex("0A 02 01 02 0A 01 03"))));
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->EncryptedData, (Bytes{1, 2, 3}));
  EXPECT_FALSE(wrapper->Key.has_value());

  // The empty messages skip what they do not know and still give their class.
  const auto removed =
      codec.Deserialize(RootWithBody(ClientPacketType::ClientDeleteAccountPacket, Hex("08 05 12 01 41")));
  EXPECT_NE(std::dynamic_pointer_cast<ClientDeleteAccountPacket>(removed), nullptr);

  // The token record merges over two occurrences.
  const auto bind = std::dynamic_pointer_cast<ClientBindAccountPacket>(codec.Deserialize(
      RootWithBody(ClientPacketType::ClientBindAccountPacket, Hex("0A 03 0A 01 41  0A 02 10 03"))));
  ASSERT_NE(bind, nullptr);
  ASSERT_NE(bind->AuthToken, nullptr);
  EXPECT_EQ(bind->AuthToken->Token, "A");
  EXPECT_EQ(bind->AuthToken->Type, AuthType::Apple);
}

// A class derived from a marked message: the mark of its runtime class must still hold.
class ClientAuthPacketVariant : public ClientAuthPacket {};

TEST(AccountPackets, WrappingIsDecidedByTheRuntimeClassToo) {
  struct Case {
    const char* Name;
    std::shared_ptr<ClientPacket> Message;
    bool Rsa;
    bool Refused;
  };
  auto stamped = [](ClientPacketType id) {
    auto p = std::make_shared<ClientPacket>();
    p->ClientPacketType = id;
    return p;
  };
  const Case cases[] = {
      {"auth", std::make_shared<ClientAuthPacket>(), true, false},
      {"bind", std::make_shared<ClientBindAccountPacket>(), true, false},
      {"new account", std::make_shared<ClientNewAccountAuthPacket>(), true, false},
      {"derived from auth", std::make_shared<ClientAuthPacketVariant>(), true, false},
      {"unbind", std::make_shared<ClientUnbindAccountPacket>(), false, false},
      {"loading complete", std::make_shared<ClientLoadingCompletePacket>(), false, false},
      {"wrapper", std::make_shared<ClientRSAPacket>(), false, false},
      {"device auth", std::make_shared<ClientDeviceAuthPacket>(), false, true},
      {"google auth", std::make_shared<ClientGoogleAuthPacket>(), false, true},
      {"google bind", std::make_shared<ClientGoogleBindAccountPacket>(), false, true},
      {"plain root stamped 100", stamped(ClientPacketType::ClientDeviceAuthPacket), false, true},
      {"plain root stamped 400", stamped(ClientPacketType::ClientGoogleBindAccountPacket), false, true},
      {"begin create (obsolete, no credential)", std::make_shared<ClientBeginCreateAccountPacket>(), false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ClientPacket& asBase = *c.Message;  // how a base-typed send call sees it
    EXPECT_EQ(IsRSAEncrypted(asBase), c.Rsa);
    EXPECT_EQ(RequiresRSA(asBase), c.Rsa);
    EXPECT_EQ(IsRefusedForSending(asBase), c.Refused);
  }
  static_assert(kRSAEncrypted<ClientAuthPacket> && kRSAEncrypted<const ClientBindAccountPacket&>);
  static_assert(!kRSAEncrypted<ClientPacket> && !kRSAEncrypted<ClientUnbindAccountPacket>);
  static_assert(kRSAEncrypted<PlayerAuthRequest> && kRSAEncrypted<PlayerBindRequest>);
  static_assert(!kRSAEncrypted<LeaderboardRequest>);
}

}  // namespace
}  // namespace varnhold
