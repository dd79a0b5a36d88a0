#include <gtest/gtest.h>

#include <limits>

#include "entities/spawn_world.h"

namespace varnhold {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Tiles a server may send at the edges of the coordinate range, against a local player at the origin or
// at the far end itself.
struct FarCase {
  TilePosition local;
  TilePosition at;
  bool near;  // within the NPCs' spawn distance of the local player
};

const FarCase kFarCases[] = {
    {{0, 0}, {1500000000, 0}, false},
    {{0, 0}, {1 << 30, 1 << 30}, false},
    {{0, 0}, {kMax, kMax}, false},
    {{0, 0}, {kMin, kMin}, false},
    {{kMax, 0}, {kMin, 0}, false},  // the 32-bit difference would wrap round to one tile
    {{kMin, kMax}, {kMax, kMin}, false},
    {{kMax, kMax}, {kMax - 100, kMax}, true},
    {{kMin, kMin}, {kMin, kMin + 128}, true},
};

class FarTilesTest : public SpawnWorld {
 protected:
  FarTilesTest() {
    LoadPools();
    EnablePending(false);
  }
  // What the spawns logged, beyond the fixture's own world (which has no global event bus).
  std::vector<std::string> SpawnErrors() const {
    std::vector<std::string> found;
    for (const std::string& e : Errors()) {
      if (e.find("No GlobalEventSystem") == std::string::npos) found.push_back(e);
    }
    return found;
  }
};

TEST_F(FarTilesTest, AFarNpcWaitsAndANearOneSpawnsWithoutAnError) {
  for (const FarCase& c : kFarCases) {
    PlaceLocalPlayer(Map, c.local);
    auto m = NpcSpawn(Wolf, c.at);
    ASSERT_NO_THROW(world.Server().Send(m)) << c.at.ToString();
    if (c.near) {
      EXPECT_TRUE(world.PumpUntil([&] { return npcs->GetNpc(m->ServerInstanceId) != nullptr; }))
          << c.at.ToString();
    } else {
      EXPECT_TRUE(npcs->IsPending(m->ServerInstanceId)) << c.at.ToString();
      EXPECT_EQ(npcs->GetNpc(m->ServerInstanceId), nullptr) << c.at.ToString();
    }
  }
  EXPECT_EQ(SpawnErrors(), std::vector<std::string>{});
  // Waiting is not lost: the next map load spawns them all.
  EnablePending(true);
  EnablePending(false);
  EXPECT_TRUE(world.PumpUntil([&] { return npcs->Spawned().size() == std::size(kFarCases); }));
}

TEST_F(FarTilesTest, StaticObjectsAndChestsOnFarTilesSpawn) {
  for (const FarCase& c : kFarCases) {
    PlaceLocalPlayer(Map, c.local);
    auto object = StaticSpawn(Shrine, c.at);
    auto chest = ChestSpawn(c.at);
    ASSERT_NO_THROW(world.Server().Send(object)) << c.at.ToString();
    ASSERT_NO_THROW(world.Server().Send(chest)) << c.at.ToString();
    EXPECT_TRUE(world.PumpUntil([&] {
      return statics->GetEntity(object->ServerInstanceId) && chests->GetChest(chest->ServerInstanceId);
    })) << c.at.ToString();
  }
  EXPECT_EQ(SpawnErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnhold
