/*
 * Feeds hand-written wire bytes to the reader and compares the objects, or the error text, that
 * come back. Small helpers turn a hex string into bytes and read it as a chosen root type, and a
 * probe record isolates one form at field 1. Two table-driven tests hold the bulk of the cases,
 * one for input that reads and one for input that is refused. The remaining tests cover merging
 * into an object the caller already holds and the nesting limit. Cases build their own input and
 * share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/wire/wire_serializer.h"
#include "wire_probe.h"
#include "wire_test_records.h"
#include "wire_test_util.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// T must be named at the call, since the argument says nothing about it. Class records are read
// through a shared_ptr, structures such as TestBag directly.
template <typename T>
T Read(const char* hex) {
  return Deserialize<T>(Hex(hex));
}

// Turns either outcome into a string: the error text on failure, "(no error)" on success. A case
// that reads when it should be refused then fails its comparison with a readable message.
template <typename T>
std::string ErrorOf(const Bytes& bytes) {
  auto result = TryDeserialize<T>(bytes);
  return result ? "(no error)" : result.Error;
}

std::shared_ptr<TestItem> Item(const char* hex) { return Read<std::shared_ptr<TestItem>>(hex); }
std::shared_ptr<TestEffect> Effect(const char* hex) { return Read<std::shared_ptr<TestEffect>>(hex); }
std::shared_ptr<TestPacket> Packet(const char* hex) { return Read<std::shared_ptr<TestPacket>>(hex); }

// The hex starts with a key for the probe's field 1, not with the value itself: 0A is field 1 with
// a length, 09 is field 1 as fixed64, 0B is field 1 as a group. Inside EXPECT_EQ a call needs its
// own parentheses, because the macro would split the template arguments at their comma.
template <typename M, typename Form>
M ReadProbe(const char* hex) {
  return Read<Probe<M, Form, AlwaysWhen>>(hex).Value;
}

struct ReadCase {
  const char* Name;
  // An ASSERT macro that fails in here returns from this lambda alone, so the loop still runs the
  // rows after it.
  std::function<void()> Check;
};

// To follow the hex, decode each key as a varint holding field number * 8 + wire type. 10 is 16,
// so field 2 as a varint; AA 01 is 42 + 128 = 170, so field 21 with a length. Wire types are 0
// varint, 1 fixed64, 2 length-prefixed, 3 and 4 group start and end, 5 fixed32.
TEST(WireReader, AppliesTheReadingRules) {
  const ReadCase cases[] = {
      {"a scalar's last occurrence wins", [] { EXPECT_EQ(Item("10 01 10 02")->Count, 2); }},
      {"the same record field twice merges",
       [] {
         // Two Child messages arrive, one with Count 3 and one with Slot 4. Both values survive
         // because the second is read into the object the first created, and the after-read hook
         // runs once for each occurrence, hence 2.
         auto item = Item("AA 01 02 10 03 AA 01 02 18 04");
         ASSERT_TRUE(item->Child);
         EXPECT_EQ(item->Child->Count, 3);
         EXPECT_EQ(item->Child->Slot, 4);
         EXPECT_EQ(item->Child->AfterReadCalls, 2);
       }},
      {"a list split by other fields is one list",
       [] {
         // Numbers gets 1, then Count gets 7, then Numbers gets 2. The second run must add to the
         // list instead of starting a new one.
         auto item = Item("90 01 01 10 07 90 01 02");
         EXPECT_EQ(item->Numbers, (std::vector<std::int32_t>{1, 2}));
         EXPECT_EQ(item->Count, 7);
       }},
      {"packed and unpacked numbers append alike",
       [] {
         // 92 01 is field 18 with a length, so 03 counts bytes and the three varints follow
         // without keys. 90 01 is the same field with one bare varint.
         EXPECT_EQ(Item("92 01 03 01 02 03 90 01 04")->Numbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
       }},
      {"packed negative int32 elements",
       [] {
         // The length is 0B, or 11 bytes: one for 127 and ten for -1, since a negative int32 is
         // sign-extended to 64 bits before it is split into groups of seven bits.
         EXPECT_EQ(Item("92 01 0B 7F FF FF FF FF FF FF FF FF FF 01")->Numbers,
                   (std::vector<std::int32_t>{127, -1}));
       }},
      {"bytes append",
       [] {
         // Unlike text, where the last occurrence would win as for a scalar, a second bytes field
         // adds to what is held: 1, then 2 and 3.
         EXPECT_EQ(Item("52 01 01 52 02 02 03")->Data, (Bytes{1, 2, 3}));
       }},
      {"record list elements are new objects",
       [] {
         // The second element is an empty message. It must come out with ItemId 0, not with the 1
         // left over from the element before it.
         auto item = Item("8A 01 02 08 01 8A 01 00");
         ASSERT_TRUE(item->Sockets);
         EXPECT_EQ(*item->Sockets, (std::vector<TestSocket>{{1}, {0}}));
       }},
      {"unknown fields of every wire type are skipped",
       [] {
         // Field 30 appears as varint, fixed64, length-prefixed, group and fixed32, and the group
         // holds a nested group 31. Count reads as 9 only if the skipping stops at exactly the
         // right byte, so the trailing 10 09 checks all the skips before it.
         auto item = Item(
             "F0 01 05 F1 01 01 02 03 04 05 06 07 08 F2 01 02 AA BB F3 01 08 01 FB 01 0A 00 FC 01 F4 01 "
             "F5 01 01 02 03 04 10 09");
         EXPECT_EQ(item->Count, 9);
       }},
      {"a zero key ends the message", [] { EXPECT_EQ(Item("10 05 00")->Count, 5); }},
      {"an empty sub-message gives a record",
       [] {
         // A length of zero still creates the child and still runs its after-read hook; presence
         // of the field is what matters, not its content.
         auto item = Item("AA 01 00");
         ASSERT_TRUE(item->Child);
         EXPECT_EQ(item->Child->ItemId, 0);
         EXPECT_EQ(item->Child->AfterReadCalls, 1);
       }},
      {"a record sent as a group", [] { EXPECT_EQ(Item("AB 01 10 03 AC 01")->Child->Count, 3); }},
      {"descending tag order reads like ascending",
       [] {
         // The reader may not rely on ascending field numbers: Slot before Count gives the same
         // record as Count before Slot.
         auto a = Item("18 04 10 03");
         auto b = Item("10 03 18 04");
         EXPECT_EQ(a->Count, b->Count);
         EXPECT_EQ(a->Slot, b->Slot);
       }},
      {"empty text is not null", [] { EXPECT_EQ(Item("42 00")->Name, std::optional<std::string>("")); }},
      {"absent members keep the constructor's values",
       [] {
         // Empty input is a valid message. It gives an object, not null, and the hook runs on it
         // once.
         auto item = Item("");
         EXPECT_FALSE(item->Name);
         EXPECT_FALSE(item->Sockets);
         EXPECT_TRUE(item->Numbers.empty());
         EXPECT_EQ(item->AfterReadCalls, 1);
       }},
      {"text that is not UTF-8 reads with replacements",
       [] { EXPECT_EQ(Item("42 02 61 FF")->Name, std::optional<std::string>("a\xEF\xBF\xBD")); }},
      // Accepted wire types and ranges.
      {"int32 ten-byte negative", [] { EXPECT_EQ(Item("10 FF FF FF FF FF FF FF FF FF 01")->Count, -1); }},
      {"int32 five-byte all ones", [] { EXPECT_EQ(Item("10 FF FF FF FF 0F")->Count, -1); }},
      {"int32 as fixed32 and fixed64",
       [] {
         // 15 is field 2 as fixed32 and 11 is field 2 as fixed64. Both are little-endian, so FE FF
         // FF FF is -2.
         EXPECT_EQ(Item("15 FE FF FF FF")->Count, -2);
         EXPECT_EQ(Item("11 FE FF FF FF FF FF FF FF")->Count, -2);
       }},
      {"int16 negative round trip",
       [] { EXPECT_EQ(Item("18 80 80 FE FF FF FF FF FF FF 01")->Slot, -32768); }},
      {"uint8 255", [] { EXPECT_EQ(Item("20 FF 01")->Small, 255); }},
      {"bool as fixed32", [] { EXPECT_TRUE(Item("2D 01 00 00 00")->Flag); }},
      {"float from fixed64", [] { EXPECT_EQ(Item("31 00 00 00 00 00 00 F8 3F")->Weight, 1.5f); }},
      {"int64 as fixed32 is sign-extended", [] { EXPECT_EQ(Item("3D FF FF FF FF")->Big, -1); }},
      {"enum number the enum does not name", [] { EXPECT_EQ(Item("78 63")->Color, TestColor{99}); }},
      // Guid and date-time forms.
      {"Guid with only field 2",
       [] {
         // Only the second half is sent, as fixed64 with value 1; the half that is absent counts
         // as 0.
         EXPECT_EQ((ReadProbe<Guid, GuidForm>("0A 09 11 01 00 00 00 00 00 00 00")), Guid::FromHalves(0, 1));
       }},
      {"Guid with neither field", [] { EXPECT_TRUE((ReadProbe<Guid, GuidForm>("0A 02 18 01")).IsEmpty()); }},
      {"packed floats",
       [] {
         using Floats = Probe<std::vector<float>, FloatForm, NotNullWhen>;
         // The packed length is 8 bytes, which is two floats of four bytes: 00 00 C0 3F is 1.5 and
         // 00 00 80 BF is -1.
         EXPECT_EQ(Read<Floats>("0A 08 00 00 C0 3F 00 00 80 BF").Value, (std::vector<float>{1.5f, -1.0f}));
       }},
      {"Guid sent as a group", [] { EXPECT_EQ((ReadProbe<Guid, GuidForm>("0B 08 05 0C")), Guid::FromHalves(5, 0)); }},
      {"Guid halves as varint and fixed32",
       [] { EXPECT_EQ((ReadProbe<Guid, GuidForm>("0A 07 08 05 15 06 00 00 00")), Guid::FromHalves(5, 6)); }},
      {"DateTime with a scale and no value is the epoch",
       [] { EXPECT_EQ((ReadProbe<DateTime, DateTimeForm>("0A 02 10 03")), DateTime::UnixEpoch); }},
      {"DateTime kind field",
       [] {
         // The value is zigzag-coded, so 02 means 1, and without a scale field the unit is days.
         // One day after the epoch is 2 January 1970; the kind 1 in field 3 marks it as UTC.
         auto t = ReadProbe<DateTime, DateTimeForm>("0A 04 08 02 18 01");
         EXPECT_EQ(t, DateTime(1970, 1, 2));
         EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
       }},
      {"DateTime minimum and maximum",
       [] {
         // Scale 15 turns the value into a marker: zigzag 01 is -1 for the minimum, 02 is 1 for
         // the maximum.
         EXPECT_EQ((ReadProbe<DateTime, DateTimeForm>("0A 04 08 01 10 0F")), DateTime::MinValue);
         EXPECT_EQ((ReadProbe<DateTime, DateTimeForm>("0A 04 08 02 10 0F")), DateTime::MaxValue);
       }},
      {"DateTime as fixed64 ticks",
       [] {
         // The key 09 has no sub-message behind it, just eight bytes of ticks. 80 96 98 00 is
         // 10,000,000 little-endian, and at 100 ns per tick that is one second.
         EXPECT_EQ((ReadProbe<DateTime, DateTimeForm>("09 80 96 98 00 00 00 00 00")),
                   DateTime(1970, 1, 1, 0, 0, 1));
       }},
      {"DateTime milliseconds",
       [] {
         // Scale 4 is milliseconds. The varint is 3431898030500, which zigzag halves to
         // 1715949015250 ms since the epoch.
         EXPECT_EQ((ReadProbe<DateTime, DateTimeForm>("0A 09 08 A4 C3 C0 E8 F0 63 10 04")),
                   DateTime(2024, 5, 17, 12, 30, 15, 250));
       }},
      {"Timestamp is UTC",
       [] {
         // One second is 10,000,000 ticks, and the nanosecond field holds 500,000,000, which is
         // another 5,000,000 ticks.
         auto t = ReadProbe<DateTime, TimestampForm>("0A 08 08 01 10 80 CA B5 EE 01");
         EXPECT_EQ(t.Ticks(), DateTime::UnixEpochTicks + 15'000'000);
         EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
       }},
      {"Timestamp before the epoch",
       [] {
         // Nanoseconds count forward even when the seconds are negative: -1 s + 0.5 s is -0.5 s,
         // or 5,000,000 ticks before the epoch.
         EXPECT_EQ(
             (ReadProbe<DateTime, TimestampForm>("0A 11 08 FF FF FF FF FF FF FF FF FF 01 10 80 CA B5 EE 01"))
                 .Ticks(),
             DateTime::UnixEpochTicks - 5'000'000);
       }},
      // Subtype families and roots.
      {"subtype field before and after the base's field",
       [] {
         // A2 01 is subtype 20 and 08 03 sets Source. In the second string Source is read while
         // the class is still unknown, so it has to carry over once the subtype field turns up.
         for (const char* hex : {"A2 01 02 08 07 08 03", "08 03 A2 01 02 08 07"}) {
           auto e = std::dynamic_pointer_cast<TestPercentEffect>(Effect(hex));
           ASSERT_TRUE(e) << hex;
           EXPECT_EQ(e->Source, 3);
           EXPECT_EQ(e->Percent, 7);
         }
       }},
      {"the same subtype twice merges",
       [] {
         // Subtype 10 comes twice, first with Stat 1 and then with one empty element for Items.
         // Stat must survive the second occurrence.
         auto e = std::dynamic_pointer_cast<TestStatEffect>(Effect("52 02 08 01 52 02 12 00"));
         ASSERT_TRUE(e);
         EXPECT_EQ(e->Stat, 1);
         EXPECT_EQ(e->Items.size(), 1u);
       }},
      {"a family without a subtype field is the base",
       [] { EXPECT_EQ(typeid(*Effect("08 03")), typeid(TestEffect)); }},
      {"unknown subtype numbers are skipped",
       [] { EXPECT_EQ(typeid(*Effect("F2 01 00")), typeid(TestEffect)); }},
      {"root type id before the body",
       [] {
         // 80 7D is 125 * 128 = 16000. The key 82 E8 07 is 128002, which is 16000 * 8 + 2, so the
         // subtype's field number matches the type id sent here.
         auto p = Packet("08 80 7D 82 E8 07 00");
         EXPECT_EQ(typeid(*p), typeid(TestGetSkinsPacket));
         EXPECT_EQ(p->TestPacketType, 16000);
       }},
      {"root unknown field first, then the body",
       [] { EXPECT_EQ(typeid(*Packet("10 05 82 E8 07 00")), typeid(TestGetSkinsPacket)); }},
      {"empty root input",
       [] {
         // With no subtype field the root stays the base class, and its type id keeps the default
         // 0.
         auto p = Packet("");
         EXPECT_EQ(typeid(*p), typeid(TestPacket));
         EXPECT_EQ(p->TestPacketType, 0);
       }},
      {"a second subtype keeps the later one with the base's values",
       [] {
         // Subtype 7100 comes first, then type id 5, then subtype 16000. The object changes class
         // to the later subtype, yet the base's 5 is kept.
         auto p = Packet("E2 BB 03 00 08 05 82 E8 07 00");
         EXPECT_EQ(typeid(*p), typeid(TestGetSkinsPacket));
         EXPECT_EQ(p->TestPacketType, 5);
       }},
      {"root elements read as whole roots",
       [] {
         // C2 FD 04 is field 10200 and its 17 bytes hold two elements of 7 and 6 bytes. Each
         // element is a complete root with its own subtype field and type id; the final 08 D8 4F
         // sets 10200 on the outer packet.
         auto room = std::dynamic_pointer_cast<TestRoomPacket>(
             Packet("C2 FD 04 11 0A 07 E2 BB 03 00 08 BC 37 0A 06 E2 BB 03 00 08 00 08 D8 4F"));
         ASSERT_TRUE(room);
         ASSERT_EQ(room->Messages.size(), 2u);
         EXPECT_EQ(room->Messages[0]->TestPacketType, 7100);
         EXPECT_EQ(room->Messages[1]->TestPacketType, 0);
       }},
      // Maps.
      {"a replacing map keeps the later entry, an empty value reads as empty text",
       [] {
         // Key k arrives with a and then with b, and b stays. The entry for j has no value field
         // and so gets empty text.
         auto bag = Read<TestBag>("1A 06 0A 01 6B 12 01 61 1A 06 0A 01 6B 12 01 62 1A 03 0A 01 6A");
         EXPECT_EQ(bag.Config, (std::map<std::string, std::string>{{"j", ""}, {"k", "b"}}));
       }},
      {"an adding map with a family value",
       [] {
         // The entry has an empty message as its Guid key and, as its value, a whole family
         // message with subtype 20 before Source.
         auto bag = Read<TestBag>("2A 0B 0A 00 12 07 A2 01 02 08 07 08 03");
         ASSERT_EQ(bag.Progress.size(), 1u);
         auto e = std::dynamic_pointer_cast<TestPercentEffect>(bag.Progress.at(Guid{}));
         ASSERT_TRUE(e);
         EXPECT_EQ(e->Percent, 7);
       }},
      {"a map entry without a value",
       [] {
         // The entry carries key 4 alone, and the missing number reads as 0.
         auto bag = Read<TestBag>("12 02 08 04");
         EXPECT_EQ(bag.Skills.at(4), 0);
       }},
  };
  for (const auto& c : cases) {
    // Puts the row's name into failure messages, which would otherwise show just the expression
    // inside the lambda.
    SCOPED_TRACE(c.Name);
    c.Check();
  }
}

// Fields in the input overwrite or append, and absent ones leave the object as it was. The pointer
// must still name the same object afterwards, so other holders see the change.
TEST(WireReader, MergesIntoAnExistingObject) {
  auto item = std::make_shared<TestItem>();
  item->Count = 5;
  item->Numbers = {1};
  auto held = item;
  DeserializeInto(Hex("18 02 90 01 02"), held);
  EXPECT_EQ(held, item);
  EXPECT_EQ(item->Count, 5);
  EXPECT_EQ(item->Slot, 2);
  EXPECT_EQ(item->Numbers, (std::vector<std::int32_t>{1, 2}));
}

// An existing object cannot change its class, so the pointer is given a new TestGetSkinsPacket.
// The base's 42 must be copied over, as the input does not send it.
TEST(WireReader, ConvertsAHandedInBaseObjectToTheSubtype) {
  std::shared_ptr<TestPacket> packet = std::make_shared<TestPacket>();
  packet->TestPacketType = 42;
  DeserializeInto(Hex("82 E8 07 00"), packet);
  EXPECT_EQ(typeid(*packet), typeid(TestGetSkinsPacket));
  EXPECT_EQ(packet->TestPacketType, 42);
}

// The member is reached through a getter and setter, not a member pointer. The input changes Slot
// alone, so the held object must be reused: same pointer, ItemId still 9.
TEST(WireReader, AccessorMergesIntoTheHeldMember) {
  TestSlotHolder holder;
  holder.Slot = std::make_shared<TestItem>();
  holder.Slot->ItemId = 9;
  auto slot = holder.Slot;
  DeserializeInto(Hex("0A 02 18 03"), holder);
  EXPECT_EQ(holder.Slot, slot);
  EXPECT_EQ(slot->ItemId, 9);
  EXPECT_EQ(slot->Slot, 3);
}

// Builds from the inside out, wrapping the body in another Child field on each pass: one level
// gives AA 01 00, two give AA 01 03 AA 01 00. Zero levels give empty input.
Bytes NestedChildren(int levels) {
  Bytes body;
  for (int i = 0; i < levels; ++i) {
    Bytes outer = Hex("AA 01");
    std::size_t n = body.size();
    // Lengths of 128 and more need a varint of several bytes. For 129 the cast keeps 81, the low
    // seven bits plus the continuation bit, and the rest is 01.
    while (n >= 0x80) {
      outer.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    outer.push_back(static_cast<std::uint8_t>(n));
    outer.insert(outer.end(), body.begin(), body.end());
    body = std::move(outer);
  }
  return body;
}

// Both sides of the limit are checked. rfind with position 0 returns 0 exactly when the text
// starts with the prefix, so the position details after it are not compared.
TEST(WireReader, NestingIsCappedAt64) {
  EXPECT_EQ(ErrorOf<std::shared_ptr<TestItem>>(NestedChildren(64)), "(no error)");
  EXPECT_EQ(ErrorOf<std::shared_ptr<TestItem>>(NestedChildren(65)).rfind("Maximum nesting depth exceeded", 0),
            0u);
  // Unknown groups nested far deeper are refused without recursing.
  Bytes groups;
  // F3 01 opens field 30 as a group and nothing closes it. The depth error must come before the
  // end of the input is reached.
  for (int i = 0; i < 100000; ++i) groups.insert(groups.end(), {0xF3, 0x01});
  EXPECT_EQ(ErrorOf<std::shared_ptr<TestItem>>(groups).rfind("Maximum nesting depth exceeded", 0), 0u);
}

struct MalformedCase {
  const char* Name;
  const char* Input;
  // Chooses the root type for the row; the input is the same kind of hex throughout.
  std::function<std::string(const Bytes&)> Read;
  const char* Error;
};

const auto kItem = [](const Bytes& b) { return ErrorOf<std::shared_ptr<TestItem>>(b); };
const auto kBag = [](const Bytes& b) { return ErrorOf<TestBag>(b); };
const auto kPacket = [](const Bytes& b) { return ErrorOf<std::shared_ptr<TestPacket>>(b); };
// The range row sends zigzag 6000000, or 3,000,000 days, which lies past the year 9999.
const auto kDate = [](const Bytes& b) { return ErrorOf<Probe<DateTime, DateTimeForm, AlwaysWhen>>(b); };
using TextKeyed = Probe<std::map<std::string, std::int32_t>,
                        decltype(Wire::AddingMap(Wire::String, When::NotNull, Wire::Int32, When::Always)),
                        NotNullWhen>;
// The row's entry holds a value and no key, and a text key, unlike a number, has no default to
// fall back on.
const auto kTextKeyed = [](const Bytes& b) { return ErrorOf<TextKeyed>(b); };
const auto kStamp = [](const Bytes& b) { return ErrorOf<Probe<DateTime, TimestampForm, AlwaysWhen>>(b); };

// In the messages, offset is the number of bytes consumed when the error is found and depth the
// number of enclosing messages. For 42 05 61 the key and length are consumed, so offset is 2. For
// 0A 01 10 10 01 the sub-message ends at 3 but its field's value ends at 4, hence "expected 3, was
// 4".
TEST(WireReader, RefusesMalformedInput) {
  const MalformedCase cases[] = {
      {"input ends inside a value", "08", kItem,
       "Unexpected end of input; tag=1; wire-type=0; offset=1; depth=0"},
      {"input ends inside a key", "F0", kItem,
       "Unexpected end of input; tag=0; wire-type=0; offset=1; depth=0"},
      {"input ends inside text", "42 05 61", kItem,
       "Unexpected end of input; tag=8; wire-type=2; offset=2; depth=0"},
      {"a length far beyond the input", "42 FF FF FF FF 0F", kItem,
       "Unexpected end of input; tag=8; wire-type=2; offset=6; depth=0"},
      {"a length beyond 32 bits", "42 80 80 80 80 10", kItem,
       "Arithmetic operation resulted in an overflow; tag=8; wire-type=2; offset=6; depth=0"},
      {"a wire type the member does not accept", "0A 00", kItem,
       "Invalid wire-type; tag=1; wire-type=2; offset=1; depth=0"},
      {"float as a varint", "30 01", kItem, "Invalid wire-type; tag=6; wire-type=0; offset=1; depth=0"},
      {"text as a varint", "40 01", kItem, "Invalid wire-type; tag=8; wire-type=0; offset=1; depth=0"},
      {"bytes as a varint", "50 01", kItem, "Invalid wire-type; tag=10; wire-type=0; offset=1; depth=0"},
      {"wire type 6", "0E", kItem, "Invalid wire-type; tag=1; wire-type=6; offset=1; depth=0"},
      {"a varint of eleven bytes", "08 80 80 80 80 80 80 80 80 80 01", kItem,
       "Arithmetic operation resulted in an overflow; tag=1; wire-type=0; offset=11; depth=0"},
      {"an int32 beyond 32 bits", "08 80 80 80 80 10", kItem,
       "Arithmetic operation resulted in an overflow; tag=1; wire-type=0; offset=6; depth=0"},
      {"an int32 in fixed64 beyond 32 bits", "09 00 00 00 00 01 00 00 00", kItem,
       "Arithmetic operation resulted in an overflow; tag=1; wire-type=1; offset=9; depth=0"},
      {"a uint8 above 255", "20 80 02", kItem,
       "Arithmetic operation resulted in an overflow; tag=4; wire-type=0; offset=3; depth=0"},
      {"an int16 of 32768", "18 80 80 02", kItem,
       "Arithmetic operation resulted in an overflow; tag=3; wire-type=0; offset=4; depth=0"},
      {"an int16 below -32768", "18 FF FF FD FF FF FF FF FF FF 01", kItem,
       "Arithmetic operation resulted in an overflow; tag=3; wire-type=0; offset=11; depth=0"},
      {"a bool of 2", "28 02", kItem, "Unexpected boolean value; tag=5; wire-type=0; offset=2; depth=0"},
      {"a bool in fixed64 beyond 32 bits", "29 00 00 00 00 01 00 00 00", kItem,
       "Arithmetic operation resulted in an overflow; tag=5; wire-type=1; offset=9; depth=0"},
      {"a float in fixed64 beyond single precision", "31 00 00 00 00 00 00 F0 47", kItem,
       "Arithmetic operation resulted in an overflow; tag=6; wire-type=1; offset=9; depth=0"},
      {"field number 0", "02 00", kItem, "Invalid field in source data: 0"},
      {"an end-group outside any group", "0C", kItem,
       "Unexpected end-group in source data; this usually means the source data is corrupt; tag=1; "
       "wire-type=4; offset=1; depth=0"},
      {"an unknown group ended by another", "F3 01 FC 01", kItem,
       "Wrong group was ended; tag=31; wire-type=4; offset=4; depth=0"},
      {"a record group ended by another", "AB 01 B4 01", kItem,
       "Wrong group was ended; tag=22; wire-type=4; offset=4; depth=1"},
      {"a group that never ends", "AB 01 10 01", kItem,
       "Unexpected end of input; tag=2; wire-type=0; offset=4; depth=1"},
      {"a sub-message beyond the message around it", "0A 03 AA 01 05 00 00 00 00 00 00", kBag,
       "Sub-message not read entirely; expected 5, was 10; tag=21; wire-type=2; offset=5; depth=1"},
      {"a field beyond the sub-message around it", "0A 01 10 10 01", kBag,
       "Sub-message not read entirely; expected 3, was 4; tag=2; wire-type=0; offset=3; depth=1"},
      {"a sub-message ended early by a zero key", "0A 03 00 08 01", kBag,
       "Sub-message not read correctly; tag=0; wire-type=2; offset=3; depth=1"},
      {"data after a zero key", "10 01 00 10 01", kItem,
       "Unconsumed data left in the buffer; this suggests corrupt input"},
      {"an unknown timescale", "0A 02 10 06", kDate, "Unknown timescale: 6"},
      {"a min/max value other than 1 and -1", "0A 04 08 04 10 0F", kDate, "Unknown min/max value: 2"},
      {"a date/time kind of 3", "0A 02 18 03", kDate, "Invalid date/time kind: 3"},
      {"a DateTime beyond 9999", "0A 05 08 80 9B EE 02", kDate,
       "The date-time is outside the range of DateTime values"},
      {"a DateTime value in fixed64", "0A 09 09 00 00 00 00 00 00 00 00", kDate,
       "Invalid wire-type; tag=1; wire-type=1; offset=3; depth=1"},
      {"a DateTime as a varint", "08 01", kDate, "Invalid wire-type; tag=1; wire-type=0; offset=1; depth=0"},
      {"Timestamp seconds that overflow ticks", "0A 0A 08 FF FF FF FF FF FF FF FF 7F", kStamp,
       "Arithmetic operation resulted in an overflow"},
      {"a Timestamp beyond 9999", "0A 07 08 80 F0 92 CB DD 08", kStamp,
       "The date-time is outside the range of DateTime values"},
      {"an adding map with a repeated key", "12 04 08 01 10 02 12 04 08 01 10 03", kBag,
       "An item with the same key has already been added"},
      {"an adding map entry without its text key", "0A 02 10 01", kTextKeyed,
       "Value cannot be null. (Parameter 'key')"},
      {"a root element of another class", "C2 FD 04 06 0A 04 82 E8 07 00", kPacket,
       "Unable to cast object of type 'varnhold::TestGetSkinsPacket' to type 'varnhold::TestMovePacket'"},
  };
  for (const auto& c : cases) {
    // Compares the whole message, so a change to its wording or to the reported position fails
    // here too. EXPECT lets the remaining rows run.
    EXPECT_EQ(c.Read(Hex(c.Input)), c.Error) << c.Name;
  }
}

}  // namespace
}  // namespace varnhold
