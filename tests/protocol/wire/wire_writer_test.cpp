/*
 * Checks the exact bytes the serializer produces for single member forms, their conditions and
 * whole messages. Many entries go through P, which puts a value in a one-member Probe and
 * serializes it, while others build complete records. WriteCases returns them as a table of
 * callables with expected bytes, and one loop runs them and compares the results as hex text. Two
 * further tests cover what such a table does not show: a write that changes the object it is
 * given, and a serialization started inside another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "protocol/wire/wire_serializer.h"
#include "wire_probe.h"
#include "wire_test_records.h"
#include "wire_test_util.h"

namespace varnhold {
namespace {

// Serializes value as the only member of a Probe, so the output is that member's tag and payload.
// It has field number 1, hence the tag 08 for varints, 09 for doubles, 0D for floats and 0A for
// length-delimited content. Form and C cannot be deduced from the argument, so callers spell out
// all three types.
template <typename M, typename Form, typename C>
std::vector<std::uint8_t> P(M value) {
  Probe<M, Form, C> probe;
  probe.Value = std::move(value);
  return Serialize(probe);
}

// Taking a by value means that appending to it leaves the caller's vector unchanged.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Bytes = std::vector<std::uint8_t>;
using OptText = std::optional<std::string>;
using OptBytes = std::optional<Bytes>;
// The first three groups come out byte-reversed in the expected output, 00112233 as 33 22 11 00,
// while the last two keep their order. The differing byte values make a misplaced byte visible.
const Guid kSample = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");

struct WriteCase {
  const char* Name;
  // Called from the test loop after WriteCases has returned, so a lambda must not capture that
  // function's locals by reference. Expected, in contrast, is computed while the table is built.
  std::function<Bytes()> Make;
  Bytes Expected;
};

// Varints carry seven bits per byte, lowest first: 300 is AC 02. A negative int32 is sign-extended
// to 64 bits and takes ten bytes, but five as uint32. DateTimeForm zigzags its value, so one day
// after the epoch is 2 and one day before is 1; 2000-01-01 is day 10957, zigzagged to 21914, or 9A
// AB 01. TimestampForm rounds seconds down and keeps the nanoseconds positive: -0.5 s becomes -1 s
// plus 500000000 ns.
std::vector<WriteCase> WriteCases() {
  // Captured by value in its case. As a 32-bit pattern it is 7FC00000, which the little-endian
  // output shows as 00 00 C0 7F.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      // Numbers and their conditions.
      {"int32 -1 is ten bytes", [] { return P<std::int32_t, Int32Form, AlwaysWhen>(-1); },
       Hex("08 FF FF FF FF FF FF FF FF FF 01")},
      {"int32 300", [] { return P<std::int32_t, Int32Form, NotZeroWhen>(300); }, Hex("08 AC 02")},
      {"int32 0 under not 0", [] { return P<std::int32_t, Int32Form, NotZeroWhen>(0); }, Hex("")},
      {"int32 0 under always", [] { return P<std::int32_t, Int32Form, AlwaysWhen>(0); }, Hex("08 00")},
      {"int16 -2 widened with its sign", [] { return P<std::int16_t, Int32Form, NotZeroWhen>(-2); },
       Hex("08 FE FF FF FF FF FF FF FF FF 01")},
      {"uint8 255 as uint32", [] { return P<std::uint8_t, UInt32Form, NotZeroWhen>(255); }, Hex("08 FF 01")},
      {"int32 -1 as uint32 is five bytes", [] { return P<std::int32_t, UInt32Form, NotZeroWhen>(-1); },
       Hex("08 FF FF FF FF 0F")},
      {"int64 -1", [] { return P<std::int64_t, Int64Form, NotZeroWhen>(-1); },
       Hex("08 FF FF FF FF FF FF FF FF FF 01")},
      {"int64 2^40", [] { return P<std::int64_t, Int64Form, NotZeroWhen>(1LL << 40); },
       Hex("08 80 80 80 80 80 20")},
      {"bool false under true", [] { return P<bool, BoolForm, TrueWhen>(false); }, Hex("")},
      {"bool true under true", [] { return P<bool, BoolForm, TrueWhen>(true); }, Hex("08 01")},
      {"bool false under always", [] { return P<bool, BoolForm, AlwaysWhen>(false); }, Hex("08 00")},
      {"float -0.0 under not 0", [] { return P<float, FloatForm, NotZeroWhen>(-0.0f); }, Hex("")},
      {"float NaN under not 0", [nan] { return P<float, FloatForm, NotZeroWhen>(nan); },
       Hex("0D 00 00 C0 7F")},
      {"float 1.5", [] { return P<float, FloatForm, NotZeroWhen>(1.5f); }, Hex("0D 00 00 C0 3F")},
      {"float 0 under always", [] { return P<float, FloatForm, AlwaysWhen>(0.0f); }, Hex("0D 00 00 00 00")},
      {"double 1.0", [] { return P<double, DoubleForm, NotZeroWhen>(1.0); },
       Hex("09 00 00 00 00 00 00 F0 3F")},
      {"optional int32 0 with a value",
       [] { return P<std::optional<std::int32_t>, Int32Form, HasValueWhen>(0); }, Hex("08 00")},
      {"optional int32 without a value",
       [] { return P<std::optional<std::int32_t>, Int32Form, HasValueWhen>(std::nullopt); }, Hex("")},
      {"enum not named by the enum", [] { return P<TestColor, Int32Form, NotZeroWhen>(TestColor{-1}); },
       Hex("08 FF FF FF FF FF FF FF FF FF 01")},
      {"enum 0 value under not 0", [] { return P<TestColor, Int32Form, NotZeroWhen>(TestColor::None); },
       Hex("")},
      {"enum under not 0", [] { return P<TestColor, Int32Form, NotZeroWhen>(TestColor::Blue); },
       Hex("08 02")},
      // Text and bytes.
      {"empty text", [] { return P<OptText, StringForm, NotNullWhen>(""); }, Hex("0A 00")},
      {"null text", [] { return P<OptText, StringForm, NotNullWhen>(std::nullopt); }, Hex("")},
      {"empty std::string under not null", [] { return P<std::string, StringForm, NotNullWhen>(""); },
       Hex("0A 00")},
      {"UTF-8 text", [] { return P<OptText, StringForm, NotNullWhen>("h\xC3\xA9"); }, Hex("0A 03 68 C3 A9")},
      {"encoded unpaired surrogate", [] { return P<OptText, StringForm, NotNullWhen>("a\xED\xA0\x80"); },
       Hex("0A 04 61 EF BF BD")},
      {"byte that is not UTF-8", [] { return P<OptText, StringForm, NotNullWhen>("\xFF"); },
       Hex("0A 03 EF BF BD")},
      {"empty bytes", [] { return P<OptBytes, BytesForm, NotNullWhen>(Bytes{}); }, Hex("0A 00")},
      {"null bytes", [] { return P<OptBytes, BytesForm, NotNullWhen>(std::nullopt); }, Hex("")},
      {"bytes",
       [] {
         return P<OptBytes, BytesForm, NotNullWhen>(Bytes{1, 2});
       },
       Hex("0A 02 01 02")},
      // Guid form.
      {"empty Guid under always", [] { return P<Guid, GuidForm, AlwaysWhen>(Guid{}); }, Hex("0A 00")},
      {"empty Guid under not empty", [] { return P<Guid, GuidForm, NotEmptyWhen>(Guid{}); }, Hex("")},
      {"Guid", [] { return P<Guid, GuidForm, NotEmptyWhen>(kSample); },
       Hex("0A 12 09 33 22 11 00 55 44 77 66 11 88 99 AA BB CC DD EE FF")},
      {"Guid with a zero half writes both",
       [] { return P<Guid, GuidForm, NotEmptyWhen>(Guid::FromHalves(0, 1)); },
       Hex("0A 12 09 00 00 00 00 00 00 00 00 11 01 00 00 00 00 00 00 00")},
      // Scaled DateTime form.
      {"DateTime epoch", [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(1970, 1, 1)); },
       Hex("0A 00")},
      {"DateTime one day", [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(1970, 1, 2)); },
       Hex("0A 02 08 02")},
      {"DateTime minus one day", [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(1969, 12, 31)); },
       Hex("0A 02 08 01")},
      {"DateTime one second",
       [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(1970, 1, 1, 0, 0, 1)); },
       Hex("0A 04 08 02 10 03")},
      {"DateTime milliseconds",
       [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(2024, 5, 17, 12, 30, 15, 250)); },
       Hex("0A 09 08 A4 C3 C0 E8 F0 63 10 04")},
      {"DateTime days since 2000", [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(2000, 1, 1)); },
       Hex("0A 04 08 9A AB 01")},
      {"DateTime ticks",
       [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(DateTime::UnixEpochTicks + 1)); },
       Hex("0A 04 08 02 10 05")},
      {"DateTime minimum", [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime::MinValue); },
       Hex("0A 04 08 01 10 0F")},
      {"DateTime maximum", [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime::MaxValue); },
       Hex("0A 04 08 02 10 0F")},
      {"DateTime kind is not written",
       [] { return P<DateTime, DateTimeForm, AlwaysWhen>(DateTime(1970, 1, 2, DateTimeKind::Local)); },
       Hex("0A 02 08 02")},
      // Timestamp form.
      {"Timestamp epoch", [] { return P<DateTime, TimestampForm, AlwaysWhen>(DateTime::UnixEpoch); },
       Hex("0A 00")},
      {"Timestamp 1.5 s",
       [] { return P<DateTime, TimestampForm, AlwaysWhen>(DateTime(DateTime::UnixEpochTicks + 15'000'000)); },
       Hex("0A 08 08 01 10 80 CA B5 EE 01")},
      {"Timestamp -0.5 s",
       [] { return P<DateTime, TimestampForm, AlwaysWhen>(DateTime(DateTime::UnixEpochTicks - 5'000'000)); },
       Hex("0A 11 08 FF FF FF FF FF FF FF FF FF 01 10 80 CA B5 EE 01")},
      {"optional Timestamp without a value",
       [] { return P<std::optional<DateTime>, TimestampForm, HasValueWhen>(std::nullopt); }, Hex("")},
      // Lists.
      {"list keeps 0 elements",
       [] {
         // The condition looks at the list and not at its elements, so the 0 is kept. Elements are
         // not packed: each one repeats the tag 08.
         return P<std::vector<std::int32_t>, Int32Form, NotNullWhen>({0, 5});
       },
       Hex("08 00 08 05")},
      {"empty list", [] { return P<std::vector<std::int32_t>, Int32Form, NotNullWhen>({}); }, Hex("")},
      {"null list",
       [] { return P<std::optional<std::vector<std::int32_t>>, Int32Form, NotNullWhen>(std::nullopt); },
       Hex("")},
      {"empty list that may be null",
       [] {
         return P<std::optional<std::vector<std::int32_t>>, Int32Form, NotNullWhen>(
             std::vector<std::int32_t>{});
       },
       Hex("")},
      {"list of text",
       [] {
         // The empty text still takes up an element, 0A 00; dropping it would change the length of
         // the list a reader rebuilds.
         return P<std::vector<std::string>, StringForm, NotNullWhen>({"a", ""});
       },
       Hex("0A 01 61 0A 00")},
      {"list of records",
       [] {
         // The first body is two bytes because the second coordinate is 0 and is left out. The
         // second body is 1 + 10 bytes for -1 and 2 bytes for 5, so its length is 13, or 0D.
         return P<std::vector<TestPoint>, MessageForm, NotNullWhen>({{3, 0}, {-1, 5}});
       },
       Hex("0A 02 08 03 0A 0D 08 FF FF FF FF FF FF FF FF FF 01 10 05")},
      // Records.
      {"structure record at (0, 0)", [] { return P<TestPoint, MessageForm, AlwaysWhen>({}); },
       Hex("0A 02 08 00")},
      {"record with default contents",
       [] { return P<std::optional<TestSocket>, MessageForm, NotNullWhen>(TestSocket{}); },
       Hex("0A 02 08 00")},
      {"null record", [] { return P<std::shared_ptr<TestItem>, MessageForm, NotNullWhen>(nullptr); },
       Hex("")},
      {"record with no member present",
       [] {
         // Presence depends on the pointer and not on the contents, so an object that writes no
         // members still yields a tag with length 0.
         return P<std::shared_ptr<TestEffect>, MessageForm, NotNullWhen>(std::make_shared<TestEffect>());
       },
       Hex("0A 00")},
      {"structure record on its own",
       [] {
         // A record serialized on its own has no enclosing tag or length, unlike the same kind of
         // value inside a Probe.
         return Serialize(TestPoint{3, 0});
       },
       Hex("08 03")},
      {"enum on its own", [] { return Serialize(TestColor{3}); }, Hex("08 03")},
      {"enum 0 on its own", [] { return Serialize(TestColor::None); }, Hex("08 00")},
      // Sub-message lengths are the shortest varint.
      {"127-byte body",
       [] {
         // The inner field is a tag, a one-byte length and 125 bytes, which makes 127, the largest
         // length that fits in one varint byte.
         Probe<Probe<OptBytes, BytesForm, NotNullWhen>, MessageForm, AlwaysWhen> p;
         p.Value.Value = Bytes(125, 0xAB);
         return Serialize(p);
       },
       Concat(Hex("0A 7F 0A 7D"), Bytes(125, 0xAB))},
      {"200-byte body",
       [] {
         // Both lengths now need two bytes: 197 is C5 01, and the body is 1 + 2 + 197 = 200, or C8
         // 01.
         Probe<Probe<OptBytes, BytesForm, NotNullWhen>, MessageForm, AlwaysWhen> p;
         p.Value.Value = Bytes(197, 0xAB);
         return Serialize(p);
       },
       Concat(Hex("0A C8 01 0A C5 01"), Bytes(197, 0xAB))},
      {"16384-byte body",
       [] {
         // The two lengths fall on different sides of a size step. 16381 still fits in two bytes
         // as FD 7F, while the body of 1 + 2 + 16381 = 16384 is the first length to need three, 80
         // 80 01.
         Probe<Probe<OptBytes, BytesForm, NotNullWhen>, MessageForm, AlwaysWhen> p;
         p.Value.Value = Bytes(16381, 0xAB);
         return Serialize(p);
       },
       Concat(Hex("0A 80 80 01 0A FD 7F"), Bytes(16381, 0xAB))},
      // Maps.
      {"adding map entry",
       [] {
         // An entry is a nested message with the key as field 1 and the value as field 2, here
         // four bytes in all.
         return P<std::map<std::int32_t, std::int64_t>,
                  decltype(Wire::AddingMap(Wire::Int32, When::Always, Wire::Int64, When::Always)),
                  NotNullWhen>({{1, 2}});
       },
       Hex("0A 04 08 01 10 02")},
      {"unordered map entry",
       [] {
         // A single entry keeps the expected bytes independent of the container's iteration order.
         // The key -1 takes ten bytes, so the entry is 1 + 10 + 2 = 13 bytes long.
         return P<std::unordered_map<std::int32_t, std::int64_t>,
                  decltype(Wire::AddingMap(Wire::Int32, When::Always, Wire::Int64, When::Always)),
                  NotNullWhen>({{-1, 2}});
       },
       Hex("0A 0D 08 FF FF FF FF FF FF FF FF FF 01 10 02")},
      {"map entry of zeros under always",
       [] {
         // Key and value each have their own condition inside the entry, and under Always both
         // zeros are written.
         return P<std::map<std::int32_t, std::int64_t>,
                  decltype(Wire::AddingMap(Wire::Int32, When::Always, Wire::Int64, When::Always)),
                  NotNullWhen>({{0, 0}});
       },
       Hex("0A 04 08 00 10 00")},
      {"map text value left out when empty",
       [] {
         // The entry holds just the key, 0A 01 6B, with no field 2 for the empty value. The
         // closing 42 02 08 00 is field 8 of the bag, which is written although nothing here sets
         // it.
         TestBag bag;
         bag.Config["k"] = "";
         return Serialize(bag);
       },
       Hex("1A 03 0A 01 6B 42 02 08 00")},
      {"map with a list value",
       [] {
         // The list is flattened into the entry: field 2 appears once per element, 10 01 and 10
         // 02, after a single key.
         TestBag bag;
         bag.Lists["k"] = {1, 2};
         return Serialize(bag);
       },
       Hex("3A 07 0A 01 6B 10 01 10 02 42 02 08 00")},
      // Subtype framing.
      {"subtype body first, then the base's members",
       [] {
         // The pointer is converted to the base type for the call, so the subtype is found from
         // the object itself. Its own member goes into field 20 (tag A2 01) with length 2, and the
         // base's Source follows outside that frame.
         auto e = std::make_shared<TestPercentEffect>();
         e->Source = 3;
         e->Percent = 7;
         return Serialize(std::shared_ptr<TestEffect>(e));
       },
       Hex("A2 01 02 08 07 08 03")},
      {"subtype without members present", [] { return Serialize<TestEffect>(TestStatEffect{}); },
       Hex("52 00")},
      {"base object itself",
       [] {
         // An object of exactly the base class gets no subtype frame, only its own members.
         TestEffect e;
         e.Source = 3;
         return Serialize(e);
       },
       Hex("08 03")},
      {"root with a body of no members",
       [] {
         // The frame's field number equals the packet type: 16000 * 8 + 2 = 128002, which is the
         // varint 82 E8 07. The frame is written even though its body is empty, and the type then
         // follows as field 1.
         TestGetSkinsPacket p;
         p.TestPacketType = 16000;
         return Serialize<TestPacket>(p);
       },
       Hex("82 E8 07 00 08 80 7D")},
      {"root with a list body",
       [] {
         // The body is 4 bytes for the first point and 15 for the second, so the frame length is
         // 19, or 13 in hex. The root's own type comes after the whole body.
         TestMovePacket p;
         p.TestPacketType = 7100;
         p.Path = {{3, 0}, {-1, 5}};
         return Serialize<TestPacket>(p);
       },
       Hex("E2 BB 03 13 0A 02 08 03 0A 0D 08 FF FF FF FF FF FF FF FF FF 01 10 05 08 BC 37")},
      {"plain root",
       [] {
         TestPacket p;
         p.TestPacketType = 300;
         return Serialize(p);
       },
       Hex("08 AC 02")},
      {"plain root of type 0", [] { return Serialize(TestPacket{}); }, Hex("08 00")},
      {"root with the length prefix",
       [] {
         // The prefix is a four-byte little-endian count that leaves itself out: 4 bytes of frame
         // tag and length, 9 of body and 4 for the type make 17, or 11 in hex.
         TestRsaPacket p;
         p.TestPacketType = 19000;
         p.EncryptedData = Bytes{1, 2, 3};
         p.Key = Bytes{4, 5};
         return SerializeWithLengthPrefix<TestPacket>(p);
       },
       Hex("11 00 00 00 C2 A3 09 09 0A 03 01 02 03 12 02 04 05 08 B8 94 01")},
      {"roots nested as list elements",
       [] {
         // Each element is a complete root, with its own frame and its own type field, inside the
         // list field of the room's body.
         TestRoomPacket room;
         room.TestPacketType = 10200;
         // Both lines carry the frame of field 7100, including the one whose type is 0, which
         // shows that the frame follows the object's class and not its TestPacketType value.
         for (int type : {7100, 0}) {
           auto line = std::make_shared<TestMovePacket>();
           line->TestPacketType = type;
           room.Messages.push_back(line);
         }
         return Serialize<TestPacket>(room);
       },
       Hex("C2 FD 04 11 0A 07 E2 BB 03 00 08 BC 37 0A 06 E2 BB 03 00 08 00 08 D8 4F")},
  };
}

TEST(WireWriter, WritesEveryFormAndCondition) {
  for (const auto& c : WriteCases()) {
    // Comparing hex text instead of vectors makes a failure print both byte sequences in the
    // notation of the table.
    EXPECT_EQ(ToHex(c.Make()), ToHex(c.Expected)) << c.Name;
  }
}

// Writing can modify the caller's object: the count goes in as -3, appears on the wire as 10 01
// and is 1 afterwards. Code that serializes a holder cannot assume that it stays unchanged.
TEST(WireWriter, AccessorAdjustsTheObjectItWrites) {
  TestSlotHolder holder;
  holder.Slot = std::make_shared<TestItem>();
  // At the epoch a date-time form has an empty body, so these two members shrink to 62 00 and 6A
  // 00.
  holder.Slot->Created = holder.Slot->Stamp = DateTime::UnixEpoch;
  holder.Slot->Count = -3;
  EXPECT_EQ(ToHex(Serialize(holder)), "0A 08 08 00 10 01 62 00 6A 00");
  EXPECT_EQ(holder.Slot->Count, 1);
}

TEST(WireWriter, VectorResultsNestWithoutSharingTheThreadsBuffer) {
  // Declared outside the callback so that the nested result can be checked once the outer write
  // has finished.
  std::vector<std::uint8_t> inner;
  const auto outer = WriteToVector([&](WireBuffer& out) {
    SerializeTo(TestPoint{1, 0}, out);
    // Placed between two outer writes to catch damage in both directions. If the nested call
    // cleared the outer buffer, 08 01 would be lost; if it appended there, 08 02 10 03 would
    // appear in the middle of outer.
    inner = Serialize(TestPoint{2, 3});  // while the outer write still holds the thread's buffer
    SerializeTo(TestPoint{4, 0}, out);
  });
  EXPECT_EQ(ToHex(outer), "08 01 08 04");
  EXPECT_EQ(ToHex(inner), "08 02 10 03");
  // A later call on the same thread starts from an empty output, with no bytes left over from the
  // nested writes.
  EXPECT_EQ(ToHex(SerializeWithLengthPrefix(TestPoint{5, 0})), "02 00 00 00 08 05");
}

}  // namespace
}  // namespace varnhold
