/*
 * Checks one component that answers for three interfaces, first with no pools or zones around it,
 * then with a player pool beside it. Each instance lookup must return that component, and
 * destroying its object must clear the readiness lookup again. The file is a single test, and its
 * later steps build on the earlier ones.
 */
#include "entities/map_change_participants.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "entities/players/player_pool.h"

namespace varnhold {
namespace {

TEST(MapChangeParticipantsTest, AnswersForTheManagersThatExistAndSkipsTheRest) {
  engine::Engine engine;
  auto& object = engine.CreateObject("World");
  auto& participants = object.AddComponent<MapChangeParticipants>();
  engine.Frame();
  EXPECT_EQ(IMapChangeParticipants::Instance(), static_cast<IMapChangeParticipants*>(&participants));
  EXPECT_EQ(IMapPools::Instance(), static_cast<IMapPools*>(&participants));
  EXPECT_EQ(IMapReadiness::Instance(), static_cast<IMapReadiness*>(&participants));

  // No pools, cinematics or zones: every step is a no-op that ends at once.
  participants.CleanupMountAndPetPools();
  participants.SetCurrentZoneFromPosition({1, 0, 1});
  std::vector<engine::Routine> steps;
  steps.push_back(participants.LoadCinematics("Assets/Data/Cinematics/None.asset"));
  steps.push_back(participants.LoadNpcPool(0, 0, false, {}));
  steps.push_back(participants.LoadStaticObjectPool(0, 0, true, {}));
  for (auto& step : steps) {
    // The handle must have stopped after a single frame, so a step that waits for an absent pool
    // fails here.
    auto handle = participants.StartRoutine(std::move(step));
    engine.Frame();
    EXPECT_FALSE(handle.IsRunning());
  }
  EXPECT_TRUE(participants.PoolsInitialized());
  EXPECT_TRUE(participants.EntitiesInSafePositions());
  EXPECT_FLOAT_EQ(participants.NpcPoolProgress(), 1);

  // The player pool counts once it exists.
  auto& pool = object.AddComponent<PlayerPool>();
  // The same question was answered with true a moment ago; a pool that exists but is not yet
  // initialized turns the answer to false.
  EXPECT_FALSE(participants.PoolsInitialized());
  pool.PoolInitialized = true;
  EXPECT_TRUE(participants.PoolsInitialized());

  engine.Destroy(&object);
  engine.Frame();
  EXPECT_EQ(IMapReadiness::Instance(), nullptr);
}

}  // namespace
}  // namespace varnhold
