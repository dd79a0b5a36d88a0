/*
 * Checks the fade that dissolves a body out or brings it back by writing a falling or rising power
 * value into the renderers' property blocks. The fixture builds a body with two mesh renderers, a
 * shadow quad, particles and a minimap marker, which are shown and hidden together. Tests start a
 * fade, step the engine frame by frame, and read the block, the visibility and the dissolved flag.
 * Fades run one after the other, repeated requests of the same kind join, and on a player body
 * they also wait for a running bake.
 */
#include "entities/appearance/dissolve.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/appearance/player_slots.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {
namespace {

// The fallback of -99 lies far outside the range the fades write, so a missing block or value
// cannot be mistaken for a real power.
float Power(const engine::Renderer& r) {
  const auto* block = r.GetPropertyBlock();
  return block ? block->GetFloat(Dissolve::DissolvePowerId()).value_or(-99.f) : -99.f;
}

class DissolveTest : public ::testing::Test {
 protected:
  explicit DissolveTest(bool playerBody = false) : body(e.CreateObject("Body")) {
    if (playerBody) {
      // The bake hook comes from the body's baker.
      body.AddComponent<BAT_SkinnedMeshBaker>().m_autoBake = false;
      slots = &body.AddComponent<PlayerSlots>();
    }
    skin = &e.CreateObject("Skin", &body).AddComponent<engine::SkinnedMeshRenderer>();
    hair = &e.CreateObject("Hair", &body).AddComponent<engine::SkinnedMeshRenderer>();
    quad = &e.CreateObject("Quad", &body).AddComponent<engine::SkinnedMeshRenderer>();
    particles = &e.CreateObject("Sparks", &body).AddComponent<engine::ParticleSystem>();
    marker = &body.AddComponent<engine::MinimapIconElement>();
    dissolve = &body.AddComponent<Dissolve>();
    // One frame passes so that the components have started before a test makes its first request.
    e.RunFrames(1);
  }

  // AllShown(false) is not the opposite of AllShown(true): it demands that every one of the five
  // is off, so a half-hidden body fails both.
  bool AllShown(bool shown) const {
    return skin->enabled() == shown && hair->enabled() == shown && quad->enabled() == shown &&
           marker->enabled() == shown && particles->isPlaying() == shown;
  }

  // The engine must stay declared ahead of body, because the constructor creates the object that
  // body refers to from it.
  engine::Engine e;
  engine::SceneObject& body;
  PlayerSlots* slots = nullptr;
  engine::SkinnedMeshRenderer* skin = nullptr;
  engine::SkinnedMeshRenderer* hair = nullptr;
  engine::SkinnedMeshRenderer* quad = nullptr;
  engine::ParticleSystem* particles = nullptr;
  engine::MinimapIconElement* marker = nullptr;
  Dissolve* dissolve = nullptr;
};

TEST_F(DissolveTest, ADissolveOutWritesOneFallingValuePerFrameThenHidesAndCallsBack) {
  dissolve->Show();
  EXPECT_TRUE(AllShown(true));
  EXPECT_FALSE(skin->HasPropertyBlock());
  int done = 0;
  dissolve->DissolveMesh([&] { ++done; }, std::nullopt, 0);
  // The first value is written within the call, before any frame passes, and is already one step
  // down: 0.65 * 59 / 60 is about 0.639.
  std::vector<float> written{Power(*skin)};
  for (int frame = 0; frame < 100 && !dissolve->IsDissolved(); ++frame) {
    EXPECT_TRUE(skin->enabled());
    e.Frame();
    // The frame that finishes the fade is left out, because hiding sets the power to 0 and that is
    // not a step of the fade.
    if (!dissolve->IsDissolved()) written.push_back(Power(*skin));
  }
  ASSERT_TRUE(dissolve->IsDissolved());
  EXPECT_EQ(done, 1);
  // One second at 60 frames: about 60 values from just under 0.65 down to 0 or just below.
  EXPECT_GE(written.size(), 59u);
  EXPECT_LE(written.size(), 61u);
  EXPECT_NEAR(written.front(), 0.65f * (1 - 1.f / 60), 1e-4f);
  EXPECT_LE(written.back(), 1e-4f);
  for (std::size_t i = 1; i < written.size(); ++i) EXPECT_LT(written[i], written[i - 1]);
  EXPECT_EQ(dissolve->Block().GetColor(Dissolve::DissolveEmissionColorId()), engine::Color::clear());
  EXPECT_TRUE(AllShown(false));
  // The hide leaves the block on at 0; the shadow quad never carries it.
  EXPECT_EQ(Power(*skin), 0.f);
  EXPECT_FALSE(quad->HasPropertyBlock());
  EXPECT_EQ(dissolve->ShadowRender(), quad);
  EXPECT_EQ(dissolve->MeshRenderers().size(), 2u);
}

// A rise of 0.5 seconds takes about 30 frames at 60 per second. Its end shows by the block being
// removed, which is also what ends the loop; the body is visible from the start.
TEST_F(DissolveTest, ARematerialiseRisesToTheTopAndLeavesNoBlock) {
  dissolve->HideInstant();
  EXPECT_TRUE(dissolve->IsDissolved());
  EXPECT_TRUE(AllShown(false));
  dissolve->HasMaterializeTime = true;
  dissolve->MaterializeTime = 0.5f;
  const engine::Color color{0, 1, 1, 1};
  dissolve->ReMaterialize(nullptr, color, 0);
  EXPECT_FALSE(dissolve->IsDissolved());
  EXPECT_TRUE(AllShown(true));
  float last = Power(*hair);
  int frames = 0;
  while (hair->HasPropertyBlock() && frames < 100) {
    EXPECT_EQ(dissolve->Block().GetColor(Dissolve::DissolveEmissionColorId()), color);
    e.Frame();
    ++frames;
    if (hair->HasPropertyBlock()) {
      EXPECT_GT(Power(*hair), last);
      last = Power(*hair);
    }
  }
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_FALSE(skin->HasPropertyBlock());
  EXPECT_FALSE(quad->HasPropertyBlock());
  EXPECT_TRUE(AllShown(true));
}

// The request to dissolve comes while the first fade is still in its delay, and its own delay
// starts only once that fade is over: 0.5 + 1 + 0.5 + 1 = 3 seconds, or 180 frames with a little
// slack.
TEST_F(DissolveTest, TheFadesExcludeEachOtherAndADelayStartsAfterTheOtherFade) {
  dissolve->HideInstant();
  dissolve->ReMaterialize(nullptr, std::nullopt, 0.5f);
  // Not dissolved from the request on, through the start delay.
  EXPECT_FALSE(dissolve->IsDissolved());
  int done = 0;
  dissolve->DissolveMesh([&] { ++done; }, std::nullopt, 0.5f);
  int frames = 0;
  while (!dissolve->IsDissolved() && frames < 400) {
    // Half a second is 30 frames; checking only the first 29 leaves room for rounding on the last
    // one.
    if (frames < 29) {
      EXPECT_FALSE(skin->enabled()) << frames;  // the rematerialise's start delay
      EXPECT_FALSE(dissolve->IsDissolved()) << frames;
    }
    e.Frame();
    ++frames;
  }
  // 0.5 s delay + 1 s in, then the out's own 0.5 s delay + 1 s out.
  EXPECT_GE(frames, 176);
  EXPECT_LE(frames, 184);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(AllShown(false));
}

TEST_F(DissolveTest, ASecondDissolveOutJoinsTheRunningOneAndCompletesWithIt) {
  dissolve->Show();
  std::vector<int> calls;
  dissolve->DissolveMesh([&] { calls.push_back(1); }, std::nullopt, 0);
  e.RunFrames(10);
  dissolve->DissolveMesh([&] { calls.push_back(2); }, std::nullopt, 0);
  // Counting the writes of a single frame shows whether two fades are running: a second one would
  // make the difference 2.
  const int before = skin->propertyBlockWrites;
  e.Frame();
  EXPECT_EQ(skin->propertyBlockWrites - before, 1);  // one fade writes, not two
  e.RunFrames(70);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  // Another 70 frames are longer than a whole fade, so a leftover second fade would have called
  // back again by now.
  e.RunFrames(70);
  EXPECT_EQ(calls.size(), 2u);
  // A later request starts a fade of its own.
  dissolve->DissolveMesh([&] { calls.push_back(3); }, std::nullopt, 0);
  e.RunFrames(70);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

// The lists are fixed by the offline set-up. The count of 2 is therefore the skin plus the entry
// of the destroyed hair, which showing and hiding have to step over. After the reset, Show
// collects again and finds the late part.
TEST_F(DissolveTest, AnOfflineSetUpKeepsItsListsAndSkipsDestroyedRenderers) {
  dissolve->SetupOffline();
  EXPECT_TRUE(dissolve->IsOfflineSetup());
  e.CreateObject("Late", &body).AddComponent<engine::SkinnedMeshRenderer>();
  e.DestroyImmediate(&hair->object());
  dissolve->Show();
  EXPECT_EQ(dissolve->MeshRenderers().size(), 2u);  // the late part is not collected
  dissolve->HideInstant();
  EXPECT_FALSE(skin->enabled());
  dissolve->OfflineReset();
  EXPECT_FALSE(dissolve->IsOfflineSetup());
  dissolve->Show();
  EXPECT_EQ(dissolve->MeshRenderers().size(), 2u);  // skin and the late part
}

// Gives the body a baker and player slots, which the plain fixture leaves out and which the bake
// and reset tests need.
class PlayerDissolveTest : public DissolveTest {
 protected:
  PlayerDissolveTest() : DissolveTest(true) {}
};

TEST_F(PlayerDissolveTest, FadesWaitForARunningBakeAndTakeTheRenderersItMade) {
  dissolve->HideInstant();
  // The flag is set by hand to stand for a bake in progress, so the test decides exactly when it
  // ends.
  slots->IsRunningBake = true;
  dissolve->ReMaterialize(nullptr, std::nullopt, 0);
  EXPECT_FALSE(dissolve->IsDissolved());
  e.RunFrames(20);
  EXPECT_FALSE(skin->enabled());
  EXPECT_EQ(Power(*skin), 0.f);  // nothing written while the bake runs
  auto* baked = &e.CreateObject("__Baked_0_0", &body).AddComponent<engine::SkinnedMeshRenderer>();
  // The new renderer starts disabled, so the fade itself must find it and show it in the first
  // frame after the bake.
  baked->SetEnabled(false);
  slots->IsRunningBake = false;
  e.Frame();
  EXPECT_TRUE(baked->enabled());
  EXPECT_TRUE(baked->HasPropertyBlock());
  e.RunFrames(70);
  EXPECT_FALSE(baked->HasPropertyBlock());
  EXPECT_TRUE(AllShown(true));
}

// ResetSetup hides the body at once and leaves hooks on the slots that hide it again at the next
// update. They work once: the update in round 0 hides the body, the one in round 1 leaves it
// shown.
TEST_F(PlayerDissolveTest, TheResetHooksHideTheBodyOnceEach) {
  dissolve->ResetSetup();
  EXPECT_TRUE(dissolve->IsDissolved());
  EXPECT_TRUE(AllShown(false));
  for (int round = 0; round < 2; ++round) {
    dissolve->Show();
    ASSERT_TRUE(AllShown(true));
    slots->UpdateAllImmediate();  // the slots' update hook, then the bake hook
    EXPECT_EQ(AllShown(false), round == 0) << round;
    EXPECT_EQ(dissolve->IsDissolved(), round == 0) << round;
    if (round == 0) {
      EXPECT_FALSE(slots->OnBaked);
    }
  }
  for (int round = 0; round < 2; ++round) {
    dissolve->Show();
    ASSERT_TRUE(AllShown(true));
    slots->SetDirtySlots();  // a guarded cycle runs only for a change
    slots->StartRoutine(slots->TryUpdateAll(false, true, false, true));
    // The cycle runs as a routine over several frames, so its effect can only be judged after
    // these have passed.
    e.RunFrames(3);
    // The immediate update above also baked: both hooks went with it.
    EXPECT_FALSE(dissolve->IsDissolved()) << round;
  }
  EXPECT_FALSE(slots->OnSlotsUpdated);
  EXPECT_FALSE(slots->OnBaked);
}

}  // namespace
}  // namespace varnhold
