/*
 * Checks how map configurations and tile grids turn into protobuf-style bytes and back, and how
 * whole files are accepted or refused. ReadMapConfig and ReadGrid throw WireException on malformed
 * bytes, while the Load calls and GridLinkAddress log an error and hand back an empty result. The
 * load tests count errors in the log that engine::CurrentLog() returns, so that log has to be
 * cleared before a count means anything.
 */
#include "protocol/client/map_file_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the name and the water height are set, so the other members keep their defaults and leave
// no bytes in the expected output.
MapConfigData Town() {
  MapConfigData c;
  c.MapName = "Town";
  c.WaterHeight = 6.5f;
  return c;
}

TEST(MapFileCodecTest, ConfigurationExactBytes) {
  // Key 42 is field 8 with a length (8 * 8 + 2), 04 counts the letters of "Town", and 55 is field
  // 10 as a 32-bit float (10 * 8 + 5). The float 6.5 is 0x40D00000, stored low byte first as 00 00
  // D0 40.
  EXPECT_EQ(ToHex(MapFileCodec::WriteMapConfig(Town())), "42 04 54 6F 77 6E 55 00 00 D0 40");
  const MapConfigData back = MapFileCodec::ReadMapConfig(Hex("42 04 54 6F 77 6E 55 00 00 D0 40"));
  EXPECT_EQ(back, Town());
  EXPECT_EQ(back.MapId, 0);

  MapConfigData west;
  // A negative int32 is sign-extended to 64 bits before it becomes a varint, so -64 takes ten
  // bytes after the key 20.
  west.MinX = -64;
  EXPECT_EQ(ToHex(MapFileCodec::WriteMapConfig(west)), "20 C0 FF FF FF FF FF FF FF FF 01");
  EXPECT_TRUE(MapFileCodec::WriteMapConfig(MapConfigData()).empty());
  MapConfigData unnamed;
  // A name that is present but empty differs from no name: the first gives 42 00, while a default
  // configuration gives no bytes at all.
  unnamed.MapName = "";
  EXPECT_EQ(ToHex(MapFileCodec::WriteMapConfig(unnamed)), "42 00");
}

TEST(MapFileCodecTest, ConfigurationRoundTripInTagOrder) {
  // Each member gets a value other than its default, because a member left at its default would be
  // omitted and its key would not be found below.
  MapConfigData c;
  c.Width = 512;
  c.Height = 256;
  c.MinX = -256;
  c.MinZ = -1;
  c.MaxX = 255;
  c.MaxZ = 254;
  c.MapName = "Barville Desert";
  c.MapId = 7;
  c.WaterHeight = -3.25f;
  c.GridScale = 0.5f;
  const Bytes bytes = MapFileCodec::WriteMapConfig(c);
  EXPECT_EQ(MapFileCodec::ReadMapConfig(bytes), c);
  // Tag 1 is never written; the keys come in ascending order 2..11.
  const Bytes keys{0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x42, 0x48, 0x55, 0x5D};
  // Walks the bytes once and moves to the next key only after the current one is found, so the
  // value bytes between keys are passed over. The count reaches keys.size() only if the ten keys
  // occur in this order.
  std::size_t next = 0;
  for (std::size_t i = 0; i < bytes.size() && next < keys.size(); ++i) {
    if (bytes[i] == keys[next]) ++next;
  }
  EXPECT_EQ(next, keys.size());
  EXPECT_EQ(bytes.front(), 0x10);
}

TEST(MapFileCodecTest, GridExactBytes) {
  JpsMapData grid;
  // Two tiles for a 2 by 1 grid. The byte 136 shows up as 88 in the hex, a plain byte of the run
  // and not the start of a varint.
  grid.Data = Bytes{136, 1};
  grid.Width = 2;
  grid.Height = 1;
  EXPECT_EQ(ToHex(MapFileCodec::WriteGrid(grid)), "0A 02 88 01 10 02 18 01");
  EXPECT_EQ(MapFileCodec::ReadGrid(Hex("0A 02 88 01 10 02 18 01")), grid);

  // Data has the same three states as the name above: a missing run writes nothing, an empty run
  // writes 0A 00, and a filled run writes its length and bytes.
  JpsMapData empty;
  empty.Data = Bytes{};
  EXPECT_EQ(ToHex(MapFileCodec::WriteGrid(empty)), "0A 00");
  EXPECT_TRUE(MapFileCodec::WriteGrid(JpsMapData()).empty());
  EXPECT_EQ(MapFileCodec::ReadGrid({}), JpsMapData());

  JpsMapData placed;
  placed.Data = Bytes{0x80};
  placed.Width = 1;
  placed.Height = 1;
  // The origin may be negative and may need more than one varint byte: -3 takes ten bytes and 300
  // takes two.
  placed.MinX = -3;
  placed.MinZ = 300;
  EXPECT_EQ(MapFileCodec::ReadGrid(MapFileCodec::WriteGrid(placed)), placed);
}

TEST(MapFileCodecTest, RepeatedFields) {
  // The later name wins; the byte runs are appended.
  EXPECT_EQ(MapFileCodec::ReadMapConfig(Hex("42 01 41 48 03 42 02 42 43")).MapName, "BC");
  EXPECT_EQ(MapFileCodec::ReadMapConfig(Hex("42 01 41 48 03 42 02 42 43")).MapId, 3);
  EXPECT_EQ(MapFileCodec::ReadGrid(Hex("0A 02 01 02 10 03 0A 01 03")).Data, (Bytes{1, 2, 3}));
  // Unknown fields, tag 1 of the configuration among them, are skipped.
  const MapConfigData skipped = MapFileCodec::ReadMapConfig(Hex("08 05 62 02 00 00 48 02 F8 01 01"));
  EXPECT_EQ(skipped.MapId, 2);
  EXPECT_FALSE(skipped.MapName.has_value());
}

TEST(MapFileCodecTest, MalformedFilesFail) {
  const char* grids[] = {
      "0A 05 01 02",                          // bytes run past the end
      "08 01",                                // Data must be length-delimited
      "10",                                   // key without value
      "10 FF FF FF FF FF FF FF FF FF FF 01",  // varint longer than ten bytes
      "12 01 00",                             // Width must be a varint
  };
  for (const char* hex : grids) {
    EXPECT_THROW(MapFileCodec::ReadGrid(Hex(hex)), WireException) << hex;
  }
  // In order: a name of length 5 with one byte left, a float with two of its four bytes, field 10
  // sent as a varint instead of a float, and a name of length 1 with nothing after it.
  const char* configs[] = {"42 05 41", "55 00 00", "50 01", "42 01"};
  for (const char* hex : configs) {
    EXPECT_THROW(MapFileCodec::ReadMapConfig(Hex(hex)), WireException) << hex;
  }
}

TEST(MapFileCodecTest, GridInfoAndGridTypeRoundTrip) {
  GridInfo info;
  info.Z = 3;
  info.FromGridX = -8;
  info.ToGridZ = 16;
  info.GridGuid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  info.FileName = "grid_0_3";
  info.MapId = 2;
  info.WaterHeight = 1.0f;
  const Bytes bytes = Serialize(info);
  EXPECT_EQ(bytes[0], 0x08);  // X is written even at 0
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(Deserialize<GridInfo>(bytes), info);
  // The first field is written even at its default, while the remaining members are left out until
  // they are set.
  EXPECT_EQ(ToHex(Serialize(GridInfo())), "08 00");
  EXPECT_EQ(ToHex(Serialize(GridType())), "08 00");
  EXPECT_EQ(ToHex(Serialize(GridType{true})), "08 01");
}

// Empties the log before each test, so that Errors() counts only what the running test caused.
class MapFileLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::CurrentLog().Clear(); }
  int Errors() const { return engine::CurrentLog().Count(engine::LogType::Error); }
};

TEST_F(MapFileLoadTest, GridFiles) {
  const std::string address = "Assets/Data/Maps/JpsData/Town_Link.asset";
  // An empty file is refused here, although ReadGrid accepts the same input and returns a default
  // grid.
  EXPECT_FALSE(MapFileCodec::LoadGrid(address, {}).has_value());
  EXPECT_TRUE(engine::CurrentLog().Contains("Failed to Load Assets/Data/Maps/JpsData/Town_Link.asset"));

  struct Case {
    const char* name;
    const char* hex;
    bool accepted;
  };
  // A grid is accepted when its data is present and its length equals Width * Height. 2 * 1 needs
  // two bytes, so one or three fail, and 0A 00 passes because 0 * 0 needs none. Sizes of -1 and a
  // run cut short are refused too.
  const Case cases[] = {
      {"good", "0A 02 88 01 10 02 18 01", true},
      {"present but empty, no tiles", "0A 00", true},
      {"short data", "0A 01 88 10 02 18 01", false},
      {"long data", "0A 03 88 01 01 10 02 18 01", false},
      {"no data", "10 02 18 01", false},
      {"negative size", "0A 00 10 FF FF FF FF FF FF FF FF FF 01 18 FF FF FF FF FF FF FF FF FF 01", false},
      {"malformed", "0A 09 88", false},
  };
  for (const Case& c : cases) {
    // Without this the errors of earlier cases, and of the empty file above, would add to the
    // count for this case.
    engine::CurrentLog().Clear();
    const auto grid = MapFileCodec::LoadGrid(address, Hex(c.hex));
    EXPECT_EQ(grid.has_value(), c.accepted) << c.name;
    EXPECT_EQ(Errors(), c.accepted ? 0 : 1) << c.name;
    if (!c.accepted) {
      EXPECT_TRUE(engine::CurrentLog().Contains(address)) << c.name;
    }
  }
}

TEST_F(MapFileLoadTest, ConfigurationTablePlacesByMapId) {
  auto config = [](std::int32_t id, const char* name) {
    MapConfigData c;
    c.MapId = id;
    c.MapName = name;
    return MapFileCodec::WriteMapConfig(c);
  };
  // The table has as many places as there are files, here eight, so ids 0 to 7 fit while 8 and -1
  // do not. The order of the files does not decide the place.
  const std::vector<Bytes> files{
      config(2, "Cave"),  config(0, "Town"),      config(8, "Far"), config(-1, "Negative"),
      config(0, "Again"), config(3, "../../etc"), Hex("42 09 41"),  config(1, "Fields"),
  };
  const auto table = MapFileCodec::LoadMapConfigTable(files);
  ASSERT_EQ(table.size(), files.size());
  // Id 0 comes twice, as "Town" and later as "Again"; the first file keeps the place and the
  // second is logged as an error.
  EXPECT_EQ(table[0]->MapName, "Town");
  EXPECT_EQ(table[1]->MapName, "Fields");
  EXPECT_EQ(table[2]->MapName, "Cave");
  for (std::size_t i = 3; i < table.size(); ++i) EXPECT_FALSE(table[i].has_value()) << i;
  // Out of range twice, a repeated id, a path in the name, a malformed file.
  EXPECT_EQ(Errors(), 5);
  EXPECT_TRUE(MapFileCodec::LoadMapConfigTable({}).empty());
}

TEST_F(MapFileLoadTest, GridLinkAddress) {
  EXPECT_EQ(MapFileCodec::GridLinkAddress(Town()), "Assets/Data/Maps/JpsData/Town_Link.asset");
  EXPECT_EQ(Errors(), 0);
  // The name becomes part of the address, so an empty name, "..", and names with a slash or
  // backslash are refused.
  for (const char* bad : {"", "..", "../Town", "Maps/Town", "Maps\\Town"}) {
    MapConfigData c;
    c.MapName = bad;
    EXPECT_FALSE(MapFileCodec::GridLinkAddress(c).has_value()) << bad;
  }
  EXPECT_FALSE(MapFileCodec::GridLinkAddress(MapConfigData()).has_value());
  // Five refused names and one configuration without a name log one error each.
  EXPECT_EQ(Errors(), 6);
}

}  // namespace
}  // namespace varnhold
