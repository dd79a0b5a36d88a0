/*
 * Dresses a character body through PlayerSlots and checks which parts end up on it, where they
 * hang and how many loads that took. The fixture registers small prefabs under invented addresses,
 * and most tests then build a skeleton with slots on it through MakeBody. A test names the wanted
 * parts as defaults or overrides, and UpdateAllImmediate or a started TryUpdateAll routine applies
 * them. Parts that come off are destroyed when the engine runs a frame, so the tests hold them in
 * a Ref and step before looking.
 */
#include "entities/appearance/player_slots.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/mesh_renderer.h"
#include "entities/appearance/body_mesh_slot.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/npcs/npc_controller.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {
namespace {

using L = BodyPartLocation;

// Each part made here is called Part, yet the tests expect names such as Head or Top2, so what
// they compare follows the prefab address and not this call. A skinned part gets bone names, a
// mesh and a SkinItem. A rigid part gets a plain MeshRenderer, and its index picks the attach
// point of the location.
engine::SceneObject& SlotsPart(engine::Scene& s, engine::Transform* parent, bool skinned, bool removeHair = false,
                               int index = 0) {
  engine::SceneObject& part = s.CreateObject("Part", parent);
  auto& slot = part.AddComponent<BodyMeshSlot>();
  slot.RemoveHair = removeHair;
  slot.LocationIndex = index;
  if (skinned) {
    // One bone the skeleton has and one it lacks, so a single part can show both a resolved entry
    // and a null one.
    slot.BoneNames = {CharacterSkeleton::Pelvis, "NoSuchBone"};
    slot.RootBone = CharacterSkeleton::Pelvis;
    auto& mesh = part.AddComponent<engine::SkinnedMeshRenderer>();
    mesh.sharedMesh = std::make_shared<engine::Mesh>("m");
    // The shape's delta arrays hold 3 entries to match these 3 vertices. The shape is the first on
    // the mesh, which is why the tests read weight index 0, and its frame sits at weight 100.
    mesh.sharedMesh->vertices.assign(3, {});
    mesh.sharedMesh->AddBlendShapeFrame("Heavy", 100, std::vector<engine::Vector3>(3),
                                        std::vector<engine::Vector3>(3), std::vector<engine::Vector3>(3));
    mesh.SetSharedMaterial(std::make_shared<engine::Material>("skin"));
    part.AddComponent<SkinItem>();
  } else {
    part.AddComponent<engine::MeshRenderer>();
  }
  return part;
}

class BodySlots : public ::testing::Test {
 protected:
  BodySlots() {
    auto& assets = e.assets();
    // These seven addresses share one factory, so a difference between the parts in a test comes
    // from the address and the location, not from the content.
    for (const char* a : {"Parts/Head.prefab", "Parts/Hair.prefab", "Parts/Top.prefab", "Parts/Top2.prefab",
                          "Parts/Pants.prefab", "Parts/Hands.prefab", "Parts/Feet.prefab"})
      assets.RegisterPrefab(a, [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
        return SlotsPart(s, p, true);
      });
    assets.RegisterPrefab("Parts/Sword.prefab", [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
      return SlotsPart(s, p, false, false, 0);
    });
    assets.RegisterPrefab("Parts/Mask.prefab", [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
      return SlotsPart(s, p, false);
    });
    assets.RegisterPrefab("Parts/Helmet.prefab", [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
      return SlotsPart(s, p, false, true);
    });
    assets.RegisterPrefab("Parts/Cap.prefab", [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
      return SlotsPart(s, p, false, false);
    });
    // Built without a BodyMeshSlot, which is what provokes the error about a missing marker.
    assets.RegisterPrefab("Parts/Unmarked.prefab", [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
      engine::SceneObject& part = s.CreateObject("Unmarked", p ? &p->object() : nullptr);
      part.AddComponent<engine::MeshRenderer>();
      return part;
    });
    // Index 3 lies past the end for a location with one attach point, where 0 is the sole valid
    // index.
    assets.RegisterPrefab("Parts/FarIndex.prefab", [](engine::Scene& s, engine::Transform* p) -> engine::SceneObject& {
      return SlotsPart(s, p, false, false, 3);
    });
  }

  // Dress, Parent and RunCycle go through the slots pointer, which stays null until a body is
  // made, so a test calls this first or sets the pointer itself. The skeleton and the optional
  // baker are already on the body when PlayerSlots is added.
  PlayerSlots& MakeBody(bool baker = false) {
    engine::SceneObject& body = e.CreateObject("Body");
    CharacterSkeleton::Build(body);
    if (baker) body.AddComponent<BAT_SkinnedMeshBaker>();
    slots = &body.AddComponent<PlayerSlots>();
    slots->OnSlotsUpdated = [this] { ++updated; };
    return *slots;
  }

  void Dress() {
    slots->SetDefaultSlot(L::Head, "Parts/Head.prefab");
    slots->SetDefaultSlot(L::Hands, "Parts/Hands.prefab");
    slots->SetDefaultSlot(L::Feet, "Parts/Feet.prefab");
    slots->SetDefaultSlot(L::Hair, "Parts/Hair.prefab");
    slots->SetDefaultSlot(L::UpperBody, "Parts/Top.prefab");
    slots->SetDefaultSlot(L::LowerBody, "Parts/Pants.prefab");
  }

  // An empty result stands for two cases: nothing is attached at the location, or the part has no
  // parent.
  std::string Parent(L location) const {
    engine::SceneObject* part = slots->AttachedPart(location);
    return part && part->parent() ? part->parent()->name : "";
  }

  // Counts matching errors instead of just finding one, so a test can demand that a fault is
  // reported exactly once.
  int ErrorsWith(const std::string& text) {
    int n = 0;
    for (const auto& entry : e.log().Entries())
      if (entry.type == engine::LogType::Error && entry.message.find(text) != std::string::npos) ++n;
    return n;
  }

  // Drives a cycle through engine frames, unlike UpdateAllImmediate. The limit of 50 keeps a cycle
  // that does not settle from hanging the test, and the last frame gives leftover work one more
  // step.
  void RunCycle() {
    slots->StartRoutine(slots->TryUpdateAll(true, true, true, true));
    for (int i = 0; i < 50 && (slots->IsRunningBake || slots->IsDirty()); ++i) e.Frame();
    e.Frame();
  }

  engine::Engine e;
  PlayerSlots* slots = nullptr;
  int updated = 0;
};

TEST_F(BodySlots, SixDefaultsLoadOnceHangOnTheSkeletonAndAnnounceOnce) {
  MakeBody();
  Dress();
  slots->UpdateAllImmediate();
  // Six locations with six addresses cost six loads, but the whole pass is announced with a single
  // call.
  EXPECT_EQ(slots->LoadsStarted(), 6);
  EXPECT_EQ(updated, 1);
  EXPECT_FALSE(slots->IsDirty());
  EXPECT_EQ(slots->AttachedParts(), (PlayerSlots::Parts{{L::Head, "Head"}, {L::UpperBody, "Top"},
                                                          {L::LowerBody, "Pants"}, {L::Feet, "Feet"},
                                                          {L::Hands, "Hands"}, {L::Hair, "Hair"}}));
  // Skinned parts hang under the upper-body point and take the skeleton's bones; a missing bone is null.
  EXPECT_EQ(Parent(L::Feet), CharacterSkeleton::UpperBodyPoint);
  auto* mesh = slots->AttachedPart(L::Feet)->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_EQ(mesh->bones.size(), 2u);
  EXPECT_EQ(mesh->bones[0], slots->Catalog().at(CharacterSkeleton::Pelvis));
  EXPECT_EQ(mesh->bones[1], nullptr);
  EXPECT_EQ(mesh->rootBone, slots->Catalog().at(CharacterSkeleton::Pelvis));
  // The same wanted parts again load nothing.
  slots->SetDirtySlots();
  // The flag set by hand makes the pass run and announce again, so updated goes from 1 to 2 while
  // the load count stays at 6.
  slots->UpdateAllImmediate();
  EXPECT_EQ(slots->LoadsStarted(), 6);
  EXPECT_EQ(updated, 2);
}

TEST_F(BodySlots, AnOverrideReplacesTheDefaultTopWhichGoesOnArrival) {
  MakeBody();
  Dress();
  slots->UpdateAllImmediate();
  // A Ref turns false once its object is destroyed, so it can still be asked after the frame, when
  // a raw pointer would dangle.
  engine::Ref<engine::SceneObject> oldTop(slots->AttachedPart(L::UpperBody));
  slots->SetOverrideSlot(L::UpperBody, "Parts/Top2.prefab");
  slots->UpdateAllImmediate();
  EXPECT_EQ(slots->LoadsStarted(), 7);  // the default top is not loaded again
  EXPECT_EQ(slots->AttachedParts().at(L::UpperBody), "Top2");
  e.Frame();
  EXPECT_FALSE(oldTop);
  // Cleared, the override's part comes off and the default comes back.
  slots->SetOverrideSlot(L::UpperBody, "");
  slots->UpdateAllImmediate();
  // Forces one more full pass before the default top is looked for.
  slots->SetDirtySlots();
  slots->UpdateAllImmediate();
  EXPECT_EQ(slots->AttachedParts().at(L::UpperBody), "Top");
}

TEST_F(BodySlots, HidingTheRightHandTakesTheWeaponOffAndShowingReloadsIt) {
  MakeBody();
  slots->SetOverrideSlot(L::RightHand, "Parts/Sword.prefab");
  slots->UpdateAllImmediate();
  EXPECT_EQ(Parent(L::RightHand), "RightHandPoint");  // a rigid part under its own point
  // Visibility changes run as a routine, so the test grants ten frames before it checks the hand.
  slots->StartRoutine(slots->SetOverrideSlotVisibility({L::RightHand}, false));
  for (int i = 0; i < 10; ++i) e.Frame();
  EXPECT_EQ(slots->AttachedPart(L::RightHand), nullptr);
  EXPECT_FALSE(slots->IsRunningBake);
  slots->StartRoutine(slots->SetOverrideSlotVisibility({L::RightHand}, true));
  for (int i = 0; i < 10; ++i) e.Frame();
  EXPECT_EQ(slots->AttachedParts().at(L::RightHand), "Sword");
  // One load for putting the sword on and one for showing it again: hiding dropped the part
  // instead of keeping it in reserve.
  EXPECT_EQ(slots->LoadsStarted(), 2);
  // Disabling is weaker than hiding: the part stays attached and its object merely goes inactive.
  slots->SetBodyMeshSlotEnabled(L::RightHand, false);
  EXPECT_FALSE(slots->AttachedPart(L::RightHand)->activeSelf());
}

TEST_F(BodySlots, TheDirtyFlagForEmptyAndRepeatedAddresses) {
  MakeBody();
  // The cases run in order and build on each other. An empty address marks the slots dirty even
  // when repeated, the cap does so the first time, and the same cap again leaves the flag clear.
  struct Case {
    std::string path;
    bool dirty;
  } cases[] = {{"", true}, {"", true}, {"Parts/Cap.prefab", true}, {"Parts/Cap.prefab", false}};
  for (const Case& c : cases) {
    slots->UpdateAllImmediate();  // clears the flag
    slots->SetOverrideSlot(L::HeadAccessory, c.path);
    EXPECT_EQ(slots->IsDirty(), c.dirty) << "'" << c.path << "'";
  }
}

TEST_F(BodySlots, AHelmetThatRemovesHairTakesItOffAndAnotherBringsItBack) {
  MakeBody();
  slots->SetDefaultSlot(L::Hair, "Parts/Hair.prefab");
  slots->SetOverrideSlot(L::HeadAccessory, "Parts/Helmet.prefab");
  slots->UpdateAllImmediate();
  // Hair is still set as a default here; the helmet's RemoveHair flag is what keeps it off, so the
  // cap brings it back without a new call for the hair.
  EXPECT_EQ(slots->AttachedPart(L::Hair), nullptr);
  EXPECT_EQ(slots->AttachedParts().at(L::HeadAccessory), "Helmet");
  slots->SetOverrideSlot(L::HeadAccessory, "Parts/Cap.prefab");
  slots->UpdateAllImmediate();
  EXPECT_EQ(slots->AttachedParts().at(L::Hair), "Hair");
}

TEST_F(BodySlots, GenderSpecificPointsFollowTheGender) {
  MakeBody();
  // A skinned part would hang under the upper-body point, so it takes a rigid one to see the head
  // point itself.
  slots->SetDefaultSlot(L::Head, "Parts/Mask.prefab");
  slots->UpdateAllImmediate();
  EXPECT_EQ(Parent(L::Head), "HeadPoint_M");
  // The body already has gender 0, so nothing comes off. Changing to 1 removes the part at once,
  // and the next pass hangs it on the other point.
  slots->SetGender(0);
  EXPECT_NE(slots->AttachedPart(L::Head), nullptr);
  slots->SetGender(1);
  EXPECT_EQ(slots->AttachedPart(L::Head), nullptr);
  slots->SetDirtySlots();
  slots->UpdateAllImmediate();
  EXPECT_EQ(Parent(L::Head), "HeadPoint_F");
}

TEST_F(BodySlots, CyclesAskedInOneFrameRunOnceAndAChangeMeanwhileIsApplied) {
  MakeBody(true);
  Dress();
  for (int i = 0; i < 3; ++i) slots->StartRoutine(slots->TryUpdateAll(true, true, true, true));
  // The bake ends the first pass while the cycle still runs.
  bool changed = false;
  slots->OnBaked = [&] {
    // The change is made during the first bake alone, so exactly one extra pass is due: 1 + 1
    // gives 2 for both CyclesRun and updated, although three cycles were requested.
    if (!changed) slots->SetOverrideSlot(L::RightHand, "Parts/Sword.prefab");
    changed = true;
  };
  for (int i = 0; i < 50 && (slots->CyclesRun() == 0 || slots->IsRunningBake); ++i) e.Frame();
  // One guarded cycle with a second pass for the change made during it.
  EXPECT_EQ(slots->CyclesRun(), 2);
  EXPECT_EQ(updated, 2);
  EXPECT_FALSE(slots->IsRunningBake);
  EXPECT_EQ(slots->AttachedParts().at(L::RightHand), "Sword");
  // Nothing changed: a cycle asked for now stops at once.
  RunCycle();
  EXPECT_EQ(slots->CyclesRun(), 2);
}

TEST_F(BodySlots, TheBodyShapeWeightsEverySkinnedPartAfterABake) {
  MakeBody(true);
  Dress();
  slots->SetBodyType(1);
  slots->UpdateAllImmediate();
  for (L l : {L::Head, L::UpperBody, L::Feet})
    EXPECT_EQ(slots->AttachedPart(l)->GetComponent<engine::SkinnedMeshRenderer>()->GetBlendShapeWeight(0), 50.f);
  // No update follows this call: the new type reaches the parts already worn straight away. Type 1
  // gave weight 50, type 2 gives 100, and 3 is out of range.
  slots->SetBodyType(2);
  EXPECT_EQ(slots->AttachedPart(L::Head)->GetComponent<engine::SkinnedMeshRenderer>()->GetBlendShapeWeight(0), 100.f);
  EXPECT_THROW(slots->SetBodyType(3), std::out_of_range);
}

TEST_F(BodySlots, ClearingTakesOffTheTemplatesOwnPartsToo) {
  engine::SceneObject& body = e.CreateObject("Body");
  // The body stays inactive until the built-in parts and PlayerSlots are in place, because the
  // parts are picked up when it becomes active.
  body.SetActive(false);
  CharacterSkeleton::Build(body);
  engine::Transform* head = nullptr;
  // The search must include inactive objects, since the body is switched off at this point.
  for (auto* p : body.GetComponentsInChildren<BodyMeshSlotLocation>(true))
    if (p->object().name == "HeadPoint_M") head = &p->transform();
  engine::SceneObject& own = SlotsPart(e.activeScene(), head, false);
  own.GetComponent<BodyMeshSlot>()->BodyLocation = L::Head;
  engine::SceneObject& twin = SlotsPart(e.activeScene(), head, false);
  twin.GetComponent<BodyMeshSlot>()->BodyLocation = L::Head;
  slots = &body.AddComponent<PlayerSlots>();
  body.SetActive(true);
  // Of two built-in parts for one location the first is kept, and the clash is logged once.
  EXPECT_EQ(slots->AttachedPart(L::Head), &own);
  EXPECT_EQ(ErrorsWith("two built-in parts"), 1);
  engine::Ref<engine::SceneObject> kept(&own);
  slots->ClearOverrides();
  e.Frame();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(slots->AttachedParts().empty());
}

TEST_F(BodySlots, FaultyPartsAreLoggedAndTheUpdateStillCompletes) {
  MakeBody();
  slots->SetDefaultSlot(L::Head, "Parts/Missing.prefab");
  slots->SetOverrideSlot(L::RightHand, "Parts/Unmarked.prefab");
  slots->SetOverrideSlot(L::LeftHand, "Parts/FarIndex.prefab");
  slots->SetOverrideSlot(L::Waist, "Parts/Cap.prefab");  // no element for the waist
  // Four different faults go through one pass: a failed load, a part without a marker, an index
  // out of range and a location without an element. Each is logged once, and the pass still
  // announces itself and clears the flag.
  slots->UpdateAllImmediate();
  EXPECT_EQ(updated, 1);
  EXPECT_FALSE(slots->IsDirty());
  EXPECT_EQ(ErrorsWith("Failed to load BodyMeshSlot: Parts/Missing.prefab"), 1);
  EXPECT_EQ(ErrorsWith("has no body slot marker"), 1);
  EXPECT_EQ(ErrorsWith("names attach point 3 of 1"), 1);
  EXPECT_EQ(ErrorsWith("no part element for location 8"), 1);
  EXPECT_TRUE(slots->AttachedParts().empty());
}

TEST_F(BodySlots, AnNpcBodyIsBuiltWhenMade) {
  engine::SceneObject& body = e.CreateObject("Npc");
  body.SetActive(false);
  CharacterSkeleton::Build(body);
  body.AddComponent<NpcController>();
  auto& npc = body.AddComponent<PlayerSlots>();
  // Set while the body is inactive, so the defaults are known when it wakes. Beside an
  // NpcController, activation alone dresses the body and no update call is needed.
  npc.DefaultBodyMeshSlots = {{L::Head, "Parts/Head.prefab"}, {L::UpperBody, "Parts/Top.prefab"}};
  body.SetActive(true);
  EXPECT_EQ(npc.AttachedParts(), (PlayerSlots::Parts{{L::Head, "Head"}, {L::UpperBody, "Top"}}));
}

}  // namespace
}  // namespace varnhold
