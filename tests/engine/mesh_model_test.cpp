/*
 * Tests mesh, shader property and texture packing code on small inputs whose results can be worked
 * out by hand. The combine test builds its pieces with Quad, whose two submeshes and chosen bone
 * count show how indices shift when pieces are joined. The other tests stand alone: blend shape
 * frames are held to the vertex count, property values to their id and kind, and an atlas is
 * checked by reading pixels back through the returned regions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/material_property_block.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"

namespace engine {
namespace {

// Vertex v hangs fully on bone v % bones, so bones must be at least 1: zero would divide by zero.
// With 3 bones the vertices use bones 0, 1, 2 and 0.
std::shared_ptr<Mesh> Quad(int bones) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m->normals.assign(4, {0, 0, 1});
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  m->SetTriangles({0, 1, 3}, 1);
  for (int b = 0; b < bones; ++b) m->bindposes.push_back(Matrix4x4::TRS({float(b), 0, 0}, {}, {1, 1, 1}));
  for (int v = 0; v < 4; ++v) m->boneWeights.push_back({v % bones, 0, 0, 0, 1, 0, 0, 0});
  return m;
}

TEST(MeshModelTest, CombineCarriesVerticesTrianglesBindPosesAndOffsetBoneIndices) {
  Mesh out;
  const Matrix4x4 move = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 0, 90), {2, 2, 2});
  auto err = out.CombineMeshes({{Quad(2), 0, Matrix4x4{}}, {Quad(3), 1, move}});
  ASSERT_FALSE(err.has_value());
  ASSERT_EQ(out.vertexCount(), 8);
  EXPECT_EQ(out.subMeshCount(), 1);
  // The second piece gives its submesh 1, {0, 1, 3}, raised by the 4 vertices already there to {4,
  // 5, 7}.
  EXPECT_EQ(out.GetTriangles(0), (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 7}));
  EXPECT_TRUE(Approximately(out.vertices[5], {10, 2, 0}, 1e-4f));  // (1,0,0) scaled, turned, moved
  EXPECT_TRUE(Approximately(out.normals[5], {0, 0, 1}, 1e-5f));
  ASSERT_EQ(out.bindposes.size(), 5u);
  ASSERT_EQ(out.boneWeights.size(), 8u);
  EXPECT_EQ(out.boneWeights[1].boneIndex0, 1);
  EXPECT_EQ(out.boneWeights[6].boneIndex0, 2 + 2);  // second piece's bones follow the first piece's two
  EXPECT_EQ(out.uv.size(), 8u);

  // A bad piece keeps what came before it and says why.
  Mesh partial;
  // Quad has no submesh 5, so joining stops at the second piece: the first one's 4 vertices stay
  // and the third is not added.
  auto bad = partial.CombineMeshes({{Quad(1), 0, {}}, {Quad(1), 5, {}}, {Quad(1), 0, {}}});
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(partial.vertexCount(), 4);
}

TEST(MeshModelTest, BlendShapeFramesNeedOneDeltaPerVertex) {
  Mesh m;
  m.vertices.assign(3, {});
  EXPECT_FALSE(m.AddBlendShapeFrame("Body", 100, {{1, 0, 0}}, {}, {}));
  EXPECT_TRUE(m.AddBlendShapeFrame("Body", 100, std::vector<Vector3>(3, {1, 0, 0}), {}, {}));
  ASSERT_EQ(m.blendShapeCount(), 1);
  EXPECT_EQ(m.GetBlendShape(0)->name, "Body");
  EXPECT_EQ(m.GetBlendShape(0)->frames.at(0).deltaVertices.size(), 3u);
}

TEST(MeshModelTest, PropertyIdsAreStableAndBlocksOverrideByKind) {
  const int a = Shader::PropertyToID("_DissolvePower");
  EXPECT_EQ(Shader::PropertyToID("_DissolvePower"), a);
  EXPECT_NE(Shader::PropertyToID("_DissolveEmissionColor"), a);
  EXPECT_EQ(Shader::IDToProperty(a), "_DissolvePower");
  MaterialPropertyBlock block;
  block.SetFloat(a, 0.5f);
  block.SetFloat(a, 0.25f);
  block.SetColor(a + 1, {1, 0, 0, 1});
  EXPECT_EQ(block.GetFloat(a), 0.25f);
  // The float stored under this id must not read back as a colour, and the colour set above went
  // to another id.
  EXPECT_FALSE(block.GetColor(a).has_value());
}

TEST(MeshModelTest, PackedAtlasGivesOneRegionPerTextureWithItsPixels) {
  Texture2D a(4, 4), b(2, 2), c(2, 2);
  a.SetPixels(std::vector<Color>(16, {1, 0, 0, 1}));
  b.SetPixels(std::vector<Color>(4, {0, 1, 0, 1}));
  c.SetPixels(std::vector<Color>(4, {0, 0, 1, 1}));
  Texture2D atlas(1, 1);
  const auto regions = atlas.PackTextures({&a, &b, &c}, 0, 1024);
  ASSERT_EQ(regions.size(), 3u);
  // Packing the same textures into a fresh atlas must give equal regions.
  const auto again = Texture2D(1, 1).PackTextures({&a, &b, &c}, 0, 1024);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(regions[i], again[i]);
  const auto px = atlas.GetPixels();
  // Regions are fractions of the atlas, so multiplying by its size gives the pixel at the region's
  // x, y corner; pixels lie row by row.
  auto at = [&](const Rect& r) {
    const int x = int(r.x * atlas.width()), y = int(r.y * atlas.height());
    return px[std::size_t(y) * atlas.width() + x];
  };
  EXPECT_EQ(at(regions[0]), (Color{1, 0, 0, 1}));
  EXPECT_EQ(at(regions[1]), (Color{0, 1, 0, 1}));
  EXPECT_EQ(at(regions[2]), (Color{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(regions[0].width * atlas.width(), 4);

  // Too large for the limit: everything is scaled down to fit.
  Texture2D big(64, 64), small(1, 1);
  const auto fitted = small.PackTextures({&big, &b}, 0, 16);
  EXPECT_LE(small.width(), 16);
  EXPECT_LE(small.height(), 16);
  EXPECT_GT(fitted[0].width, 0.f);

  atlas.Apply(true);
  atlas.Compress(true);
  // Both calls are done by now, so Compress must be the last step recorded and must leave more
  // than one mipmap level.
  EXPECT_EQ(atlas.steps.back(), "Compress(high)");
  EXPECT_EQ(atlas.format, TextureFormat::ETC2_RGBA8);
  EXPECT_GT(atlas.mipmapCount, 1);
}

}  // namespace
}  // namespace engine
