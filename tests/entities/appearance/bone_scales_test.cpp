/*
 * Checks how scales are applied to and collected from a tree of bones, how a named scale set is
 * turned into a lookup, and how a skeleton helper restores cloak bones and copies a pose. The
 * fixture owns one engine; Bone builds the trees in it and ErrorsWith reads its log. Expected
 * vectors and rotations are compared exactly, so values must come back unchanged and not merely
 * close.
 */
#include "entities/appearance/bone_scales.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace varnhold {
namespace {

class BoneRig : public ::testing::Test {
 protected:
  // A null parent makes a root. The object belongs to the engine, so the reference is good only as
  // long as the object lives there.
  engine::SceneObject& Bone(const std::string& name, engine::SceneObject* parent, engine::Vector3 scale = {1, 1, 1}) {
    engine::SceneObject& o = e.CreateObject(name, parent);
    o.transform().SetLocalScale(scale);
    return o;
  }
  // Returns a count instead of a yes or no, which lets a test insist that an error was logged
  // exactly once.
  int ErrorsWith(const std::string& text) {
    int n = 0;
    for (const auto& entry : e.log().Entries())
      if (entry.type == engine::LogType::Error && entry.message.find(text) != std::string::npos) ++n;
    return n;
  }
  engine::Engine e;
};

// A visited bone takes its listed scale or falls back to 1, but the walk goes on to its children
// only if its own name has the prefix. Prop is visited as a child of Bip001 and drops from 2 to 1;
// its child Gem keeps 4 although Gem's own name has the prefix. Jaw hangs below Head, so it is
// reached and goes from 5 to 1.
TEST_F(BoneRig, ApplyingWalksOnlyBelowPrefixedBonesAndResetsWhatItVisits) {
  engine::SceneObject& root = Bone("Bip001", nullptr, {3, 3, 3});
  engine::SceneObject& head = Bone("Bip001 Head", &root);
  engine::SceneObject& prop = Bone("Prop", &root, {2, 2, 2});
  engine::SceneObject& belowProp = Bone("Bip001 Gem", &prop, {4, 4, 4});
  engine::SceneObject& belowHead = Bone("Bip001 Jaw", &head, {5, 5, 5});
  auto& dictionary = root.AddComponent<BoneScaleDictionary>();
  dictionary.ApplyBoneScales({{"Bip001 Head", {1.2f, 1.2f, 1.2f}}});
  EXPECT_EQ(root.transform().localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(head.transform().localScale(), (engine::Vector3{1.2f, 1.2f, 1.2f}));
  EXPECT_EQ(prop.transform().localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(belowProp.transform().localScale(), (engine::Vector3{4, 4, 4}));  // not visited
  EXPECT_EQ(belowHead.transform().localScale(), (engine::Vector3{1, 1, 1}));
  // A root without the prefix is scaled alone.
  engine::SceneObject& bare = Bone("Root", nullptr);
  engine::SceneObject& child = Bone("Bip001 Head", &bare, {2, 2, 2});
  BoneScaleDictionary::RecurseChildrenApply(bare.transform(), {{"Root", {0.5f, 0.5f, 0.5f}}});
  EXPECT_EQ(bare.transform().localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(child.transform().localScale(), (engine::Vector3{2, 2, 2}));
}

// The squared distance from unit scale decides. For z = 1.000005 it is about 2.5e-11 and the bone
// is left out; for 1.00001 it is about 1.003e-10 and the bone is listed.
TEST_F(BoneRig, CollectingListsScalesBeyondTheTolerance) {
  struct Case {
    float z;
    bool listed;
  };
  // 1.00001 in single precision lies 1.0014e-5 from one: its square just passes the tolerance.
  const Case cases[] = {{1.000005f, false}, {1.00001f, true}, {1.001f, true}, {1.f, false}, {0.999995f, false}};
  for (const Case& c : cases) {
    engine::SceneObject& root = Bone("Root", nullptr);
    // Neither Root nor Mid has the bone prefix, yet Leaf is found: collecting descends where
    // applying would stop.
    Bone("Leaf", &Bone("Mid", &root), {1, 1, c.z});
    std::vector<BoneScaleInfo> list;
    BoneScaleDictionary::RecurseChildrenCollect(root.transform(), list);
    ASSERT_EQ(list.size(), c.listed ? 1u : 0u) << c.z;
    if (c.listed) {
      EXPECT_EQ(list[0].BoneName, "Leaf");
    }
  }
}

// The first call of Data builds the lookup, keeps 1.2 for Head and logs the duplicate once. Neck
// is pushed afterwards and stays unknown, so BoneScales has to be complete before the first
// lookup.
TEST_F(BoneRig, ASetNamingABoneTwiceKeepsTheFirstAndIsBuiltOnce) {
  BoneScaleDictionaryData data;
  data.BoneScales = {{"Head", 1.2f, 1.2f, 1.2f}, {"Head", 2, 2, 2}};
  EXPECT_EQ(data.Data().at("Head"), (engine::Vector3{1.2f, 1.2f, 1.2f}));
  EXPECT_EQ(ErrorsWith("names bone Head twice"), 1);
  data.BoneScales.push_back({"Neck", 1, 1, 1});
  EXPECT_FALSE(data.Data().contains("Neck"));
}

TEST_F(BoneRig, TheCloakBonesGoBackToTheirRestRotations) {
  engine::SceneObject& rider = e.CreateObject("Rider");
  // The rider stays inactive until the bones have their rotations and the helper its four
  // references, because the rest pose must be taken from these values and not from the ones
  // written after activation.
  rider.SetActive(false);
  auto& helper = rider.AddComponent<SkeletonHelper>();
  engine::Transform* bones[4];
  for (int i = 0; i < 4; ++i) {
    bones[i] = &Bone("Cloak" + std::to_string(i + 1), &rider).transform();
    bones[i]->SetLocalRotation(engine::Quaternion{0.1f * i, 0, 0, 1});
  }
  helper.CloakBone1 = bones[0];
  helper.CloakBone2 = bones[1];
  helper.CloakBone3 = bones[2];
  helper.CloakBone4 = bones[3];
  rider.SetActive(true);
  for (auto* b : bones) b->SetLocalRotation(engine::Quaternion{0.7f, 0.7f, 0, 0});
  helper.ResetTransforms();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bones[i]->localRotation(), (engine::Quaternion{0.1f * i, 0, 0, 1}));
}

// A bone matches when its own name is contained in the reference bone's name, ignoring case: "Arm"
// is found in "LEFT FOREARM". A null reference logs one error and leaves the pose as it was.
TEST_F(BoneRig, APoseIsCopiedByContainedNameAndNeedsAReference) {
  engine::SceneObject& rider = e.CreateObject("Rider");
  auto& helper = rider.AddComponent<SkeletonHelper>();
  engine::SceneObject& arm = Bone("Arm", &rider);
  engine::SceneObject& tail = Bone("Tail", &rider, {3, 3, 3});
  engine::SceneObject& reference = e.CreateObject("Reference");
  engine::SceneObject& forearm = Bone("LEFT FOREARM", &reference, {2, 2, 2});  // contains "arm", any case
  forearm.transform().SetLocalPosition({1, 2, 3});
  helper.CopyTransforms(nullptr);
  EXPECT_EQ(ErrorsWith("reference skeleton not set"), 1);
  EXPECT_EQ(arm.transform().localScale(), (engine::Vector3{1, 1, 1}));
  helper.CopyTransforms(&reference);
  EXPECT_EQ(arm.transform().localPosition(), (engine::Vector3{1, 2, 3}));
  EXPECT_EQ(arm.transform().localScale(), (engine::Vector3{2, 2, 2}));
  EXPECT_EQ(tail.transform().localScale(), (engine::Vector3{3, 3, 3}));  // no match keeps its values
}

}  // namespace
}  // namespace varnhold
