/*
 * Pins the wire form of tile positions in both directions: values are serialized and compared as
 * hex, and hex is read back and compared as values. The integer and float positions are first
 * checked alone, then inside a holder record whose table is declared here, because presence rules
 * and merging show only when a position is a member or a list element. The last tests cover the
 * sign of zero and input that must be refused.
 */
#include "protocol/records/tile_position_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {

namespace {
// A record that holds positions the way the messages do: one member and one list.
struct PositionHolder {
  TilePosition Position;
  std::vector<TilePosition> Path;
  TilePositionF Accurate;
};
}  // namespace

// The specialization must come before the first Serialize or Deserialize of the holder, and
// outside the unnamed namespace, since it specializes a template of varnhold.
template <>
struct WireTable<PositionHolder> {
  static constexpr auto Fields = std::tuple{Field<1>(&PositionHolder::Position, Wire::Message, When::Always),
                                            Field<2>(&PositionHolder::Path, Wire::Message, When::NotNull),
                                            Field<3>(&PositionHolder::Accurate, Wire::Message, When::Always)};
};

namespace {

TEST(TilePositionWireTest, ExactBytes) {
  struct Case {
    TilePosition value;
    const char* hex;
  };
  // The first coordinate is written even at 0, the second only when it is not 0. A negative value
  // is sign-extended to 64 bits, so -2 takes ten varint bytes.
  const Case cases[] = {
      {{0, 0}, "08 00"},
      {{3, 0}, "08 03"},
      {{5, 0}, "08 05"},
      {{5, 7}, "08 05 10 07"},
      {{0, 5}, "08 00 10 05"},
      {{0, -2}, "08 00 10 FE FF FF FF FF FF FF FF FF 01"},
      {TilePosition::NullValue, "08 E1 F2 F9 FF FF FF FF FF FF 01 10 E1 F2 F9 FF FF FF FF FF FF 01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHex(Serialize(c.value)), ToHex(Hex(c.hex))) << c.value.ToString();
    EXPECT_EQ(Deserialize<TilePosition>(Hex(c.hex)), c.value) << c.value.ToString();
  }

  EXPECT_EQ(ToHex(Serialize(TilePositionF(1.5f, 0.0f))), "0D 00 00 C0 3F");
  // Negative zero compares equal to zero, so the second coordinate is left out just as for 0.0f.
  EXPECT_EQ(ToHex(Serialize(TilePositionF(0.0f, -0.0f))), "0D 00 00 00 00");
  EXPECT_EQ(ToHex(Serialize(TilePositionF(0.0f, -2.0f))), "0D 00 00 00 00 15 00 00 00 C0");
}

TEST(TilePositionWireTest, MembersAreAlwaysWrittenAndReadFromTheHeldValue) {
  PositionHolder holder;
  EXPECT_EQ(ToHex(Serialize(holder)), "0A 02 08 00 1A 05 0D 00 00 00 00");
  holder.Path = {{0, 0}, {1, 2}};
  holder.Position = {-1, 0};
  EXPECT_EQ(ToHex(Serialize(holder)),
            "0A 0B 08 FF FF FF FF FF FF FF FF FF 01 12 02 08 00 12 04 08 01 10 02 1A 05 0D 00 00 00 00");
  const PositionHolder back = Deserialize<PositionHolder>(Serialize(holder));
  EXPECT_EQ(back.Position, holder.Position);
  EXPECT_EQ(back.Path, holder.Path);

  // A field that is absent leaves that coordinate of the held value; a new list element starts at zero.
  PositionHolder merged;
  merged.Position = {3, 4};
  // The bytes 10 09 carry only the second coordinate, so Position goes from (3, 4) to (3, 9).
  DeserializeInto(Hex("0A 02 10 09 12 02 10 06"), merged);
  EXPECT_EQ(merged.Position, TilePosition(3, 9));
  EXPECT_EQ(merged.Path, (std::vector<TilePosition>{{0, 6}}));
  // Empty sub-messages read as (0, 0).
  EXPECT_EQ(Deserialize<PositionHolder>(Hex("12 00")).Path, (std::vector<TilePosition>{{0, 0}}));
}

TEST(TilePositionWireTest, NegativeZeroReadsBackPositive) {
  const TilePositionF back = Deserialize<TilePositionF>(Serialize(TilePositionF(-0.0f, -0.0f)));
  EXPECT_TRUE(std::signbit(back.X));  // X is always written, so its sign survives
  EXPECT_FALSE(std::signbit(back.Z));
  const TilePositionF f{123.456f, -7.5e-5f};
  EXPECT_EQ(Deserialize<TilePositionF>(Serialize(f)), f);
}

TEST(TilePositionWireTest, MalformedInputFails) {
  // In turn: a tag without its value, a fixed32 cut to two bytes, field 1 with a length-delimited
  // wire type, and a varint longer than ten bytes.
  for (const char* hex : {"08", "0D 00 00", "0A 01 00", "08 FF FF FF FF FF FF FF FF FF FF 01"}) {
    EXPECT_FALSE(TryDeserialize<TilePosition>(Hex(hex))) << hex;
  }
}

}  // namespace
}  // namespace varnhold
