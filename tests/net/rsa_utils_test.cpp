/*
 * Plays the server's part against the client's RSA code: key pairs are generated in the process,
 * RSAUtils gets the public half, and the private half opens what it produced. Encryption cuts the
 * input into pieces, turns each into an RSA block and then masks the blocks with the session
 * cipher. The checks undo this in reverse, recovering the session key, removing the mask and
 * decrypting block by block. The public key is static state in RSAUtils, so tests set it before
 * use and replace it when done.
 */
#include "net/rsa_utils.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/client/general_serializer.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;
using KeyPtr = std::shared_ptr<EVP_PKEY>;

// Keys are made here, never committed: the private half exists only inside the test process.
KeyPtr Generate(const char* algorithm, int bits) {
  // A positive bit count selects an RSA key size, and zero selects the P-256 curve for an EC key.
  // A failed step returns null, which callers must check before using the key.
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new_from_name(nullptr, algorithm, nullptr), &EVP_PKEY_CTX_free);
  EVP_PKEY* key = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0) return nullptr;
  if (bits > 0 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0) return nullptr;
  if (bits == 0 && EVP_PKEY_CTX_set_group_name(ctx.get(), "P-256") <= 0) return nullptr;
  if (EVP_PKEY_generate(ctx.get(), &key) <= 0) return nullptr;
  return KeyPtr(key, &EVP_PKEY_free);
}

std::string PublicPem(const KeyPtr& key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), key.get());
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, so the text is copied into the string before the
  // BIO is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

const KeyPtr& ServerKey() {
  // Generating 4096 bits is slow, so the tests share one key. Its size fixes the 512-byte blocks
  // used throughout.
  static const KeyPtr key = Generate("RSA", 4096);
  return key;
}

Bytes Decrypt(const KeyPtr& key, std::span<const std::uint8_t> blocks) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  EXPECT_GT(EVP_PKEY_decrypt_init(ctx.get()), 0);
  EXPECT_GT(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING), 0);
  Bytes plain;
  // The input must be a whole number of 512-byte blocks, because each step reads a full one. Empty
  // input gives an empty result.
  for (std::size_t at = 0; at < blocks.size(); at += 512) {
    Bytes piece(512);
    // Goes in as the buffer's capacity and comes back as the number of plain bytes, which is
    // smaller once the padding is gone.
    std::size_t length = piece.size();
    EXPECT_GT(EVP_PKEY_decrypt(ctx.get(), piece.data(), &length, blocks.data() + at, 512), 0);
    plain.insert(plain.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return plain;
}

// The server's side of the key: unmask the transmitted form and reverse it.
Bytes RecoverSessionKey(Bytes sent) {
  // Unmasking has to come first: after a reversal the mask would meet the wrong bytes. The
  // parameter is a copy, so the caller's packet is unchanged.
  XorCryptographer::EncryptDecrypt(sent, XorCryptographer::TransmissionMask());
  std::reverse(sent.begin(), sent.end());
  return sent;
}

Bytes Pattern(std::size_t size) {
  Bytes data(size);
  // Values wrap after 255, so the byte at index i is (i + 1) mod 256. The second piece starts at
  // index 384 with 129, not 1, which makes swapped or repeated pieces visible.
  std::iota(data.begin(), data.end(), std::uint8_t{1});
  return data;
}

class RSAUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test here, since a null key could not be written as PEM.
    ASSERT_NE(ServerKey(), nullptr);
    RSAUtils::SetPublicKeyPem(PublicPem(ServerKey()));
  }
  void TearDown() override { RSAUtils::SetPublicKeyPem(""); }
};

TEST_F(RSAUtilsTest, InputIsCutIntoPiecesOf384BytesAndMaskedAsOneRun) {
  struct Case {
    std::size_t Size;
    std::size_t Blocks;
  };
  // The sizes sit on both sides of each boundary: 384 bytes fill one block, 385 need two, 768
  // still fit two and 769 need three. Empty input yields no block.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{384, 1}, Case{385, 2}, Case{768, 2}, Case{769, 3}}) {
    SCOPED_TRACE(c.Size);
    const Bytes data = Pattern(c.Size);
    // Without a cipher the blocks stay unmasked and can be decrypted directly.
    const Bytes plain = RSAUtils::Encrypt(data, nullptr);
    ASSERT_EQ(plain.size(), c.Blocks * 512);
    EXPECT_EQ(Decrypt(ServerKey(), plain), data);
  }

  // A key length that does not divide the block size shows that masking runs on across the blocks
  // instead of starting again at each one.
  XorCryptographer cipher(7);
  Bytes key(7, 0);
  // XOR with zero leaves the key byte, so masking seven zeros exposes the key stream.
  cipher.EncryptDecrypt(key);
  const Bytes data = Pattern(385);
  Bytes masked = RSAUtils::Encrypt(data, &cipher);
  ASSERT_EQ(masked.size(), 1024u);
  // 512 mod 7 is 1, so the second block starts at key[1]. A mask that restarted there would use
  // key[0] and decryption would fail.
  for (std::size_t i = 0; i < masked.size(); ++i) masked[i] ^= key[i % 7];
  EXPECT_EQ(Decrypt(ServerKey(), masked), data);
}

TEST_F(RSAUtilsTest, CredentialMessageTravelsInTheRsaFrame) {
  ClientAuthPacket login;
  login.ClientPacketType = ClientPacketType::ClientAuthPacket;
  login.AuthToken = std::string(400, 't');  // long enough for two pieces
  login.AuthType = AuthType::Google;
  login.ClientVersion = "1.9.3";
  login.DeviceGuid = "device-7";
  const ClientPacketSerializer serializer;
  const Bytes inner = serializer.Serialize(login);
  // These bounds guarantee two pieces, and so the 1024 encrypted bytes expected below.
  ASSERT_GT(inner.size(), 384u);
  ASSERT_LE(inner.size(), 768u);

  XorCryptographer cipher(16);
  const Bytes datagram = RSAUtils::BuildRSADatagram(login, cipher, serializer);

  ASSERT_GT(datagram.size(), 16u);
  EXPECT_EQ(std::string(datagram.begin(), datagram.begin() + 12), "rsa_encoding");
  // The length is little-endian and counts what follows the 16-byte header: bytes 10 04 00 00 in
  // hex mean 16 + 4 * 256 = 1040. The top byte is cast first because shifting it as an int could
  // reach the sign bit.
  const std::uint32_t length =
      datagram[12] | datagram[13] << 8 | datagram[14] << 16 | static_cast<std::uint32_t>(datagram[15]) << 24;
  ASSERT_EQ(length, datagram.size() - 16);

  // Everything outside EncryptedData is plain: the wrapper reads as a root as it stands.
  const auto root = serializer.Deserialize(std::span(datagram).subspan(16));
  const auto wrapper = std::dynamic_pointer_cast<ClientRSAPacket>(root);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->ClientPacketType, ClientPacketType::ClientRSAPacket);
  ASSERT_TRUE(wrapper->Key && wrapper->EncryptedData);
  // Key() returns the form meant for sending, which is why it must pass through RecoverSessionKey
  // before it can unmask anything.
  EXPECT_EQ(*wrapper->Key, cipher.Key());
  ASSERT_EQ(wrapper->EncryptedData->size(), 1024u);

  Bytes blocks = *wrapper->EncryptedData;
  XorCryptographer::EncryptDecrypt(blocks, RecoverSessionKey(*wrapper->Key));
  const Bytes plain = Decrypt(ServerKey(), blocks);
  EXPECT_EQ(plain, inner);
  const auto back = std::dynamic_pointer_cast<ClientAuthPacket>(serializer.Deserialize(plain));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->AuthToken, login.AuthToken);

  // The sign-in body goes out as an RSAPacket that the service can open the same way.
  const GeneralSerializer general;
  PlayerAuthRequest request;
  request.AuthToken = std::make_shared<AuthToken>(AuthToken{"device-7", AuthType::Device});
  request.ClientVersion = "1.9.3";
  request.DeviceGuid = "device-7";
  const Bytes body = general.Serialize(request);
  // Here the packet is serialized without the tag and length that the datagram carries.
  const Bytes posted = general.Serialize(RSAUtils::WrapBody(body, cipher));
  const auto received = general.Deserialize<RSAPacket>(posted);
  ASSERT_TRUE(received.EncryptedData && received.Key);
  Bytes opened = *received.EncryptedData;
  XorCryptographer::EncryptDecrypt(opened, RecoverSessionKey(*received.Key));
  EXPECT_EQ(Decrypt(ServerKey(), opened), body);
}

TEST(RSAUtils, UnusableKeysAreRefusedBeforeAnythingIsSent) {
  // Setting a bad key is not expected to throw; the refusal comes on use. Ten bytes would fit even
  // the small key, so the exception is due to the key and not to the input.
  const auto expectRefused = [](const std::string& pem) {
    RSAUtils::SetPublicKeyPem(pem);
    EXPECT_THROW(RSAUtils::GetRSA(), RsaException);
    EXPECT_THROW(RSAUtils::Encrypt(Pattern(10), nullptr), RsaException);
  };
  expectRefused("");
  expectRefused("-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n");
  // A 2048-bit key makes 256-byte blocks, less than the 384 bytes of one piece.
  const KeyPtr small = Generate("RSA", 2048);  // cannot hold a whole piece
  ASSERT_NE(small, nullptr);
  expectRefused(PublicPem(small));
  // This key is well-formed PEM, so it is refused for its type and not for its encoding.
  const KeyPtr curve = Generate("EC", 0);
  ASSERT_NE(curve, nullptr);
  expectRefused(PublicPem(curve));
  // This test runs without the fixture, so it has to replace the static key itself.
  RSAUtils::SetPublicKeyPem("");
}

}  // namespace
}  // namespace varnhold
