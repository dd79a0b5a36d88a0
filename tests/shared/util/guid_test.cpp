/*
 * Ties together the forms a Guid can take: text, sixteen bytes and two 64-bit halves. The first
 * three groups of the text are stored least significant byte first and the remaining eight bytes
 * in text order, so kSampleBytes and its ascending text expose a swapped group. On malformed text
 * TryParse gives an empty optional and Parse throws FormatException. Ordering, hashing and random
 * generation are checked on top of that layout.
 */
#include "shared/util/guid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "shared/text/format_exception.h"

namespace varnhold {
namespace {

// The text is 00112233-4455-6677-8899-aabbccddeeff: 00112233 is stored as 33 22 11 00, 4455 as 55
// 44 and 6677 as 77 66.
const Guid::Bytes kSampleBytes = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

TEST(GuidTest, TextAndBytesFollowTheWireOrder) {
  Guid g = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(g.ToByteArray(), kSampleBytes);
  EXPECT_EQ(Guid(kSampleBytes).ToString(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(g, Guid(0x00112233u, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  // Each half reads eight bytes as a little-endian number, so byte 0 (0x33) is the lowest of
  // LowHalf and byte 15 (0xFF) the highest of HighHalf.
  EXPECT_EQ(g.LowHalf(), 0x6677445500112233ull);
  EXPECT_EQ(g.HighHalf(), 0xFFEEDDCCBBAA9988ull);
  EXPECT_EQ(Guid::FromHalves(g.LowHalf(), g.HighHalf()), g);
}

TEST(GuidTest, ParseAcceptsTheUsualForms) {
  const char* forms[] = {
      "00112233-4455-6677-8899-AABBCCDDEEFF",     "00112233445566778899aabbccddeeff",
      "{00112233-4455-6677-8899-aabbccddeeff}",   "(00112233-4455-6677-8899-aabbccddeeff)",
      "  00112233-4455-6677-8899-aabbccddeeff\n",
  };
  for (const char* text : forms) {
    auto g = Guid::TryParse(text);
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(g.has_value()) << text;
    EXPECT_EQ(g->ToByteArray(), kSampleBytes) << text;
  }
}

TEST(GuidTest, ParseRejectsMalformedText) {
  const char* bad[] = {
      "",
      "00112233-4455-6677-8899-aabbccddeef",     // one digit short
      "00112233-4455-6677-8899-aabbccddeeff0",   // one digit long
      "0011223-34455-6677-8899-aabbccddeeff",    // hyphen misplaced
      "00112233-4455-6677-8899-aabbccddeefg",    // not hex
      "{00112233-4455-6677-8899-aabbccddeeff)",  // mismatched brackets
      "00112233+4455+6677+8899+aabbccddeeff",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(Guid::TryParse(text).has_value()) << text;
    EXPECT_THROW(Guid::Parse(text), FormatException) << text;
  }
}

TEST(GuidTest, EmptyAndFormats) {
  EXPECT_TRUE(Guid::Empty.IsEmpty());
  EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(Guid(), Guid::Empty);
  Guid g(kSampleBytes);
  EXPECT_FALSE(g.IsEmpty());
  EXPECT_EQ(g.ToString('N'), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(g.ToString('B'), "{00112233-4455-6677-8899-aabbccddeeff}");
  EXPECT_EQ(g.ToString('P'), "(00112233-4455-6677-8899-aabbccddeeff)");
}

TEST(GuidTest, ByteSpanMustHoldSixteenBytes) {
  std::vector<std::uint8_t> fifteen(15);
  // A span of this kind knows its length at run time, so a wrong size can be reported only by an
  // exception.
  EXPECT_THROW(Guid{std::span<const std::uint8_t>(fifteen)}, std::invalid_argument);
  std::vector<std::uint8_t> sixteen(kSampleBytes.begin(), kSampleBytes.end());
  EXPECT_EQ(Guid{std::span<const std::uint8_t>(sixteen)}.ToByteArray(), kSampleBytes);
}

// Ordering compares the groups as unsigned numbers, that is in the order of the text, not the bytes.
TEST(GuidTest, OrderingFollowsTheText) {
  // Lowercase hex of fixed width sorts as a string just as its numbers do, so the sorted texts are
  // the expected order. Comparing stored bytes would fail: 00000100 is stored as 00 01 00 00 and
  // would come before 00000001, stored as 01 00 00 00. The groups starting with 8 and f would sort
  // first if compared as signed.
  std::vector<std::string> texts = {
      "ffffffff-0000-0000-0000-000000000000", "00000001-0000-0000-0000-000000000000",
      "00000000-0001-0000-0000-000000000000", "00000000-0000-0100-0000-000000000000",
      "00000000-0000-0000-0000-000000000001", "80000000-0000-0000-0000-000000000000",
      "00000100-0000-0000-0000-000000000000", "00000000-0000-0000-0100-000000000000",
  };
  std::vector<Guid> guids;
  for (const auto& t : texts) guids.push_back(Guid::Parse(t));
  std::sort(guids.begin(), guids.end());
  std::sort(texts.begin(), texts.end());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(guids[i].ToString(), texts[i]);
  EXPECT_EQ(guids[0].CompareTo(guids[0]), 0);
  EXPECT_EQ(guids[0].CompareTo(guids[1]), -1);
  EXPECT_EQ(guids[1].CompareTo(guids[0]), 1);
}

TEST(GuidTest, NewGuidIsRandomVersionFour) {
  std::unordered_set<Guid> seen;
  for (int i = 0; i < 64; ++i) {
    Guid g = Guid::NewGuid();
    std::string text = g.ToString();
    // Position 14 opens the third group and holds the version digit. Position 19 opens the fourth,
    // whose top two bits are 10, which leaves 8, 9, a or b.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
    EXPECT_TRUE(seen.insert(g).second);
  }
}

TEST(GuidTest, HashCodeXorsTheFourWords) {
  Guid g(kSampleBytes);
  // The words are the bytes taken four at a time in little-endian order, so 55 44 77 66 gives
  // 0x66774455. The four combine to 0x22222222.
  EXPECT_EQ(static_cast<std::uint32_t>(g.GetHashCode()),
            0x00112233u ^ 0x66774455u ^ 0xBBAA9988u ^ 0xFFEEDDCCu);
  EXPECT_EQ(Guid::Empty.GetHashCode(), 0);
}

}  // namespace
}  // namespace varnhold
