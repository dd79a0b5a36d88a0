/*
 * Reads a map profile from JSON through the asset registry, writes it and reads it back, and
 * checks that a malformed texture size is refused.
 */
#include "engine/ui/markers/map_profile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(MapProfileTest, ReadsAndWritesItsJsonAndRefusesABadSize) {
  DataAssetRegistry registry;
  MapProfile::Register(registry);
  MapProfile::Register(registry);  // a second registration changes nothing
  // The height 1e300 fits a double but is beyond the largest float, about 3.4e38; it alone becomes
  // 0.
  auto asset = registry.ReadText(
      R"({"$type": "MapProfile", "PathToAsset": "Maps/Main.png", "MapTextureSize": [2048, 1024],
          "MapBounds": {"x": -512, "y": -256, "width": 1024, "height": 1e300}})");
  auto* profile = dynamic_cast<MapProfile*>(asset.get());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->PathToAsset, "Maps/Main.png");
  EXPECT_EQ(profile->TextureSize(), (Vector2{2048, 1024}));
  EXPECT_EQ(profile->MapBounds, (Rect{-512, -256, 1024, 0}));  // a height no float holds is left out
  auto again = registry.Read(registry.Write(*profile));
  // Comparing the written forms covers each field that is written, without naming them.
  EXPECT_EQ(registry.Write(*again), registry.Write(*profile));
  // One size lacks its second number, the other holds a string.
  for (const char* bad : {R"({"$type": "MapProfile", "MapTextureSize": [1]})",
                          R"({"$type": "MapProfile", "MapTextureSize": ["a", 2]})"}) {
    EXPECT_THROW(registry.ReadText(bad), DataAssetError) << bad;
  }
}

}  // namespace
}  // namespace engine
