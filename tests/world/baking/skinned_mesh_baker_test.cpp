/*
 * Checks how BAT_SkinnedMeshBaker merges the skinned parts of a character and how it undoes the
 * merge. The fixture builds a body with an animator, two nested bones and a baker; the tests add
 * parts, call StartBake by hand and read the outcome from BakedNodes and HiddenRenderers.
 * Automatic baking is switched off in the fixture, so the explicit call decides when the merge
 * happens. The restored culling mode and the second play of a legacy player appear one frame after
 * the bake, so those tests run an engine frame before checking them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {
namespace {

// Attaching one of these to a part is enough to make it opt out, since skip starts as true.
class SkipSlot : public engine::Component, public IBakeSkipSlot {
 public:
  bool skip = true;
  bool SkipCombine() const override { return skip; }
};

// Builds a skinned mesh whose numbers are easy to trace through a merge. With any vertices, bones
// must be at least 1, because the bone index is taken modulo it. A shapeDelta of 0 means no blend
// shape at all, not a shape with zero deltas.
std::shared_ptr<engine::Mesh> PartMesh(int vertices, int bones, float shapeDelta = 0) {
  auto m = std::make_shared<engine::Mesh>();
  m->vertices.assign(static_cast<std::size_t>(vertices), {1, 0, 0});
  // A degenerate triangle on vertex 0 is valid for every vertex count from 1 up, so the tests can
  // vary the count freely.
  m->SetTriangles({0, 0, 0}, 0);
  for (int b = 0; b < bones; ++b) m->bindposes.emplace_back();
  // Vertices take the bones in turn with full weight: 4 vertices on 2 bones get the indices 0, 1,
  // 0, 1. After a merge, the shift of a part's indices can be read off directly.
  for (int v = 0; v < vertices; ++v) m->boneWeights.push_back({v % bones, 0, 0, 0, 1, 0, 0, 0});
  if (shapeDelta != 0) {
    m->AddBlendShapeFrame(
        "Smile", 100, std::vector<engine::Vector3>(static_cast<std::size_t>(vertices), {shapeDelta, 0, 0}),
        {}, {});
  }
  return m;
}

class SkinnedBakerTest : public ::testing::Test {
 protected:
  SkinnedBakerTest() : body(e.CreateObject("Body")) {
    body.layer = 9;
    animator = &body.AddComponent<engine::Animator>();
    // Hips hangs below Body and Spine below Hips, so the two bones differ in depth, which the
    // choice of the merged root bone depends on.
    hips = &e.CreateObject("Hips", &body).transform();
    spine = &e.CreateObject("Spine", &hips->object()).transform();
    baker = &body.AddComponent<BAT_SkinnedMeshBaker>();
    baker->m_autoBake = false;
    // The three materials share one name, so separate groups come out only if grouping goes by the
    // material object and not by its name.
    for (auto& m : materials) m = std::make_shared<engine::Material>("Mat");
  }

  // Adds a part as a direct child of the body. Without a bone list it is bound to hips alone; the
  // first bone also becomes the root bone, which a test may overwrite before baking.
  engine::SkinnedMeshRenderer& Part(const std::string& name, int material, int vertices = 4,
                                    std::vector<engine::Transform*> bones = {}) {
    if (bones.empty()) bones = {hips};
    auto& r = e.CreateObject(name, &body).AddComponent<engine::SkinnedMeshRenderer>();
    // Building the mesh for exactly the bones the renderer gets keeps the weight indices inside
    // r.bones and the bind poses matched to them.
    r.sharedMesh = PartMesh(vertices, static_cast<int>(bones.size()));
    r.SetSharedMaterial(materials[static_cast<std::size_t>(material)]);
    r.bones = bones;
    r.rootBone = bones.front();
    return r;
  }

  std::vector<std::string> BakedNames() const {
    std::vector<std::string> out;
    for (const auto& n : baker->BakedNodes) out.push_back(n ? n->name : "<gone>");
    return out;
  }

  // at() throws for an index that has no result, so a missing merge ends the test instead of
  // reading past the vector.
  engine::SkinnedMeshRenderer* Merged(int i) const {
    return baker->BakedNodes.at(static_cast<std::size_t>(i))->GetComponent<engine::SkinnedMeshRenderer>();
  }

  // Must stay declared before body: members are initialised in declaration order, and body is
  // bound to an object that this engine creates.
  engine::Engine e;
  engine::SceneObject& body;
  engine::Animator* animator = nullptr;
  engine::Transform* hips = nullptr;
  engine::Transform* spine = nullptr;
  BAT_SkinnedMeshBaker* baker = nullptr;
  std::shared_ptr<engine::Material> materials[3];
};

// Each row puts one candidate beside two plain parts in a fresh engine. Both are needed because a
// lone part is not merged; with two there is a result to inspect even when the candidate is left
// out.
TEST_F(SkinnedBakerTest, PartsThatAreLeftOutStayAsTheyAre) {
  struct Row {
    const char* what;
    std::string name;
    std::string tag;
    bool skipSlot;
    bool noMesh;
    bool noMaterial;
    bool merged;
  };
  // The names show two kinds of match: Cape_Long is refused although more follows the word, while
  // Quad is refused but the longer QuadBelt still merges.
  const std::vector<Row> rows = {
      {"plain part", "Boots", "Untagged", false, false, false, true},
      {"cape", "Cape_Long", "Untagged", false, false, false, false},
      {"shadow quad", "Quad", "Untagged", false, false, false, false},
      {"quad in a longer name", "QuadBelt", "Untagged", false, false, false, true},
      {"released part", "Boots", "Destroyed", false, false, false, false},
      {"slot that skips", "Boots", "Untagged", true, false, false, false},
      {"no mesh", "Boots", "Untagged", false, true, false, false},
      {"no material", "Boots", "Untagged", false, false, true, false},
  };
  for (const Row& row : rows) {
    engine::Engine local;
    engine::SceneObject& root = local.CreateObject("Body");
    auto& b = root.AddComponent<BAT_SkinnedMeshBaker>();
    auto material = std::make_shared<engine::Material>("M");
    auto add = [&](const std::string& name) -> engine::SkinnedMeshRenderer& {
      auto& r = local.CreateObject(name, &root).AddComponent<engine::SkinnedMeshRenderer>();
      r.sharedMesh = PartMesh(4, 1);
      r.SetSharedMaterial(material);
      r.rootBone = &root.transform();
      return r;
    };
    add("Head");
    add("Chest");
    engine::SkinnedMeshRenderer& candidate = add(row.name);
    candidate.object().tag = row.tag;
    if (row.skipSlot) candidate.object().AddComponent<SkipSlot>();
    if (row.noMesh) candidate.sharedMesh = nullptr;
    if (row.noMaterial) candidate.SetSharedMaterial(nullptr);
    b.StartBake(&root.transform(), false, nullptr);
    ASSERT_EQ(b.BakedNodes.size(), 1u) << row.what;
    auto* merged = b.BakedNodes[0]->GetComponent<engine::SkinnedMeshRenderer>();
    // With 4 vertices per part, 12 means that all three were merged and 8 that only Head and Chest
    // were.
    EXPECT_EQ(merged->sharedMesh->vertexCount(), row.merged ? 12 : 8) << row.what;
    EXPECT_EQ(candidate.object().activeSelf(), !row.merged) << row.what;
    EXPECT_EQ(b.HiddenRenderers.size(), row.merged ? 3u : 2u) << row.what;
  }
}

// Materials arrive in the order 0, 2, 0, 1, 1, so material 0 gets group 0, material 2 group 1 and
// material 1 group 2. Group 1 has a single part and yields no result, but its number is not
// reused, hence the jump from __Baked_0_0 to __Baked_2_0.
TEST_F(SkinnedBakerTest, SubGroupsFollowFirstAppearanceAndASinglePartKeepsItsNumber) {
  auto& a1 = Part("A1", 0);
  auto& c1 = Part("C1", 2);
  auto& a2 = Part("A2", 0);
  auto& b1 = Part("B1", 1);
  auto& b2 = Part("B2", 1);
  int baked = 0;
  EXPECT_EQ(baker->StartBake(nullptr, false, [&] { ++baked; }), &body);
  // No frame has run yet, so the callback must have been called before StartBake returned.
  EXPECT_EQ(baked, 1);
  EXPECT_EQ(BAT_BakerBase::Current.get(), baker);
  // Sub-groups A (0), C (1, a single part) and B (2).
  EXPECT_EQ(BakedNames(), (std::vector<std::string>{"__Baked_0_0", "__Baked_2_0"}));
  EXPECT_EQ(baker->BakedNodes[0]->parent(), &body);  // under the animated parent without a root
  EXPECT_EQ(Merged(0)->sharedMaterial(), materials[0]);
  EXPECT_EQ(Merged(1)->sharedMaterial(), materials[1]);
  EXPECT_EQ(baker->BakedNodes[0]->layer, 9);
  // C1 has no merged copy, so hiding it would make it vanish from the character.
  EXPECT_TRUE(c1.object().activeSelf());
  for (auto* hidden : {&a1, &a2, &b1, &b2}) EXPECT_FALSE(hidden->object().activeSelf());
  ASSERT_EQ(baker->HiddenRenderers.size(), 4u);
  EXPECT_EQ(baker->HiddenRenderers[0].get(), &a1);
  EXPECT_EQ(baker->HiddenRenderers[1].get(), &a2);

  baker->Unbake();
  for (auto* part : {&a1, &a2, &b1, &b2, &c1}) EXPECT_TRUE(part->object().activeSelf());
  EXPECT_TRUE(baker->BakedNodes.empty());
  EXPECT_TRUE(baker->HiddenRenderers.empty());
  EXPECT_EQ(body.childCount(), 6);  // hips and the five parts: the results are gone
  // A second Unbake finds both lists empty and must not remove anything else from the body.
  baker->Unbake();
  EXPECT_EQ(body.childCount(), 6);
}

// Chunks are half-open index ranges over the part sizes, filled in order while the sum stays below
// 65,535. For 100, 65500, 5 the second part would bring the sum to 65,600 and so opens a new
// chunk, where 65,500 + 5 = 65,505 still fits. Parts are not split, so an oversized one stands
// alone.
TEST_F(SkinnedBakerTest, ChunksStayBelowTheVertexLimit) {
  struct Row {
    std::vector<int> sizes;
    std::vector<std::pair<int, int>> chunks;
  };
  const std::vector<Row> rows = {
      {{30000, 30000, 10000}, {{0, 2}, {2, 3}}},
      {{10, 70000, 10}, {{0, 1}, {1, 2}, {2, 3}}},
      {{65534, 1}, {{0, 1}, {1, 2}}},  // the sum would reach the limit
      {{65533, 1}, {{0, 2}}},          // 65,534 stays below
      {{65535}, {{0, 1}}},             // alone at the limit
      {{100, 65500, 5}, {{0, 1}, {1, 3}}},
      {{}, {}},
  };
  for (const Row& row : rows) EXPECT_EQ(BAT_Chunks(row.sizes), row.chunks);

  // The same rule in a real bake: 30,000 + 30,000 fits, another 10,000 would make 70,000, so one
  // group yields chunks 0 and 1, the last number in the names.
  Part("Big", 0, 30000);
  Part("Big2", 0, 30000);
  Part("Small", 0, 10000);
  baker->StartBake(nullptr, false, nullptr);
  EXPECT_EQ(BakedNames(), (std::vector<std::string>{"__Baked_0_0", "__Baked_0_1"}));
  EXPECT_EQ(Merged(0)->sharedMesh->vertexCount(), 60000);
  EXPECT_EQ(Merged(1)->sharedMesh->vertexCount(), 10000);
}

// Bone lists are joined without removing duplicates, so spine appears twice. Torso's two bones
// come first, which shifts the indices of Legs by 2: merged vertex 5 is vertex 1 of Legs, whose
// index 1 becomes 3. Bind poses grow in step, 2 + 2 = 4, as each belongs to the bone at the same
// position.
TEST_F(SkinnedBakerTest, BonesAreConcatenatedAndBoneIndicesOffset) {
  engine::Transform* hand = &e.CreateObject("Hand", &spine->object()).transform();
  auto& torso = Part("Torso", 0, 4, {spine, hand});
  Part("Legs", 0, 4, {hips, spine});
  torso.rootBone = spine;
  baker->StartBake(&body.transform(), false, nullptr);
  ASSERT_EQ(baker->BakedNodes.size(), 1u);
  engine::SkinnedMeshRenderer* merged = Merged(0);
  EXPECT_EQ(merged->bones, (std::vector<engine::Transform*>{spine, hand, hips, spine}));
  // Hips wins although Torso, the first part, is rooted at spine one level deeper.
  EXPECT_EQ(merged->rootBone, hips);  // the shallowest root bone
  const auto& weights = merged->sharedMesh->boneWeights;
  ASSERT_EQ(weights.size(), 8u);
  EXPECT_EQ(weights[1].boneIndex0, 1);
  EXPECT_EQ(weights[4].boneIndex0, 2);
  EXPECT_EQ(weights[5].boneIndex0, 3);
  EXPECT_EQ(merged->sharedMesh->bindposes.size(), 4u);
}

// Face brings 3 vertices with a shape and Neck 5 without one, so the merged frame needs 3 + 5 = 8
// deltas. The checks at 2 and 3 sit on the border between Face's offsets and the zero padding for
// Neck.
TEST_F(SkinnedBakerTest, ABlendShapeCoversEveryMergedVertexWhenOnlySomePartsHaveOne) {
  auto& face = Part("Face", 0, 3);
  face.sharedMesh = PartMesh(3, 1, 0.5f);
  face.SetBlendShapeWeight(0, 40);
  Part("Neck", 0, 5);
  baker->StartBake(nullptr, false, nullptr);
  engine::SkinnedMeshRenderer* merged = Merged(0);
  const engine::BlendShape* shape = merged->sharedMesh->GetBlendShape(0);
  ASSERT_NE(shape, nullptr);
  // The merged shape does not keep the source's name Smile, so it cannot be looked up by that.
  EXPECT_EQ(shape->name, "Body");
  ASSERT_EQ(shape->frames.size(), 1u);
  EXPECT_EQ(shape->frames[0].weight, 100.f);
  ASSERT_EQ(shape->frames[0].deltaVertices.size(), 8u);
  EXPECT_EQ(shape->frames[0].deltaVertices[2], (engine::Vector3{0.5f, 0, 0}));
  EXPECT_EQ(shape->frames[0].deltaVertices[3], (engine::Vector3{}));
  EXPECT_EQ(merged->GetBlendShapeWeight(0), 40.f);

  // Without any shape, none is added.
  baker->Unbake();
  face.sharedMesh = PartMesh(3, 1);
  baker->StartBake(nullptr, false, nullptr);
  EXPECT_EQ(Merged(0)->sharedMesh->blendShapeCount(), 0);
}

// The bake overrides the culling mode at once, and the next frame puts back the earlier value. The
// test starts from a mode other than AlwaysAnimate, as otherwise override and restored value would
// look the same.
TEST_F(SkinnedBakerTest, TheAnimatorAnimatesAlwaysForOneFrameAfterTheBake) {
  animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
  Part("A", 0);
  Part("B", 0);
  baker->StartBake(nullptr, false, nullptr);
  EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::AlwaysAnimate);
  e.Frame();
  EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
}

TEST(SkinnedBakerLegacy, ALegacyPlayerThatPlayedPlaysAgainAFrameAfterTheBake) {
  engine::Engine e;
  engine::SceneObject& body = e.CreateObject("Body");
  auto& animation = body.AddComponent<engine::Animation>();
  animation.Play();
  auto& baker = body.AddComponent<BAT_SkinnedMeshBaker>();
  // With Nothing the sources stay active, unlike in the fixture's tests, where the default setting
  // deactivates merged parts.
  baker.m_clearMeshSetting = ClearSkinnedMeshSetting::Nothing;
  auto material = std::make_shared<engine::Material>("M");
  std::vector<engine::SkinnedMeshRenderer*> parts;
  for (const char* name : {"A", "B"}) {
    auto& r = e.CreateObject(name, &body).AddComponent<engine::SkinnedMeshRenderer>();
    r.sharedMesh = PartMesh(4, 1);
    r.SetSharedMaterial(material);
    parts.push_back(&r);
  }
  baker.m_autoBake = false;
  baker.StartBake(nullptr, false, nullptr);
  EXPECT_EQ(baker.BakedNodes.size(), 1u);
  for (auto* p : parts) EXPECT_TRUE(p->object().activeSelf());  // left visible beside the merge
  // StartBake itself does not replay: the count is still the 1 from Play above, and the next frame
  // raises it to 2.
  EXPECT_EQ(animation.playCount, 1);
  e.Frame();
  EXPECT_EQ(animation.playCount, 2);
}

}  // namespace
}  // namespace varnhold
