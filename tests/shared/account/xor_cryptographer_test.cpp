/*
 * Checks a repeating-key XOR cipher and the form in which its key is handed over. Masking zeros
 * exposes the session key, and the other checks compute their expected bytes from it. Key returns
 * that key reversed and masked with a five-byte constant, which is a static setting shared by all
 * ciphers, so a test that changes it must put it back.
 */
#include "shared/account/xor_cryptographer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Masking zeros reveals the key, which the cipher never hands out otherwise.
Bytes SessionKeyOf(XorCryptographer& cipher) {
  Bytes zeros(cipher.KeySize(), 0);
  cipher.EncryptDecrypt(zeros);
  return zeros;
}

TEST(XorCryptographer, MaskingRepeatsTheKeyAndUndoesItself) {
  XorCryptographer cipher(16);
  const Bytes key = SessionKeyOf(cipher);
  ASSERT_EQ(key.size(), 16u);

  Bytes data(20);
  std::iota(data.begin(), data.end(), std::uint8_t{100});
  const Bytes original = data;
  cipher.EncryptDecrypt(data);
  for (std::size_t i = 0; i < data.size(); ++i) {
    EXPECT_EQ(data[i], original[i] ^ key[i % 16]) << i;  // bytes 16..19 use key bytes 0..3 again
  }
  // XOR with the same key bytes cancels out, so a second pass is the decryption; each call starts
  // again at key byte 0.
  cipher.EncryptDecrypt(data);
  EXPECT_EQ(data, original);

  Bytes empty;
  cipher.EncryptDecrypt(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(XorCryptographer, EveryLoginDrawsItsOwnKey) {
  XorCryptographer a(16), b(16);
  EXPECT_NE(SessionKeyOf(a), SessionKeyOf(b));
}

TEST(XorCryptographer, KeyIsTheReversedKeyMaskedWithTheSharedConstant) {
  XorCryptographer cipher(16);
  const Bytes key = SessionKeyOf(cipher);
  Bytes sent = cipher.Key();
  ASSERT_EQ(sent.size(), 16u);
  const auto mask = XorCryptographer::TransmissionMask();
  // The last key byte goes out first. For i = 5 the mask has wrapped, so sent[5] is key[10] ^
  // mask[0].
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], key[15 - i] ^ mask[i % 5]) << i;

  // What the server does: mask again and reverse.
  XorCryptographer::EncryptDecrypt(sent, mask);
  // Unmasking has to come first: the mask was laid over the reversed bytes, so after a reversal
  // each byte would meet the wrong mask position.
  std::reverse(sent.begin(), sent.end());
  EXPECT_EQ(sent, key);
  EXPECT_EQ(SessionKeyOf(cipher), key);  // Key leaves the session key as it was
}

TEST(XorCryptographer, TransmissionMaskIsASettingWithItsDefault) {
  EXPECT_EQ(XorCryptographer::TransmissionMask(), XorCryptographer::DefaultTransmissionMask);
  XorCryptographer cipher(8);
  const Bytes key = SessionKeyOf(cipher);
  const XorCryptographer::Mask other{1, 2, 3, 4, 5};
  XorCryptographer::SetTransmissionMask(other);
  const Bytes sent = cipher.Key();
  // Restored before the expectations, so that later tests see the default. The cipher was built
  // before the change, which shows that Key reads the mask when called.
  XorCryptographer::SetTransmissionMask(XorCryptographer::DefaultTransmissionMask);
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], key[7 - i] ^ other[i % 5]) << i;
}

TEST(XorCryptographer, RefusesKeysThatWouldLeaveDataReadable) {
  EXPECT_THROW(XorCryptographer(0), std::invalid_argument);
  EXPECT_THROW(XorCryptographer(-3), std::invalid_argument);
  Bytes data{1, 2, 3};
  EXPECT_THROW(XorCryptographer::EncryptDecrypt(data, Bytes{}), std::invalid_argument);
  // The refusal comes before any byte is touched.
  EXPECT_EQ(data, (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace varnhold
