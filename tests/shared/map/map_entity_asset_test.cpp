/*
 * Covers the step from MapEntityAsset, which holds guids as text, to MapEntityDefinition, which
 * holds parsed Guid values, along with the definition's constructors and the check on map asset
 * names. ToDefinition copies the plain fields and parses the two guid texts, and a text it can't
 * parse gives the empty guid plus an error in the engine log. The log is shared state, so the test
 * that counts errors clears it before each conversion.
 */
#include "shared/map/map_entity_asset.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "shared/map/map_config_data.h"

namespace varnhold {
namespace {

TEST(MapEntityAssetTest, ToDefinitionCopiesEveryField) {
  // Each field gets a value of its own, so a swapped or forgotten copy shows up as a mismatch.
  MapEntityAsset asset;
  asset.Position = {12, -4};
  asset.Type = EntityType::TeleportPosition;
  asset.ServerId = 77;
  asset.MapId = 3;
  asset.GridTypeIndex = 250;
  asset.AccuratePosition = {12.25f, -3.75f};
  asset.InstanceIdGuid = "00112233-4455-6677-8899-aabbccddeeff";
  asset.LinkedMapEntityGuid = "ffeeddcc-bbaa-9988-7766-554433221100";
  asset.LinkedMapSetId = 9;
  asset.AccurateRotationY = 270;
  asset.GameZone = GameZone::BarvilleArena;

  const auto def = asset.ToDefinition();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Position, TilePosition(12, -4));
  EXPECT_EQ(def->Type, EntityType::TeleportPosition);
  EXPECT_EQ(def->ServerId, 77);
  EXPECT_EQ(def->MapId, 3);
  EXPECT_EQ(def->GridTypeIndex, 250);
  EXPECT_EQ(def->AccuratePosition, TilePositionF(12.25f, -3.75f));
  EXPECT_EQ(def->InstanceId, Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
  EXPECT_EQ(def->LinkedMapEntity, Guid::Parse("ffeeddcc-bbaa-9988-7766-554433221100"));
  EXPECT_EQ(def->LinkedMapSetId, 9);
  EXPECT_EQ(def->AccurateRotationY, 270);
  EXPECT_EQ(def->GameZone, GameZone::BarvilleArena);
  EXPECT_NE(asset.ToDefinition(), def);  // a new object each time
}

TEST(MapEntityAssetTest, GuidTextsThatAreMissingOrBadGiveTheEmptyGuid) {
  struct Case {
    const char* text;
    bool logged;
  };
  // An empty text counts as "no guid" and stays silent. The last text is one digit short in its
  // final group.
  const Case cases[] = {{"", false}, {"not-a-guid", true}, {"00112233-4455-6677-8899-aabbccddeef", true}};
  for (const Case& c : cases) {
    engine::CurrentLog().Clear();
    MapEntityAsset asset;
    asset.InstanceIdGuid = c.text;
    asset.LinkedMapEntityGuid = c.text;
    const auto def = asset.ToDefinition();
    EXPECT_EQ(def->InstanceId, Guid::Empty) << c.text;
    EXPECT_EQ(def->LinkedMapEntity, Guid::Empty) << c.text;
    // Both guid fields hold the bad text and each logs its own error, hence 2.
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), c.logged ? 2 : 0) << c.text;
  }
}

TEST(MapEntityAssetTest, DefinitionConstructors) {
  const MapEntityDefinition plain(EntityType::Npc, 5, 2);
  // Without a position the definition gets the NullValue marker, not tile (0, 0), which would be a
  // real place.
  EXPECT_EQ(plain.Position, TilePosition::NullValue);
  EXPECT_EQ(plain.Type, EntityType::Npc);
  EXPECT_EQ(plain.ServerId, 5);
  EXPECT_EQ(plain.MapId, 2);
  EXPECT_EQ(plain.GridTypeIndex, 0);
  EXPECT_EQ(plain.AccuratePosition, TilePositionF(0.0f, 0.0f));
  EXPECT_EQ(plain.InstanceId, Guid::Empty);
  EXPECT_EQ(plain.LinkedMapEntity, Guid::Empty);
  EXPECT_EQ(plain.LinkedMapSetId, 0);
  EXPECT_EQ(plain.AccurateRotationY, 0);
  EXPECT_EQ(plain.GameZone, GameZone::Intro);

  const Guid id = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  const MapEntityDefinition placed({3, 4}, EntityType::StaticEntity, id, 8, 1);
  EXPECT_EQ(placed.Position, TilePosition(3, 4));
  EXPECT_EQ(placed.InstanceId, id);
  EXPECT_EQ(placed.Type, EntityType::StaticEntity);
  EXPECT_EQ(placed.ServerId, 8);
  EXPECT_EQ(placed.MapId, 1);
  EXPECT_EQ(placed.LinkedMapEntity, Guid::Empty);
}

TEST(MapConfigDataTest, AssetNamesArePlainNames) {
  struct Case {
    const char* name;
    bool safe;
  };
  // A single dot inside a name passes, but separators, a drive colon, a trailing line break and
  // double dots are refused.
  const Case cases[] = {
      {"Town", true},    {"World_2 East", true}, {"Ice.Cave", true}, {"", false},
      {"..", false},     {"../Secrets", false},  {"a/b", false},     {"a\\b", false},
      {"Town..", false}, {"C:Town", false},      {"Town\n", false},  {"/abs", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeMapAssetName(c.name), c.safe) << c.name;
  // The explicit length 5 carries the zero byte into the check; a plain C string would end at
  // "To", and the byte would go untested.
  EXPECT_FALSE(IsSafeMapAssetName(std::string_view("To\0wn", 5)));
}

}  // namespace
}  // namespace varnhold
