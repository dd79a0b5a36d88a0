/*
 * Checks how textures are collected, resized and packed into atlases, and how texture coordinates
 * are rewritten to match. BAT_TexturePacker gathers the textures of one material property, and
 * BAT_UVBaker holds one packer per property for units that share a set of coordinates. The packer
 * with the most distinct textures leads: its layout is applied to the others, so a single set of
 * coordinates fits all atlases. The tests fill packers and units by hand, one AddTexture call per
 * unit and in unit order, then call Bake and inspect the material, the regions and the units.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/texture_2d.h"
#include "world/baking/bat_deep_baker.h"
#include "world/baking/bat_texture_packer.h"

namespace varnhold {
namespace {

// Makes a texture of one flat colour, so a single pixel read from an atlas tells which source lies
// there.
std::shared_ptr<engine::Texture2D> Tex(int w, int h, engine::Color c, const std::string& name = "T") {
  auto t = std::make_shared<engine::Texture2D>(w, h);
  t->name = name;
  t->SetPixels(std::vector<engine::Color>(static_cast<std::size_t>(w * h), c));
  return t;
}

int PackerCount(const BAT_TexturePacker& p) { return static_cast<int>(p.m_textures.size()); }

// Every call appends one entry to m_textureIDs, even for input that cannot be packed. Repeats
// point back to the first index and null, a cube map or a non-texture gives -1, so the list stays
// aligned with the order of the calls.
TEST(TextureAtlasTest, AddingTexturesKeepsDistinctOnesAndMarksTheRest) {
  BAT_TexturePacker p;
  auto a = Tex(2, 2, {1, 0, 0, 1}), b = Tex(2, 2, {0, 1, 0, 1});
  auto cube = Tex(2, 2, {0, 0, 1, 1});
  cube->dimension = engine::TextureDimension::Cube;
  p.AddTexture(a);
  p.AddTexture(b);
  p.AddTexture(a);
  p.AddTexture(nullptr);
  p.AddTexture(cube);
  p.AddTexture(std::make_shared<engine::Material>("NotATexture"));
  EXPECT_EQ(PackerCount(p), 2);
  EXPECT_EQ(p.m_textureIDs, (std::vector<int>{0, 1, 0, -1, -1, -1}));

  BAT_UVBaker baker;
  EXPECT_EQ(baker.GetTexturePakcer(-1), nullptr);
  EXPECT_NE(baker.GetTexturePakcer(2), nullptr);
  // Asking for packer 2 creates 0 and 1 as well, while the request for -1 adds nothing.
  EXPECT_EQ(baker.m_texturePakcers.size(), 3u);
}

// Each source pixel holds its own row-major index in red, so the expected lists name the pixels
// picked. Positions are cut off, not rounded: for 3 columns out of 4, column 2 maps to 2 * 4 / 3 =
// 2.67 and takes source column 2, not 3.
TEST(TextureAtlasTest, TheResizeTakesNearestSourcePixelsAndIgnoresEmptySides) {
  std::vector<engine::Color> src;
  for (int i = 0; i < 16; ++i) src.push_back({float(i), 0, 0, 1});
  struct Row {
    int newW, newH;
    std::vector<int> indices;
  };
  const std::vector<Row> rows = {
      {2, 2, {0, 2, 8, 10}},  // (row, column) (0,0) (0,2) (2,0) (2,2)
      {4, 1, {0, 1, 2, 3}},
      {1, 4, {0, 4, 8, 12}},
      {3, 3, {0, 1, 2, 4, 5, 6, 8, 9, 10}},
      {8, 1, {0, 0, 1, 1, 2, 2, 3, 3}},
  };
  for (const Row& row : rows) {
    std::vector<engine::Color> dst;
    BAT_GfxUtil::ImageResize(src, 4, 4, dst, row.newW, row.newH);
    ASSERT_EQ(dst.size(), row.indices.size());
    for (std::size_t k = 0; k < dst.size(); ++k)
      EXPECT_EQ(dst[k].r, float(row.indices[k])) << row.newW << "x" << row.newH;
  }
  std::vector<engine::Color> untouched{{7, 7, 7, 7}};
  // A target with a zero side must return before touching dst, which keeps its one pixel.
  BAT_GfxUtil::ImageResize(src, 4, 4, untouched, 0, 3);
  BAT_GfxUtil::ImageResize(src, 4, 4, untouched, 3, 0);
  EXPECT_EQ(untouched.size(), 1u);
}

// Later changes to a texture are not seen once its pixels were read: the second call returns the
// same buffer, still with 0.5 where the texture now holds 1. Pixels have to be final before the
// first read.
TEST(TextureAtlasTest, ThePixelCacheReadsATextureOnce) {
  auto t = Tex(2, 1, {0.5f, 0, 0, 1});
  const auto* first = BAT_GfxUtil::GetPixels(t.get());
  t->SetPixels(std::vector<engine::Color>(2, {1, 1, 1, 1}));
  EXPECT_EQ(BAT_GfxUtil::GetPixels(t.get()), first);
  EXPECT_EQ((*first)[0].r, 0.5f);
  EXPECT_EQ(BAT_GfxUtil::GetPixels(nullptr), nullptr);
}

class ChannelBake : public ::testing::Test {
 protected:
  // Units with the given texture positions per property; all share one sub-mesh key unless told.
  void Units(int count) {
    for (int i = 0; i < count; ++i) {
      auto u = std::make_shared<BAT_BakeUnit_Deep>();
      u->m_ID = i;
      // Each unit gets its own key, 100, 101 and so on, with coordinates registered under it. Bake
      // looks the coordinates up by this key, so units with the same key start from the same list.
      u->m_hashID = 100 + i;
      // units holds raw pointers only; owned keeps the objects alive for the length of the test.
      owned.push_back(u);
      units.push_back(u.get());
      channel.AddUVs(u->m_hashID, {{0, 0}, {1, 1}});
    }
  }
  BAT_UVConfig Config(std::vector<BAT_TextureProperty> properties) {
    BAT_UVConfig c;
    c.m_uvTxtures = std::move(properties);
    // Init has to follow the assignment, since it works on the properties just stored.
    c.Init();
    return c;
  }

  engine::Engine e;
  BAT_UVBaker channel;
  std::vector<std::shared_ptr<BAT_BakeUnit_Deep>> owned;
  std::vector<BAT_BakeUnit_Deep*> units;
  engine::Material material{"Main"};
};

// Properties and packers are matched by position, so _Base uses p0, _Detail p1 and _Bump p2. Both
// followers have two distinct textures against the lead's three.
TEST_F(ChannelBake, TheFirstOfTheLargestPackersLeadsAndTheOthersFollowItsLayout) {
  Units(3);
  auto a = Tex(4, 4, {1, 0, 0, 1}, "A"), b = Tex(4, 4, {0, 1, 0, 1}, "B"), c = Tex(4, 4, {0, 0, 1, 1}, "C");
  auto n1 = Tex(2, 2, {0.25f, 0.5f, 1, 1}, "N1"), n2 = Tex(8, 8, {0.75f, 0.5f, 1, 1}, "N2");
  // Property 0 has 2 textures, property 1 has 3 (the lead), property 2 (normals) has 2.
  auto* p0 = channel.GetTexturePakcer(0);
  auto* p1 = channel.GetTexturePakcer(1);
  auto* p2 = channel.GetTexturePakcer(2);
  for (auto& t : {a, b, a}) p0->AddTexture(t);
  for (auto& t : {a, b, c}) p1->AddTexture(t);
  for (auto& t : {n1, n2, n1}) p2->AddTexture(t);
  channel.Bake(Config({{"_Base", false}, {"_Detail", false}, {"_Bump", true}}), units, material);
  auto lead = std::dynamic_pointer_cast<engine::Texture2D>(material.GetTexture("_Detail"));
  auto follower = std::dynamic_pointer_cast<engine::Texture2D>(material.GetTexture("_Base"));
  auto normals = std::dynamic_pointer_cast<engine::Texture2D>(material.GetTexture("_Bump"));
  ASSERT_TRUE(lead && follower && normals);
  EXPECT_EQ(follower->width(), lead->width());
  EXPECT_EQ(follower->height(), lead->height());
  // The follower takes over all the lead's regions, although it has only two textures of its own
  // to place.
  EXPECT_EQ(p0->m_packedTexelRegions, p1->m_packedTexelRegions);
  // The follower's textures sit at the lead's first two regions.
  const auto px = follower->GetPixels();
  auto at = [&](const engine::Rect& r) {
    // Regions are in pixels and the buffer is row by row, so the index is y * width + x of the
    // region's origin.
    return px[std::size_t(r.y) * follower->width() + std::size_t(r.x)];
  };
  EXPECT_EQ(at(p1->m_packedPixelRegions[0]), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(at(p1->m_packedPixelRegions[1]), (engine::Color{0, 1, 0, 1}));
  // Normal maps carry red in alpha.
  for (const auto& pixel : normals->GetPixels()) {
    // Both normal maps have 0.5 in green, so a zero there marks atlas space that no texture
    // covers. For N1 the alpha of 1 must have become 0.25.
    if (pixel.g != 0) {
      EXPECT_EQ(pixel.a, pixel.r);
    }
  }
  // Units point into the lead's regions.
  for (std::size_t i = 0; i < 3; ++i) {
    const engine::Rect& r = p1->m_packedTexelRegions[i];
    ASSERT_TRUE(units[i]->m_uvs);
    // Coordinates are mapped linearly into the region: (0, 0) lands on its lower corner and (1, 1)
    // on its upper one. Unit i added the lead's texture i, so it uses region i.
    EXPECT_EQ((*units[i]->m_uvs)[0], (engine::Vector2{r.xMin(), r.yMin()}));
    EXPECT_EQ((*units[i]->m_uvs)[1], (engine::Vector2{r.xMax(), r.yMax()}));
  }
}

// Both colour packers have two textures, in opposite order. Texture numbers are counted per
// packer, so b is number 0 in the second one and belongs in region 0, the place of a in the first.
TEST_F(ChannelBake, TiesKeepTheEarlierPackerAndASingleTextureIsUsedAsItIs) {
  Units(2);
  auto a = Tex(4, 4, {1, 0, 0, 1}), b = Tex(4, 4, {0, 1, 0, 1});
  auto single = Tex(2, 2, {0.3f, 0, 0, 0.9f});
  channel.GetTexturePakcer(0)->AddTexture(a);
  channel.GetTexturePakcer(0)->AddTexture(b);
  channel.GetTexturePakcer(1)->AddTexture(b);
  channel.GetTexturePakcer(1)->AddTexture(a);
  channel.GetTexturePakcer(2)->AddTexture(single);
  channel.GetTexturePakcer(2)->AddTexture(single);
  channel.Bake(Config({{"_P0", false}, {"_P1", false}, {"_Normal", true}}), units, material);
  // P0 leads: P1 follows its layout, so its first texture (b) sits where P0's a does.
  auto p1 = std::dynamic_pointer_cast<engine::Texture2D>(material.GetTexture("_P1"));
  const auto& region = channel.m_texturePakcers[0]->m_packedPixelRegions[0];
  EXPECT_EQ(p1->GetPixels()[std::size_t(region.y) * p1->width() + std::size_t(region.x)],
            (engine::Color{0, 1, 0, 1}));
  // One normal map: itself, unchanged, region (0, 0, 1, 1).
  EXPECT_EQ(material.GetTexture("_Normal"), single);
  // The property is flagged as a normal map, but with a single texture no atlas is built. Copying
  // red into alpha would have turned 0.9 into 0.3.
  EXPECT_EQ(single->GetPixels()[0].a, 0.9f);
  EXPECT_EQ(channel.m_texturePakcers[2]->m_packedTexelRegions, (std::vector<engine::Rect>{{0, 0, 1, 1}}));
}

// With one distinct texture the region is the whole square, so mapping into it changes no
// coordinate and the material gets the texture itself.
TEST_F(ChannelBake, OneTextureForEveryPartKeepsTheCoordinatesAndNoTexturesChangeNothing) {
  Units(2);
  auto only = Tex(4, 4, {1, 0, 0, 1});
  channel.GetTexturePakcer(0)->AddTexture(only);
  channel.GetTexturePakcer(0)->AddTexture(only);
  channel.GetTexturePakcer(1)->AddTexture(nullptr);
  channel.GetTexturePakcer(1)->AddTexture(nullptr);
  auto before = Tex(1, 1, {});
  // Set beforehand so that the check can tell a cleared property from one that was not touched.
  material.SetTexture("_Empty", before);
  channel.Bake(Config({{"_Main", false}, {"_Empty", false}}), units, material);
  EXPECT_EQ(material.GetTexture("_Main"), only);
  EXPECT_EQ(*units[1]->m_uvs, (std::vector<engine::Vector2>{{0, 0}, {1, 1}}));
  // A property without any 2D texture is left empty on the group's material.
  EXPECT_EQ(material.GetTexture("_Empty"), nullptr);

  BAT_UVBaker nothing;
  nothing.GetTexturePakcer(0)->AddTexture(nullptr);
  engine::Material untouched{"Untouched"};
  untouched.SetTexture("_Main", only);
  nothing.Bake(Config({{"_Main", false}}), units, untouched);
  // When no packer has a texture there is no lead, and the material keeps what it had. This
  // differs from _Empty above, which is cleared because _Main does have a texture.
  EXPECT_EQ(untouched.GetTexture("_Main"), only);
}

TEST_F(ChannelBake, APartWithoutTheLeadTextureKeepsItsOwnCoordinatesAndSharedSubMeshesLineUp) {
  // Three units: the first two share one sub-mesh; the third has no lead texture.
  for (int i = 0; i < 3; ++i) {
    auto u = std::make_shared<BAT_BakeUnit_Deep>();
    u->m_ID = i;
    // Units 0 and 1 share key 7 and therefore one coordinate list, but use textures a and b. Each
    // needs its own rewritten copy, or the second mapping would act on the result of the first.
    u->m_hashID = i < 2 ? 7 : 8;
    owned.push_back(u);
    units.push_back(u.get());
  }
  channel.AddUVs(7, {{0, 0}, {1, 1}});
  channel.AddUVs(8, {{0.25f, 0.75f}});
  auto a = Tex(4, 4, {1, 0, 0, 1}), b = Tex(4, 4, {0, 1, 0, 1});
  auto* lead = channel.GetTexturePakcer(0);
  lead->AddTexture(a);
  lead->AddTexture(b);
  // Null still takes the third position as -1, which is how unit 2 is known to have no region.
  lead->AddTexture(nullptr);
  // Counted just before Bake, so that the single new entry must come from the unit without a lead
  // texture.
  const auto before = e.log().Entries().size();
  channel.Bake(Config({{"_Main", false}}), units, material);
  const engine::Rect& ra = lead->m_packedTexelRegions[0];
  const engine::Rect& rb = lead->m_packedTexelRegions[1];
  EXPECT_EQ((*units[0]->m_uvs)[1], (engine::Vector2{ra.xMax(), ra.yMax()}));
  EXPECT_EQ((*units[1]->m_uvs)[1], (engine::Vector2{rb.xMax(), rb.yMax()}));
  EXPECT_EQ(*units[2]->m_uvs, (std::vector<engine::Vector2>{{0.25f, 0.75f}}));
  const auto entries = e.log().Entries();
  ASSERT_EQ(entries.size(), before + 1);
  EXPECT_NE(entries.back().message.find("--"), std::string::npos);
}

}  // namespace
}  // namespace varnhold
