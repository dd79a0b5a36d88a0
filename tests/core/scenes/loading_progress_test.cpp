/*
 * Tests the registry in which components publish a loading figure under a name, and the weighted
 * fractions and resets built on it. Owners join with a reference to their own float, so a test
 * writes the field and reads the registry, or resets and reads the field. Entries end with their
 * owner and belong to one engine.
 */
#include "core/scenes/loading_progress.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/scenes/scene_manager.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

class Owner : public engine::Component {
 public:
  float Progress = 0;
};

Owner& Join(engine::Engine& e, const std::string& name, float progress) {
  auto& owner = e.CreateObject(name).AddComponent<Owner>();
  owner.Progress = progress;
  // Passes the field itself: later writes to Progress show in the fractions, and a reset writes
  // zero back into it.
  LoadingProgress::Register(name, owner, owner.Progress);
  return owner;
}

TEST(LoadingProgressTest, AnOwnerThatGoesLeavesTheRegistry) {
  engine::Engine e;
  Owner& owner = Join(e, LoadingProgress::GridSystemRuntime, 0.5f);
  EXPECT_TRUE(LoadingProgress::IsRegistered(LoadingProgress::GridSystemRuntime));
  EXPECT_FLOAT_EQ(LoadingProgress::Get(LoadingProgress::GridSystemRuntime), 0.5f);

  // Another component cannot take the owner's entry away.
  auto& stranger = e.CreateObject("stranger").AddComponent<Owner>();
  LoadingProgress::Unregister(LoadingProgress::GridSystemRuntime, stranger);
  EXPECT_TRUE(LoadingProgress::IsRegistered(LoadingProgress::GridSystemRuntime));

  e.Destroy(&owner.object());
  // The entry is checked only after a frame has carried out the destruction.
  e.Frame();
  EXPECT_FALSE(LoadingProgress::IsRegistered(LoadingProgress::GridSystemRuntime));
  // An absent figure reads 0, just like a registered one at zero; only IsRegistered tells them
  // apart.
  EXPECT_EQ(LoadingProgress::Get(LoadingProgress::GridSystemRuntime), 0.f);
  LoadingProgress::Reset(LoadingProgress::GridSystemRuntime);  // nothing left to reach
}

TEST(LoadingProgressTest, EachRunningClientHasItsOwnRegistry) {
  auto first = std::make_unique<engine::Engine>();
  Join(*first, LoadingProgress::StreamerManager, 0.25f);
  {
    // While this engine exists the static calls reach its registry, so the 0.25 of the first is
    // hidden until the block ends.
    engine::Engine second;
    EXPECT_FALSE(LoadingProgress::IsRegistered(LoadingProgress::StreamerManager));
    Join(second, LoadingProgress::StreamerManager, 1.f);
    EXPECT_EQ(LoadingProgress::Get(LoadingProgress::StreamerManager), 1.f);
  }
  EXPECT_FLOAT_EQ(LoadingProgress::Get(LoadingProgress::StreamerManager), 0.25f);
  first.reset();
  // With no engine left, Get still answers 0.
  EXPECT_EQ(LoadingProgress::Get(LoadingProgress::StreamerManager), 0.f);
}

TEST(LoadingProgressTest, AFractionWeighsTheFiguresAndCountsAbsentOnesAsZero) {
  engine::Engine e;
  Join(e, "a", 1.f);
  Join(e, "b", 0.5f);
  const LoadingProgress::Share shares[] = {{"a", 0.3f}, {"b", 0.2f}, {"absent", 0.5f}};
  // 1 * 0.3 + 0.5 * 0.2 + 0 * 0.5 = 0.4, divided by the full weight of 1.0: the absent figure adds
  // nothing but its weight still counts.
  EXPECT_FLOAT_EQ(LoadingProgress::Fraction(shares), (0.3f + 0.1f) / 1.f);
  // No shares means a total weight of zero, which must give 0 and not a division by it.
  EXPECT_EQ(LoadingProgress::Fraction({}), 0.f);
}

// Every figure of the bars, each with its own owner: the resets reach exactly their figures.
TEST(LoadingProgressTest, TheResetsReachEveryOwnerOfTheirFigures) {
  engine::Engine e;
  auto& scenes = e.CreateObject("scenes").AddComponent<SceneManager>();
  // The figures that ResetProgress clears; ResetFullProgress clears these and the ones in start.
  const std::set<std::string> map = {LoadingProgress::NpcPool, LoadingProgress::StaticObjectPool,
                                     LoadingProgress::GridSystemRuntime, LoadingProgress::StreamerManager};
  const std::set<std::string> start = {LoadingProgress::ItemDefinitionManager,
                                       LoadingProgress::NpcDefinitionManager,
                                       LoadingProgress::StaticObjectDefinitionManager,
                                       LoadingProgress::CharacterDataManager,
                                       LoadingProgress::PetPool,
                                       LoadingProgress::EffectsPool,
                                       LoadingProgress::PlayerPool,
                                       LoadingProgress::AssetManager,
                                       LoadingProgress::GridSystemRuntimeInit};
  std::map<std::string, Owner*> owners;
  for (const auto* names : {&map, &start}) {
    for (const auto& name : *names) owners[name] = &Join(e, name, 1.f);
  }
  // Figures that no reset touches.
  for (const char* name :
       {LoadingProgress::SoundManager, LoadingProgress::Zones, LoadingProgress::MountPool}) {
    owners[name] = &Join(e, name, 1.f);
  }
  // The manager's own figure has no entry in owners, yet the full fraction needs it to reach 1.
  scenes.Progress = 1;
  EXPECT_FLOAT_EQ(scenes.FullLoadedFraction(), 1.f);
  EXPECT_FLOAT_EQ(scenes.LoadedFraction(), 1.f);

  scenes.ResetProgress();
  for (const auto& [name, owner] : owners) EXPECT_EQ(owner->Progress, map.count(name) ? 0.f : 1.f) << name;
  EXPECT_EQ(scenes.LoadedFraction(), 0.f);

  // Back to 1, so that every zero below comes from the second reset.
  for (auto& [name, owner] : owners) owner->Progress = 1;
  scenes.ResetFullProgress();
  for (const auto& [name, owner] : owners) {
    EXPECT_EQ(owner->Progress, map.count(name) || start.count(name) ? 0.f : 1.f) << name;
  }
  // Only the manager's 1 * 0.3 is left of a total weight of 2.1, about 0.143. The three figures no
  // reset touches still stand at 1, so they carry no weight here.
  EXPECT_FLOAT_EQ(scenes.FullLoadedFraction(), 0.3f / 2.1f);  // the scene manager's own figure stays
}

}  // namespace
}  // namespace varnhold
