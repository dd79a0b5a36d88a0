// Checks our bytes against libprotobuf: its UnknownFieldSet for the structure of every message, and
// generated twins of the test records for the values and a byte-for-byte re-serialization.

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "proto/wire_twins.pb.h"
#include "protocol/wire/wire_serializer.h"
#include "wire_test_records.h"
#include "wire_test_util.h"

namespace varnhold {
namespace {

using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;
using Bytes = std::vector<std::uint8_t>;

// Ticks of 100 ns per unit, indexed by the scale on the wire: day, hour, minute, second,
// millisecond, tick. Scale 15 marks the smallest and largest date and is not an index here;
// FromScaled handles it first.
constexpr std::int64_t kScaleUnits[] = {864'000'000'000, 36'000'000'000, 600'000'000, 10'000'000, 10'000, 1};

// Deterministic random records that cover the value ranges each member can take.
class RecordMaker {
 public:
  // A fixed seed repeats the same records on each run, so a failing round number can be
  // reproduced.
  explicit RecordMaker(std::uint32_t seed) : _rng(seed) {}

  // Members are skipped about half the time, to mix absent and default values with set ones.
  // Children stop at depth 3, which limits a chain to four items.
  std::shared_ptr<TestItem> MakeItem(int depth = 0) {
    auto item = std::make_shared<TestItem>();
    item->ItemId = Int32();
    if (Chance()) item->Count = Int32();
    if (Chance()) item->Slot = static_cast<std::int16_t>(Int32());
    if (Chance()) item->Small = static_cast<std::uint8_t>(Int32());
    item->Flag = Chance();
    // The mask clears the top and bottom bits of the exponent, so it is at most 126. That rules
    // out infinities and NaN and keeps the magnitude below 1, while both signs remain possible.
    if (Chance()) item->Weight = std::bit_cast<float>(static_cast<std::uint32_t>(_rng()) & 0xBF7FFFFFu);
    if (Chance()) item->Big = static_cast<std::int64_t>(Uint64());
    if (Chance()) item->Name = Text();
    if (Chance()) item->Text = Text();
    if (Chance()) item->Data = Blob();
    if (Chance()) item->Id = Guid::FromHalves(Uint64(), Chance() ? 0 : Uint64());
    item->Created = Date();
    item->Stamp = Date();
    if (Chance()) item->Extra = Int32();
    // The remainder keeps the sign of the number, so values from -3 to 3 occur, negative ones
    // included.
    if (Chance()) item->Color = TestColor{Int32() % 4};
    if (Chance()) item->Skin = TestSocket{Int32()};
    // Holds zero to three copies of one socket, so a list that is present but empty occurs as well
    // as an absent one.
    if (Chance()) item->Sockets.emplace(Count(), TestSocket{Int32()});
    for (int i = Count(); i > 0; --i) item->Numbers.push_back(Int32());
    for (int i = Count(); i > 0; --i) item->Names.push_back(Text());
    for (int i = Count(); i > 0; --i) item->Path.push_back({Int32(), Chance() ? 0 : Int32()});
    if (depth < 3 && Chance()) item->Child = MakeItem(depth + 1);
    return item;
  }

  // The flag decides whether subtypes of TestEffect also get their base field. With false the
  // written fields are in ascending order, which a byte comparison with the twins requires.
  TestBag MakeBag(bool withBaseFieldsInFamilies) {
    TestBag bag;
    for (int i = Count(); i > 0; --i) bag.Items.push_back(MakeItem());
    // A repeated key overwrites the earlier entry, so the map can end up smaller than the count
    // drawn.
    for (int i = Count(); i > 0; --i) bag.Skills[Int32()] = static_cast<std::int64_t>(Uint64());
    for (int i = Count(); i > 0; --i) bag.Config[Text()] = Text();
    if (Chance()) bag.Effect = MakeEffect(withBaseFieldsInFamilies);
    for (int i = Count(); i > 0; --i)
      bag.Progress[Guid::FromHalves(Uint64(), Uint64())] = MakeEffect(withBaseFieldsInFamilies);
    for (int i = Count(); i > 0; --i) bag.Effects.push_back(MakeEffect(withBaseFieldsInFamilies));
    for (int i = Count(); i > 0; --i) {
      // A repeated key returns the existing list, and the new numbers are appended to it. A list
      // may also stay empty.
      auto& list = bag.Lists[Text()];
      for (int k = Count(); k > 0; --k) list.push_back(Int32());
    }
    bag.Where = {Int32(), Int32()};
    return bag;
  }

  std::shared_ptr<TestEffect> MakeEffect(bool withBase) {
    std::shared_ptr<TestEffect> effect;
    switch (_rng() % 3) {
      case 0:
        effect = std::make_shared<TestEffect>();
        break;
      case 1: {
        auto stat = std::make_shared<TestStatEffect>();
        stat->Stat = Int32();
        for (int i = Count(); i > 0; --i) stat->Items.push_back({Int32()});
        effect = stat;
        break;
      }
      default: {
        auto percent = std::make_shared<TestPercentEffect>();
        percent->Percent = Int32();
        effect = percent;
      }
    }
    // A plain TestEffect has no subtype body, so its Source cannot break the field order and is
    // set in either mode.
    if (withBase || typeid(*effect) == typeid(TestEffect)) effect->Source = Int32();
    return effect;
  }

  bool Chance() { return _rng() % 2 == 0; }
  int Count() { return static_cast<int>(_rng() % 4); }
  std::uint64_t Uint64() { return (static_cast<std::uint64_t>(_rng()) << 32) | _rng(); }
  // Random 32-bit values alone would hardly ever be small. A quarter are zero, and two quarters
  // lie within 299 of it on either side, which crosses the step from one varint byte to two at
  // 128.
  std::int32_t Int32() {
    switch (_rng() % 4) {
      case 0:
        return 0;
      case 1:
        return static_cast<std::int32_t>(_rng() % 300);
      case 2:
        return -static_cast<std::int32_t>(_rng() % 300);
      default:
        return static_cast<std::int32_t>(_rng());
    }
  }
  // Mixes empty, ASCII and multi-byte UTF-8 text. The 150 extra characters push the length past
  // 127, so its prefix takes two bytes.
  std::string Text() {
    static const char* const kTexts[] = {"", "a", "Varnhold", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x97\xA1 sword"};
    return kTexts[_rng() % 5] + std::string(_rng() % 3 == 0 ? 150 : 0, 'x');
  }
  // Up to four bytes, or 200 for a two-byte length prefix; the content is one random byte
  // repeated.
  Bytes Blob() { return Bytes(_rng() % 3 == 0 ? 200 : _rng() % 5, static_cast<std::uint8_t>(_rng())); }
  DateTime Date() {
    switch (_rng() % 6) {
      case 0:
        return DateTime::MinValue;
      case 1:
        return DateTime::MaxValue;
      case 2:
        return DateTime::UnixEpoch;
      default: {
        const std::int64_t unit = kScaleUnits[_rng() % 6];
        const std::int64_t ticks =
            static_cast<std::int64_t>(Uint64() % static_cast<std::uint64_t>(DateTime::MaxTicks));
        // Rounds down to a whole unit, so that the coarser scales are used too. With the hour's
        // 36'000'000'000, for example, minutes and seconds become zero.
        return DateTime(ticks - ticks % unit);
      }
    }
  }

 private:
  std::mt19937 _rng;
};

// The size is passed along, so zero bytes inside the data do not cut the string short.
std::string AsString(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Every length-delimited field that parses as a message is walked too, so the structure is checked down
// to the leaves; re-serializing the set reproduces canonical bytes only.
void ExpectWellFormed(const std::string& bytes, int depth = 0) {
  UnknownFieldSet set;
  ASSERT_TRUE(set.ParseFromString(bytes)) << "depth " << depth;
  std::string again;
  ASSERT_TRUE(set.SerializeToString(&again));
  EXPECT_EQ(again, bytes) << "depth " << depth;
  for (int i = 0; i < set.field_count(); ++i) {
    const UnknownField& f = set.field(i);
    EXPECT_NE(f.type(), UnknownField::TYPE_GROUP);
    // Text and blobs share this wire type with messages, so a parse is attempted; the depth limit
    // ends the recursion for payloads nested deeply.
    if (f.type() == UnknownField::TYPE_LENGTH_DELIMITED && depth < 8) {
      UnknownFieldSet inner;
      if (inner.ParseFromString(f.length_delimited())) {
        std::string innerAgain;
        inner.SerializeToString(&innerAgain);
        // Arbitrary text can parse as fields by chance. It is walked only if it also re-serializes
        // to itself, otherwise the canonical check would fail on data that was no message.
        if (innerAgain == f.length_delimited()) ExpectWellFormed(f.length_delimited(), depth + 1);
      }
    }
  }
}

// For scale 15 the value 1 means the largest date and anything else the smallest. Other scales
// count units from the Unix epoch and must lie within kScaleUnits; an unset twin, 0 at scale 0,
// gives the epoch itself.
DateTime FromScaled(const wiretwin::ScaledTwin& t) {
  if (t.scale() == 15) return t.value() == 1 ? DateTime::MaxValue : DateTime::MinValue;
  return DateTime(DateTime::UnixEpochTicks + t.value() * kScaleUnits[t.scale()]);
}

// Nanos are added even when seconds are negative: -1 s and 500'000'000 ns give -10'000'000 +
// 5'000'000 ticks, half a second before the epoch.
DateTime FromStamp(const wiretwin::StampTwin& t) {
  return DateTime(DateTime::UnixEpochTicks + t.seconds() * 10'000'000 + t.nanos() / 100);
}

void ExpectSame(const TestItem& item, const wiretwin::ItemTwin& twin) {
  EXPECT_EQ(twin.item_id(), item.ItemId);
  EXPECT_EQ(twin.count(), item.Count);
  EXPECT_EQ(twin.slot(), item.Slot);
  EXPECT_EQ(twin.small(), item.Small);
  EXPECT_EQ(twin.flag(), item.Flag);
  // Compared by bits, because plain equality would accept 0.0 for -0.0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(twin.weight()), std::bit_cast<std::uint32_t>(item.Weight));
  EXPECT_EQ(twin.big(), item.Big);
  EXPECT_EQ(twin.has_name(), item.Name.has_value());
  if (item.Name) {
    EXPECT_EQ(twin.name(), *item.Name);
  }
  EXPECT_EQ(twin.text(), item.Text);
  if (item.Data) {
    EXPECT_EQ(twin.data(), AsString(*item.Data));
  }
  EXPECT_EQ(twin.id().lo(), item.Id.LowHalf());
  EXPECT_EQ(twin.id().hi(), item.Id.HighHalf());
  EXPECT_EQ(FromScaled(twin.created()), item.Created);
  EXPECT_EQ(FromStamp(twin.stamp()), item.Stamp);
  EXPECT_EQ(twin.has_extra(), item.Extra.has_value());
  EXPECT_EQ(twin.color(), static_cast<std::int32_t>(item.Color));
  EXPECT_EQ(twin.has_skin(), item.Skin.has_value());
  // An absent list and an empty one both count as size 0 here.
  ASSERT_EQ(twin.sockets_size(), item.Sockets ? static_cast<int>(item.Sockets->size()) : 0);
  ASSERT_EQ(twin.numbers_size(), static_cast<int>(item.Numbers.size()));
  for (int i = 0; i < twin.numbers_size(); ++i)
    EXPECT_EQ(twin.numbers(i), item.Numbers[static_cast<std::size_t>(i)]);
  ASSERT_EQ(twin.names_size(), static_cast<int>(item.Names.size()));
  ASSERT_EQ(twin.path_size(), static_cast<int>(item.Path.size()));
  for (int i = 0; i < twin.path_size(); ++i) {
    EXPECT_EQ(twin.path(i).x(), item.Path[static_cast<std::size_t>(i)].X);
    EXPECT_EQ(twin.path(i).z(), item.Path[static_cast<std::size_t>(i)].Z);
  }
  ASSERT_EQ(twin.has_child(), item.Child != nullptr);
  // A failed assertion in the nested call leaves only that call, but the test still counts as
  // failed.
  if (item.Child) ExpectSame(*item.Child, twin.child());
}

TEST(WireOracle, TwinsReadOurValuesAndReproduceOurBytes) {
  RecordMaker maker(20261227);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    auto item = maker.MakeItem();
    const std::string bytes = AsString(Serialize(item));
    wiretwin::ItemTwin twin;
    ASSERT_TRUE(twin.ParseFromString(bytes));
    ExpectSame(*item, twin);
    // The generated code writes in its own canonical order, so equality shows that our field
    // order, omitted defaults and varint lengths match it.
    EXPECT_EQ(twin.SerializeAsString(), bytes);

    // Families whose base fields are 0 have their fields in ascending order, which the twin reproduces.
    const TestBag bag = maker.MakeBag(false);
    const std::string bagBytes = AsString(Serialize(bag));
    wiretwin::BagTwin bagTwin;
    ASSERT_TRUE(bagTwin.ParseFromString(bagBytes));
    EXPECT_EQ(bagTwin.SerializeAsString(), bagBytes);
    EXPECT_EQ(bagTwin.items_size(), static_cast<int>(bag.Items.size()));
    EXPECT_EQ(bagTwin.skills_size(), static_cast<int>(bag.Skills.size()));
    EXPECT_EQ(bagTwin.has_effect(), bag.Effect != nullptr);
  }
}

TEST(WireOracle, EveryMessageIsWellFormedAndCanonical) {
  RecordMaker maker(7);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // Base fields are allowed here because UnknownFieldSet keeps fields in the order it read them.
    const TestBag bag = maker.MakeBag(true);
    const Bytes bytes = Serialize(bag);
    ExpectWellFormed(AsString(bytes));
    // What we write reads back to what writes the same bytes.
    EXPECT_EQ(Serialize(Deserialize<TestBag>(bytes)), bytes);
  }
}

TEST(WireOracle, SubtypeBodyComesBeforeTheBaseFields) {
  auto effect = std::make_shared<TestStatEffect>();
  effect->Source = -5;
  effect->Stat = 2;
  effect->Items = {{1}, {2}};
  UnknownFieldSet set;
  // Converted to a base pointer, so the writer starts from the family's root and has to find the
  // subtype itself.
  ASSERT_TRUE(set.ParseFromString(AsString(Serialize(std::shared_ptr<TestEffect>(effect)))));
  ASSERT_EQ(set.field_count(), 2);
  EXPECT_EQ(set.field(0).number(), 10);
  EXPECT_EQ(set.field(0).type(), UnknownField::TYPE_LENGTH_DELIMITED);
  EXPECT_EQ(set.field(1).number(), 1);
  // A negative int32 is sign-extended to 64 bits on the wire, so the raw varint reads as -5 once
  // it is cast to a signed 64-bit number.
  EXPECT_EQ(static_cast<std::int64_t>(set.field(1).varint()), -5);
  wiretwin::StatEffectTwin body;
  ASSERT_TRUE(body.ParseFromString(set.field(0).length_delimited()));
  EXPECT_EQ(body.stat(), 2);
  EXPECT_EQ(body.items_size(), 2);
}

TEST(WireOracle, ReadsWhatLibprotobufWrites) {
  // Packed lists, groups and fields in any order are what a general writer may produce.
  wiretwin::ItemTwin twin;
  twin.set_count(-7);
  twin.mutable_created()->set_value(-3);
  // Scale 1 is hours, so -3 must read back as three hours before the epoch.
  twin.mutable_created()->set_scale(1);
  twin.mutable_stamp()->set_seconds(-1);
  twin.mutable_stamp()->set_nanos(500'000'000);
  // The low half stays unset and must read as zero.
  twin.mutable_id()->set_hi(42);
  twin.add_numbers(5);
  twin.add_numbers(-5);
  twin.mutable_child()->set_small(200);
  const std::string bytes = twin.SerializeAsString();
  // The span only views the string's bytes, so the string has to outlive the call.
  auto item = Deserialize<std::shared_ptr<TestItem>>(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(item->Count, -7);
  EXPECT_EQ(item->Created.Ticks(), DateTime::UnixEpochTicks - 3 * 36'000'000'000LL);
  EXPECT_EQ(item->Stamp.Ticks(), DateTime::UnixEpochTicks - 5'000'000);
  EXPECT_EQ(item->Id, Guid::FromHalves(0, 42));
  EXPECT_EQ(item->Numbers, (std::vector<std::int32_t>{5, -5}));
  ASSERT_TRUE(item->Child);
  EXPECT_EQ(item->Child->Small, 200);
}

}  // namespace
}  // namespace varnhold
