/*
 * Checks both ends of the client-to-server envelope against each other: messages go through
 * ClientEnvelope::Wrap, and the resulting bytes are either compared with an independently computed
 * layout or handed to ServerEnvelope::Unwrap. Logins travel in an RSA frame that also carries the
 * session key, while the other messages sent here are just XOR-masked with that key, so a server
 * must open a login before it can open anything else. The fixture installs process-wide key and
 * identifier settings before each of its tests and restores defaults afterwards. Two plain tests
 * at the end cover the mask arithmetic and the MD5-based connection key without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "net/client_envelope.h"
#include "net/connection_key.h"
#include "net/rsa_utils.h"
#include "net/server_envelope.h"
#include "net/test_rsa_keys.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the little-endian length in bytes 12 to 15, just after the 12-byte marker; bytes 10 02 00
// 00 (hex) give 0x0210 = 528. The caller must have checked that at least 16 bytes exist. The last
// byte is cast before shifting so that a value of 0x80 or more does not shift into the sign bit of
// an int.
std::uint32_t ReadLength(const Bytes& datagram) {
  return datagram[12] | datagram[13] << 8 | datagram[14] << 16 |
         static_cast<std::uint32_t>(datagram[15]) << 24;
}

// A login whose root form is exactly `size` bytes (from the smallest such login upwards).
ClientAuthPacket LoginOfSize(std::size_t size, const ClientPacketSerializer& serializer) {
  ClientAuthPacket login;
  login.ClientPacketType = ClientPacketType::ClientAuthPacket;
  login.AuthType = AuthType::Device;
  login.ClientVersion = "1.0";
  login.DeviceGuid = "d";
  // Grows the token one character at a time and serializes each candidate, so no knowledge of
  // field overhead is needed.
  for (std::size_t token = 0; token < 2 * size; ++token) {
    login.AuthToken = std::string(token, 'a');
    if (serializer.Serialize(login).size() == size) return login;
  }
  // ADD_FAILURE marks the test failed but does not stop it, so the caller goes on with a login of
  // the wrong size.
  ADD_FAILURE() << "no login of " << size << " bytes";
  return login;
}

class EnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the Pem calls below need the key pair. A fatal failure here skips the
    // test body, but GoogleTest still runs TearDown.
    ASSERT_NE(testing_keys::ServerKeyPair(), nullptr);
    // The tests' own settings, never the deployment's.
    XorCryptographer::SetTransmissionMask({0x11, 0x22, 0x33, 0x44, 0x55});
    ConnectionKeySettings::SetPackageIdentifier("org.example.varnhold.tests");
    RSAUtils::SetPublicKeyPem(testing_keys::Pem(testing_keys::ServerKeyPair(), false));
    _privateKey = ServerEnvelope::LoadPrivateKey(testing_keys::Pem(testing_keys::ServerKeyPair(), true));
  }
  void TearDown() override {
    RSAUtils::SetPublicKeyPem("");
    XorCryptographer::SetTransmissionMask(XorCryptographer::DefaultTransmissionMask);
    // These settings outlive the fixture, and the ConnectionKey test expects to find the default
    // identifier in place.
    ConnectionKeySettings::SetPackageIdentifier(std::string(ConnectionKeySettings::DefaultPackageIdentifier));
  }

  std::size_t ErrorCount() { return static_cast<std::size_t>(_engine.log().Count(engine::LogType::Error)); }

  // Never passed to ServerEnvelope, yet the errors it logs are counted through this object, so it
  // must live as long as the test. GoogleTest builds a new fixture for each test, which gives each
  // its own count.
  engine::Engine _engine;
  const ClientPacketSerializer _serializer{};
  std::shared_ptr<EVP_PKEY> _privateKey;
};

TEST_F(EnvelopeTest, PlainMessageIsItsRootMaskedFromTheFirstByte) {
  ClientCheckCharacterNamePacket check;
  check.ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  check.CharacterName = std::string(40, 'n');  // more than two turns of the key
  const Bytes root = _serializer.Serialize(check);
  ASSERT_GT(root.size(), 32u);

  XorCryptographer cipher(16);
  const Bytes datagram = ClientEnvelope::Wrap(check, cipher, _serializer);
  ASSERT_EQ(datagram.size(), root.size());
  // XOR with zero leaves the key byte itself, so masking 16 zeros reveals the mask as applied,
  // without relying on Key(). The comparison below counts on each call starting again at key byte
  // 0: datagram byte 35 must use key[3].
  Bytes key(16, 0);
  cipher.EncryptDecrypt(key);
  for (std::size_t i = 0; i < root.size(); ++i) {
    ASSERT_EQ(datagram[i], root[i] ^ key[i % 16]) << "byte " << i;
  }
}

TEST_F(EnvelopeTest, RsaFrameLayoutAndLengthArithmetic) {
  // Each started 384 bytes of login costs one 512-byte cipher block. An exact multiple adds no
  // extra block: 384 gives 1 block, 385 gives 2 (1024 bytes), 768 still 2.
  struct Case {
    std::size_t Inner;
    std::size_t Blocks;
  };
  for (const Case c : {Case{383, 1}, Case{384, 1}, Case{385, 2}, Case{768, 2}, Case{769, 3}}) {
    SCOPED_TRACE(c.Inner);
    const ClientAuthPacket login = LoginOfSize(c.Inner, _serializer);
    XorCryptographer cipher(16);
    const Bytes datagram = ClientEnvelope::Wrap(login, cipher, _serializer);
    ASSERT_GE(datagram.size(), 16u);
    EXPECT_EQ(std::string(datagram.begin(), datagram.begin() + 12), "rsa_encoding");
    // The length counts what follows the 16-byte header, not the header itself.
    EXPECT_EQ(ReadLength(datagram), datagram.size() - 16);

    // The wrapper itself is not masked: it reads as it stands.
    const auto wrapper =
        std::dynamic_pointer_cast<ClientRSAPacket>(_serializer.Deserialize(std::span(datagram).subspan(16)));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->ClientPacketType, ClientPacketType::ClientRSAPacket);
    ASSERT_TRUE(wrapper->EncryptedData && wrapper->Key);
    EXPECT_EQ(wrapper->EncryptedData->size(), c.Blocks * 512);
    EXPECT_EQ(*wrapper->Key, cipher.Key());
  }
}

TEST_F(EnvelopeTest, ServerOpensWhatTheClientWraps) {
  // A key length that does not divide the block size: the server opens the data only if the mask ran on
  // across block boundaries.
  XorCryptographer cipher(7);
  ServerEnvelope server(_privateKey, _serializer);

  // Up to the largest frame a credential message may take.
  for (const std::size_t size : {383u, 384u, 385u, 768u, 769u, 16u * 384u}) {
    SCOPED_TRACE(size);
    const ClientAuthPacket login = LoginOfSize(size, _serializer);
    const auto opened = server.Unwrap(ClientEnvelope::Wrap(login, cipher, _serializer));
    ASSERT_TRUE(opened.RSAWrapped);
    const auto back = std::dynamic_pointer_cast<ClientAuthPacket>(opened.Message);
    ASSERT_NE(back, nullptr);
    // Comparing serialized forms covers every field the serializer writes, not just the token.
    EXPECT_EQ(_serializer.Serialize(*back), _serializer.Serialize(login));
  }
  EXPECT_TRUE(server.HasSessionKey());

  // After the first frame the server knows the session key and opens plain messages too.
  ClientLoadingCompletePacket done;
  done.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  ClientCheckCharacterNamePacket check;
  check.ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  check.CharacterName = "Aldric";
  const auto openedDone = server.Unwrap(ClientEnvelope::Wrap(done, cipher, _serializer));
  EXPECT_FALSE(openedDone.RSAWrapped);
  EXPECT_NE(std::dynamic_pointer_cast<ClientLoadingCompletePacket>(openedDone.Message), nullptr);
  const auto openedCheck = std::dynamic_pointer_cast<ClientCheckCharacterNamePacket>(
      server.Unwrap(ClientEnvelope::Wrap(check, cipher, _serializer)).Message);
  ASSERT_NE(openedCheck, nullptr);
  EXPECT_EQ(openedCheck->CharacterName, check.CharacterName);
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(EnvelopeTest, MalformedDatagramsAreLoggedAndDropped) {
  XorCryptographer cipher(16);
  const ClientAuthPacket login = LoginOfSize(400, _serializer);
  const Bytes good = ClientEnvelope::Wrap(login, cipher, _serializer);

  ClientCheckCharacterNamePacket check;
  check.ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  check.CharacterName = "Aldric";

  std::vector<std::pair<const char*, Bytes>> cases;
  cases.emplace_back("empty", Bytes{});
  // Holds the marker alone, without the four length bytes.
  cases.emplace_back("header only", Bytes(good.begin(), good.begin() + 12));
  Bytes longer = good;
  longer.push_back(0);
  cases.emplace_back("length too short for the frame", longer);
  cases.emplace_back("truncated frame", Bytes(good.begin(), good.end() - 1));
  Bytes flipped = good;
  // A 400-byte login fills two blocks, so 1024 bytes of ciphertext make up nearly the whole
  // datagram and its middle byte lies inside them. One bit changes while the length still agrees.
  flipped[good.size() / 2] ^= 0x40;
  cases.emplace_back("corrupt ciphertext", flipped);
  Bytes noise(good.size(), 0xA5);
  // Keeps marker and length valid, so the refusal has to come from the body.
  std::copy(good.begin(), good.begin() + 16, noise.begin());
  cases.emplace_back("noise after the header", noise);
  cases.emplace_back("masked message before any key", ClientEnvelope::Wrap(check, cipher, _serializer));
  ClientRSAPacket empty;
  empty.ClientPacketType = ClientPacketType::ClientRSAPacket;
  WireBuffer framed;
  _serializer.SerializeWithLengthPrefix(framed, empty);
  Bytes emptyFrame;
  // Built by hand because Wrap always fills in both fields; marker and length are in order, and
  // just the contents are absent.
  RSAUtils::AddRSAHeader(emptyFrame);
  emptyFrame.insert(emptyFrame.end(), framed.View().begin(), framed.View().end());
  cases.emplace_back("frame without key or data", emptyFrame);
  // More blocks than a credential message needs: refused before any private-key work.
  cases.emplace_back("too many blocks", ClientEnvelope::Wrap(LoginOfSize(17 * 384, _serializer), cipher, _serializer));
  Bytes oversized = good;
  oversized.resize(16 + 17 * 1024, 0);
  const auto size = static_cast<std::uint32_t>(oversized.size() - 16);
  // Rewrites the length to match the padded body, 17 * 1024 = 17408 = 0x4400, stored as 00 44 00
  // 00. Otherwise this would merely repeat the length mismatch case above.
  for (int i = 0; i < 4; ++i) oversized[12 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  cases.emplace_back("oversized frame", oversized);

  for (auto& [name, datagram] : cases) {
    SCOPED_TRACE(name);
    // A fresh server per case keeps a key learned in one from affecting the next. Each refusal
    // must log exactly one error and leave no session key behind.
    ServerEnvelope server(_privateKey, _serializer);
    const std::size_t before = ErrorCount();
    EXPECT_EQ(server.Unwrap(datagram).Message, nullptr);
    EXPECT_EQ(ErrorCount(), before + 1);
    EXPECT_FALSE(server.HasSessionKey());
  }

  // A credential message masked instead of RSA-wrapped is refused even once the key is known, and so is
  // a second frame that names another session key.
  ServerEnvelope server(_privateKey, _serializer);
  ASSERT_NE(server.Unwrap(good).Message, nullptr);
  // WrapPlain is called directly because Wrap would put a login in an RSA frame.
  EXPECT_EQ(server.Unwrap(ClientEnvelope::WrapPlain(login, cipher, _serializer)).Message, nullptr);
  XorCryptographer other(16);
  EXPECT_EQ(server.Unwrap(ClientEnvelope::Wrap(login, other, _serializer)).Message, nullptr);
  // The original key still works, so the refused frames neither replaced nor cleared it.
  EXPECT_NE(server.Unwrap(ClientEnvelope::Wrap(check, cipher, _serializer)).Message, nullptr);
}

// A body of no known message is dropped naming the field numbers that arrived, not taken for an empty
// message of no type.
TEST_F(EnvelopeTest, ABodyOfNoKnownMessageIsDroppedNamingItsFields) {
  XorCryptographer cipher(16);
  std::vector<std::string> drops;
  // The callback receives the reason for each drop, which lets the test compare the exact text.
  ServerEnvelope server(_privateKey, _serializer, [&](const std::string& why) { drops.push_back(why); });
  // Gives the server the session key; without it the bodies below would be refused for lacking a
  // key, not for their content.
  ASSERT_NE(server.Unwrap(ClientEnvelope::Wrap(LoginOfSize(400, _serializer), cipher, _serializer)).Message,
            nullptr);
  // Body is the unmasked wire form and Named the text expected in parentheses. A field key is
  // number * 8 + wire type, written in 7-bit groups, lowest first: 9999 * 8 + 0 = 79992 gives F8
  // F0 04.
  struct Case {
    const char* Name;
    Bytes Body;
    std::string Named;
  };
  // Field 9999 as a varint (key 0xF8 0xF0 0x04), then field 9998 as bytes of length 1.
  const Case cases[] = {
      {"one unknown field", {0xF8, 0xF0, 0x04, 0x01}, "field 9999"},
      {"two unknown fields", {0xF8, 0xF0, 0x04, 0x01, 0xF2, 0xF0, 0x04, 0x01, 0x07}, "fields 9999, 9998"},
      {"no field at all", {}, "no field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The whole vector is compared below, so reasons from earlier cases must be gone.
    drops.clear();
    Bytes datagram = c.Body;
    cipher.EncryptDecrypt(datagram);
    EXPECT_EQ(server.Unwrap(datagram).Message, nullptr);
    // Fields are listed in order of arrival, 9999 before 9998, not sorted.
    EXPECT_EQ(drops, std::vector<std::string>{"the masked message holds no known message (" + c.Named + ")"});
  }
}

TEST(EnvelopeMask, WordWiseMaskMatchesBytewiseXorForEveryKeyLengthAndSize) {
  for (const std::size_t keySize : {1u, 5u, 7u, 16u, 33u, 70u}) {
    Bytes key(keySize);
    // The multiplier is odd, so key bytes within one key are all different, and a mask that picks
    // the wrong key position shows up.
    for (std::size_t i = 0; i < keySize; ++i) key[i] = static_cast<std::uint8_t>(0x3D * i + 1);
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 255u, 256u, 257u, 1000u, 4099u}) {
      Bytes expected(size);
      for (std::size_t i = 0; i < size; ++i) expected[i] = static_cast<std::uint8_t>(i * 13);
      // Must be copied before the next line masks expected in place; both then start from the same
      // plain bytes.
      Bytes actual = expected;
      for (std::size_t i = 0; i < size; ++i) expected[i] ^= key[i % keySize];
      XorCryptographer::EncryptDecrypt(actual, key);
      ASSERT_EQ(actual, expected) << keySize << " " << size;
    }
  }
  Bytes data{1, 2, 3};
  // An empty key has no byte to repeat, so the call must throw rather than return with the data
  // unmasked.
  EXPECT_THROW(XorCryptographer::EncryptDecrypt(data, Bytes{}), std::invalid_argument);
}

TEST(ConnectionKey, Md5OfThePackageIdentifierInUpperCaseHex) {
  // Well-known MD5 digests pin both the algorithm and the upper-case output.
  EXPECT_EQ(CreateMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(CreateMD5("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6");

  EXPECT_EQ(ConnectionKeySettings::PackageIdentifier(), ConnectionKeySettings::DefaultPackageIdentifier);
  ConnectionKeySettings::SetPackageIdentifier("org.example.test");
  EXPECT_EQ(ConnectionKeySettings::ConnectionKey(), CreateMD5("org.example.test"));
  // Puts the default back for whichever test runs next. The key derived from it is checked for
  // shape alone: 16 digest bytes as 32 hex digits.
  ConnectionKeySettings::SetPackageIdentifier(std::string(ConnectionKeySettings::DefaultPackageIdentifier));
  const std::string key = ConnectionKeySettings::ConnectionKey();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

}  // namespace
}  // namespace varnhold
