/*
 * Round trips byte vectors of zero to four bytes, so two, one and no padding signs occur, and pins
 * that DecodeBase64 answers misplaced padding, foreign characters or a trailing newline with
 * nullopt.
 */
#include "shared/text/base64.h"

#include <gtest/gtest.h>

namespace varnhold {
namespace {

TEST(Base64, RoundTripsAndRefusesMalformedText) {
  for (std::vector<std::uint8_t> bytes : {std::vector<std::uint8_t>{}, {0}, {1, 2}, {0xFF, 0xFE, 0xFD}, {9, 8, 7, 6}}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
  EXPECT_EQ(EncodeBase64({'M', 'a'}), "TWE=");
  EXPECT_EQ(DecodeBase64("TWFu"), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
  for (const char* bad : {"TWE", "TW=E", "T===", "TWE*", "=WEE", "TQ==TQ==", "TWE\n"}) {
    EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace varnhold
