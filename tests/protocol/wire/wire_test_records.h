/*
 * Defines plain records, two subtype families and a holder with an accessor, and describes their
 * wire layout in WireTable specializations. A table lists its members as Field rows, each pairing
 * a field number with a member, a form and a condition. A family's base also lists its subtypes by
 * field number, so those numbers share one range with the base's own fields. The tables must agree
 * with the hex strings in the tests, where the field numbers are written out as keys.
 */
#pragma once

// Records that exercise every member kind, form and condition of the wire tables; shared by the wire
// tests, the fuzz target and the benchmark.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/wire/wire_table.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

// The fixed underlying type lets the enum hold numbers without a name, such as the 99 that the
// reader test expects to keep.
enum class TestColor : std::int32_t { None = 0, Red = 1, Blue = 2 };

// A structure-type record: never null, no exact-class check.
struct TestPoint {
  std::int32_t X = 0;
  std::int32_t Z = 0;
  friend bool operator==(const TestPoint&, const TestPoint&) = default;
};

// Being an aggregate, it can be written as {1} in expected lists, and the defaulted comparison
// lets whole vectors of it be compared.
struct TestSocket {
  std::int32_t ItemId = 0;
  friend bool operator==(const TestSocket&, const TestSocket&) = default;
};

// A class record with one member of every kind.
class TestItem {
 public:
  // Makes the class polymorphic, so typeid on an object gives its runtime class and not just the
  // declared one.
  virtual ~TestItem() = default;

  std::int32_t ItemId = 0;
  std::int32_t Count = 0;
  std::int16_t Slot = 0;
  std::uint8_t Small = 0;
  bool Flag = false;
  float Weight = 0;
  std::int64_t Big = 0;
  // Null and empty are different here: 42 00 on the wire gives empty text, while an absent field
  // leaves the optional unset. Text below has no null state.
  std::optional<std::string> Name;
  std::string Text;
  std::optional<std::vector<std::uint8_t>> Data;
  Guid Id;
  DateTime Created;
  DateTime Stamp;
  std::optional<std::int32_t> Extra;
  TestColor Color = TestColor::None;
  std::optional<TestSocket> Skin;
  // An absent list stays unset here, whereas Numbers is a plain vector and is simply empty.
  std::optional<std::vector<TestSocket>> Sockets;
  std::vector<std::int32_t> Numbers;
  std::vector<std::string> Names;
  std::vector<TestPoint> Path;
  // The record contains itself, which lets a test nest messages to any depth.
  std::shared_ptr<TestItem> Child;
  // Raised by the AfterRead hook: 1 after a plain read, 2 for a child whose field occurs twice.
  std::int32_t AfterReadCalls = 0;  // not on the wire
};

// TestItem's table has no Subtypes list, so this is a runtime class that the table does not name.
class TestDerivedItem : public TestItem {};

// A subtype family with a member of its own in the base.
class TestEffect {
 public:
  virtual ~TestEffect() = default;
  // Field 1 of the base. Percent and Stat are also field 1, without a clash, because a subtype's
  // fields sit in a message of their own under the subtype's number.
  std::int32_t Source = 0;
};

class TestStatEffect : public TestEffect {
 public:
  std::int32_t Stat = 0;
  std::vector<TestSocket> Items;
};

class TestPercentEffect : public TestEffect {
 public:
  std::int32_t Percent = 0;
};

// Derives from TestEffect but does not appear in its Subtypes list.
class TestStrayEffect : public TestEffect {};

struct TestBag {
  std::vector<std::shared_ptr<TestItem>> Items;
  // Filled through an adding map, which refuses a repeated key. Config uses a replacing map, where
  // the later entry wins.
  std::map<std::int32_t, std::int64_t> Skills;
  std::map<std::string, std::string> Config;
  std::shared_ptr<TestEffect> Effect;
  std::map<Guid, std::shared_ptr<TestEffect>> Progress;
  std::vector<std::shared_ptr<TestEffect>> Effects;
  std::map<std::string, std::vector<std::int32_t>> Lists;
  // Held by value, so unlike Effect it has no null state.
  TestPoint Where;
};

template <>
struct WireTable<TestPoint> {
  static constexpr auto Fields = std::tuple{Field<1>(&TestPoint::X, Wire::Int32, When::Always),
                                            Field<2>(&TestPoint::Z, Wire::Int32, When::NotZero)};
};

template <>
struct WireTable<TestSocket> {
  static constexpr auto Fields = std::tuple{Field<1>(&TestSocket::ItemId, Wire::Int32, When::Always)};
};

template <>
struct WireTable<TestItem> {
  // Field numbers up to 15 fit a one-byte key; from 16 on the key takes two, so Color is 78 and
  // Child is AA 01. Small goes through the UInt32 form although it holds eight bits, so values
  // above 255 are refused on reading.
  static constexpr auto Fields = std::tuple{
      Field<1>(&TestItem::ItemId, Wire::Int32, When::Always),
      Field<2>(&TestItem::Count, Wire::Int32, When::NotZero),
      Field<3>(&TestItem::Slot, Wire::Int32, When::NotZero),
      Field<4>(&TestItem::Small, Wire::UInt32, When::NotZero),
      Field<5>(&TestItem::Flag, Wire::Bool, When::True),
      Field<6>(&TestItem::Weight, Wire::Float, When::NotZero),
      Field<7>(&TestItem::Big, Wire::Int64, When::NotZero),
      Field<8>(&TestItem::Name, Wire::String, When::NotNull),
      Field<9>(&TestItem::Text, Wire::String, When::If([](const std::string& s) { return !s.empty(); })),
      Field<10>(&TestItem::Data, Wire::Bytes, When::NotNull),
      Field<11>(&TestItem::Id, Wire::Guid, When::NotEmpty),
      Field<12>(&TestItem::Created, Wire::DateTime, When::Always),
      Field<13>(&TestItem::Stamp, Wire::Timestamp, When::Always),
      Field<14>(&TestItem::Extra, Wire::Int32, When::HasValue),
      Field<15>(&TestItem::Color, Wire::Enum, When::NotZero),
      Field<16>(&TestItem::Skin, Wire::Message, When::NotNull),
      Field<17>(&TestItem::Sockets, Wire::Message, When::NotNull),
      Field<18>(&TestItem::Numbers, Wire::Int32, When::NotNull),
      Field<19>(&TestItem::Names, Wire::String, When::NotNull),
      Field<20>(&TestItem::Path, Wire::Message, When::NotNull),
      Field<21>(&TestItem::Child, Wire::Message, When::NotNull)};
  // Runs after the fields of an occurrence have been read, even if there were none.
  static void AfterRead(TestItem& item) { ++item.AfterReadCalls; }
};

// Subtype 10 has the key 52 and subtype 20 the key A2 01. Neither number may be reused for a field
// of the base.
template <>
struct WireTable<TestEffect> {
  using Subtypes = SubtypeList<Subtype<10, TestStatEffect>, Subtype<20, TestPercentEffect>>;
  static constexpr auto Fields = std::tuple{Field<1>(&TestEffect::Source, Wire::Int32, When::NotZero)};
};

template <>
struct WireTable<TestStatEffect> {
  static constexpr auto Fields = std::tuple{Field<1>(&TestStatEffect::Stat, Wire::Int32, When::NotZero),
                                            Field<2>(&TestStatEffect::Items, Wire::Message, When::NotNull)};
};

template <>
struct WireTable<TestPercentEffect> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&TestPercentEffect::Percent, Wire::Int32, When::NotZero)};
};

// Named so that the key and the value of the Config map can share one predicate; inline keeps it a
// single object across the sources that include this header.
inline constexpr auto kNotEmptyText = [](const std::string& s) { return !s.empty(); };

template <>
struct WireTable<TestBag> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&TestBag::Items, Wire::Message, When::NotNull),
      Field<2>(&TestBag::Skills, Wire::AddingMap(Wire::Int32, When::Always, Wire::Int64, When::Always),
               When::NotNull),
      Field<3>(
          &TestBag::Config,
          Wire::ReplacingMap(Wire::String, When::If(kNotEmptyText), Wire::String, When::If(kNotEmptyText)),
          When::NotNull),
      Field<4>(&TestBag::Effect, Wire::Message, When::NotNull),
      Field<5>(&TestBag::Progress, Wire::AddingMap(Wire::Guid, When::Always, Wire::Message, When::NotNull),
               When::NotNull),
      Field<6>(&TestBag::Effects, Wire::Message, When::NotNull),
      Field<7>(&TestBag::Lists, Wire::ReplacingMap(Wire::String, When::NotNull, Wire::Int32, When::NotNull),
               When::NotNull),
      Field<8>(&TestBag::Where, Wire::Message, When::Always)};
};

// A root family in the shape of the game roots: the type id after the body.
class TestPacket {
 public:
  virtual ~TestPacket() = default;
  // This number does not choose the class; the subtype field does. A message with subtype 7100 and
  // type id 0 still reads as TestMovePacket.
  std::int32_t TestPacketType = 0;
};

// Has no members, so its body is empty and its subtype field has length 0.
class TestGetSkinsPacket : public TestPacket {};

class TestMovePacket : public TestPacket {
 public:
  std::vector<TestPoint> Path;
};

class TestRsaPacket : public TestPacket {
 public:
  std::optional<std::vector<std::uint8_t>> EncryptedData;
  std::optional<std::vector<std::uint8_t>> Key;
};

// Another class left out of its base's Subtypes list.
class TestUnlistedPacket : public TestPacket {};

// Elements that are whole roots, each required to read as one class.
class TestRoomPacket : public TestPacket {
 public:
  // An element is read as a TestPacket root and then has to be a TestMovePacket; one that reads as
  // TestGetSkinsPacket fails the cast and is refused.
  std::vector<std::shared_ptr<TestMovePacket>> Messages;
};

// A member behind an adjusting accessor: the slot's count is raised to 1 whenever it is touched.
class TestSlotHolder {
 public:
  std::shared_ptr<TestItem> Slot;
  std::int32_t Price = 0;

  // Changes the item itself, though it takes the pointer as const: a Count of 0 becomes 1, and
  // even a mere read through the accessor has this effect. A null slot passes through unchanged.
  static const std::shared_ptr<TestItem>& Validated(const std::shared_ptr<TestItem>& slot) {
    if (slot && slot->Count < 1) slot->Count = 1;
    return slot;
  }
};

template <>
struct WireTable<TestPacket> {
  using Subtypes = SubtypeList<Subtype<7100, TestMovePacket>, Subtype<10200, TestRoomPacket>,
                               Subtype<16000, TestGetSkinsPacket>, Subtype<19000, TestRsaPacket>>;
  static constexpr auto Fields = std::tuple{Field<1>(&TestPacket::TestPacketType, Wire::Int32, When::Always)};
};

// Stays empty because the class adds no members; its place in the family comes from the Subtypes
// list above.
template <>
struct WireTable<TestGetSkinsPacket> {};

template <>
struct WireTable<TestMovePacket> {
  static constexpr auto Fields = std::tuple{Field<1>(&TestMovePacket::Path, Wire::Message, When::NotNull)};
};

template <>
struct WireTable<TestRsaPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&TestRsaPacket::EncryptedData, Wire::Bytes, When::NotNull),
                 Field<2>(&TestRsaPacket::Key, Wire::Bytes, When::NotNull)};
};

template <>
struct WireTable<TestRoomPacket> {
  // The form names the base while the vector holds TestMovePacket, which is what makes the cast of
  // each element necessary.
  static constexpr auto Fields =
      std::tuple{Field<1>(&TestRoomPacket::Messages, Wire::Root<TestPacket>, When::NotNull)};
};

template <>
struct WireTable<TestSlotHolder> {
  // The getter lambda returns the pointer by value, so the caller gets a second owner of the same
  // item, not a copy of it. The setter takes its pointer by value and moves it into the slot.
  static constexpr auto Fields =
      std::tuple{Field<1>(Accessor<TestSlotHolder>(
                              [](const TestSlotHolder& h) { return TestSlotHolder::Validated(h.Slot); },
                              [](TestSlotHolder& h, std::shared_ptr<TestItem> v) { h.Slot = std::move(v); }),
                          Wire::Message, When::NotNull),
                 Field<2>(&TestSlotHolder::Price, Wire::Int32, When::NotZero)};
};

}  // namespace varnhold
