/*
 * Drives the chest manager with spawn and destroy packets sent through a test world, then checks
 * the chests it keeps, their bodies and the item pool. A spawn waits while pending is on;
 * otherwise it gets a body, which can take some frames, so the tests pump the world before they
 * look. The fixture switches pending off and counts loot updates, which show how often the local
 * player was told. The last suite uses the bare world and checks how the parent transform is
 * registered.
 */
#include "entities/chests/chest_object_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/line_renderer.h"
#include "entities/body_templates.h"
#include "entities/spawn_world.h"
#include "world/render/rarity_ray_effect.h"

namespace varnhold {
namespace {

// Pools are loaded and pending is off before a test body runs, so a sent chest can spawn unless
// the test turns pending on again.
class ChestObjectManagerTest : public SpawnWorld {
 protected:
  ChestObjectManagerTest() {
    LoadPools();
    EnablePending(false);
    // A spawned chest raises this event once and its destruction raises it again, so one full life
    // adds two to the count.
    local->EventInstanceObserver()->Subscribe(EventType::LootBagsUpdated,
                                              [this](const std::shared_ptr<IEventData>&) { ++lootUpdates; });
  }
  // The packet is returned because its ServerInstanceId is the key for every later lookup or
  // destroy.
  std::shared_ptr<ServerSpawnChestObjectPacket> SendChest(TilePosition at, std::int32_t mapId = Map) {
    return world.Server().Send(ChestSpawn(at, mapId));
  }
  // Spawns run a frame (the first body's template loads on demand).
  ChestEntity* SpawnedChest(const Guid& id) {
    // The wait is bounded, so a chest that never comes yields null instead of a hang.
    world.PumpUntil([&] { return chests->GetChest(id) != nullptr; }, 30);
    return chests->GetChest(id);
  }
  int lootUpdates = 0;
};

TEST_F(ChestObjectManagerTest, AChestStandsInAnItemModelWithAWholeDegreeYawAndTellsTheLocalPlayer) {
  // The packet gives only a tile, so the height of 1.5 asserted below has to come from this
  // ground.
  world.AddGround(1.5f);
  auto m = SendChest({5, 7});
  ChestEntity* chest = SpawnedChest(m->ServerInstanceId);
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(lootUpdates, 1);
  engine::SceneObject* body = chest->Body();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(chest->ChestInventoryController, body->GetComponent<FakeChestInventory>());
  EXPECT_NEAR(body->transform().position().y, 1.5f, 1e-4);
  EXPECT_FLOAT_EQ(body->transform().position().x, 5);
  EXPECT_TRUE(chest->Initialized());
  for (int i = 0; i < 100; ++i) {
    ChestEntity* next = SpawnedChest(SendChest({i, 0})->ServerInstanceId);
    ASSERT_NE(next, nullptr);
    // The angle is read back from a quaternion, so a whole degree is allowed 0.002 of rounding
    // error.
    const float yaw = next->Body()->transform().rotation().eulerAngles().y;
    ASSERT_NEAR(yaw, std::round(yaw), 2e-3f);
    ASSERT_LE(std::round(yaw), 258.0f);
  }
  // One chest plus the hundred from the loop; none was destroyed, so no body could be reused.
  EXPECT_EQ(made[kBag], 101);
  EXPECT_EQ(lootUpdates, 101);
}

TEST_F(ChestObjectManagerTest, ChestsAnnouncedDuringALoadSpawnWhenItEndsOnAnyMap) {
  PlaceLocalPlayer(Map, {0, 0});
  EnablePending(true);
  auto here = SendChest({1, 1});
  // The local player stands on Map, yet this chest must spawn as well: the map is no filter for
  // chests.
  auto elsewhere = SendChest({1, 1}, OtherMap);
  EXPECT_TRUE(chests->IsPending(here->ServerInstanceId));
  EnablePending(false);
  EXPECT_NE(SpawnedChest(here->ServerInstanceId), nullptr);
  EXPECT_NE(SpawnedChest(elsewhere->ServerInstanceId), nullptr);
  EXPECT_EQ(lootUpdates, 2);
}

TEST_F(ChestObjectManagerTest, SpawnedIsACopy) {
  SpawnedChest(SendChest({1, 1})->ServerInstanceId);
  auto list = chests->Spawned();
  ASSERT_EQ(list.size(), 1u);
  list.clear();
  EXPECT_EQ(chests->Spawned().size(), 1u);
}

TEST_F(ChestObjectManagerTest, DestroysPoolTheBodyAndMendThePendingAndLoadingCases) {
  auto m = SendChest({1, 1});
  ChestEntity* chest = SpawnedChest(m->ServerInstanceId);
  // Fetched before the destroy, as the chest cannot be looked up afterwards. The pointer stays
  // readable because the body goes back to the pool instead of being freed.
  auto* inventory = chest->Body()->GetComponent<FakeChestInventory>();
  Destroy(m->ServerInstanceId);
  EXPECT_EQ(chests->GetChest(m->ServerInstanceId), nullptr);
  EXPECT_EQ(inventory->destroyed, 1);
  EXPECT_EQ(itemPool->IdleCount(kBag), 1u);
  EXPECT_EQ(lootUpdates, 2);

  EnablePending(true);
  auto pending = SendChest({2, 2});
  // Destroying a waiting chest must take it out of the queue, or ending the load below would spawn
  // a chest the server has already removed.
  Destroy(pending->ServerInstanceId);
  EXPECT_FALSE(chests->IsPending(pending->ServerInstanceId));
  EnablePending(false);
  world.Pump(3);
  EXPECT_EQ(chests->GetChest(pending->ServerInstanceId), nullptr);

  // A second spawn and then a destroy while the body loads (an empty pool loads the template).
  itemPool->Unload();
  auto loading = SendChest({3, 3});
  world.Server().Send(loading);  // ignored: that chest's body is loading
  Destroy(loading->ServerInstanceId);
  world.Pump(10);
  EXPECT_EQ(chests->GetChest(loading->ServerInstanceId), nullptr);
  // The body that was loading ends up idle in the pool, neither leaked as handed out nor attached
  // to a chest.
  EXPECT_EQ(itemPool->HandedOutCount(kBag), 0u);
  EXPECT_EQ(itemPool->IdleCount(kBag), 1u);
  // Still the two updates from the first chest: one that never stood raises none, neither for its
  // spawn nor for its destroy.
  EXPECT_EQ(lootUpdates, 2);
}

TEST_F(ChestObjectManagerTest, ASecondSpawnWhileTheBodyLoadsMakesOneChest) {
  auto m = SendChest({1, 1});
  world.Server().Send(m);
  world.Server().Send(m);
  ASSERT_NE(SpawnedChest(m->ServerInstanceId), nullptr);
  world.Pump(5);
  // Three identical packets lead to one body, one entry and one update, even though the repeats
  // arrive before the first body is ready.
  EXPECT_EQ(made[kBag], 1);
  EXPECT_EQ(chests->Spawned().size(), 1u);
  EXPECT_EQ(lootUpdates, 1);
}

TEST_F(ChestObjectManagerTest, ResetLeavesNoChestBodyAndWaitsForTheNextLoad) {
  auto a = SendChest({1, 1});
  // A handle, not a pointer: the body is freed once it has gone.
  engine::Ref<engine::SceneObject> body = SpawnedChest(a->ServerInstanceId)->Body();
  chests->Reset();
  world.Pump();
  EXPECT_TRUE(chests->Spawned().empty());
  EXPECT_TRUE(!body || body->IsDestroyPending());
  // Nothing here turns pending on, so Reset itself must have put the manager back to waiting for a
  // load.
  auto next = SendChest({1, 1});
  EXPECT_TRUE(chests->IsPending(next->ServerInstanceId));
}

TEST_F(ChestObjectManagerTest, AChestItemWithoutModelIsLoggedAndSkipped) {
  auto m = ChestSpawn({1, 1});
  // An item id with no model behind it; the packet is built unsent so that it can be changed
  // first.
  m->ItemId = 4242;
  world.Server().Send(m);
  world.Pump(3);
  EXPECT_EQ(chests->GetChest(m->ServerInstanceId), nullptr);
  EXPECT_EQ(CountErrors("No body for chest " + m->ServerInstanceId.ToString()), 1);
}

// A chest whose model lacks its inventory cannot be opened, but it must not hold the map load back.
TEST_F(ChestObjectManagerTest, AChestWithoutItsInventoryIsLoggedAndCountsAsPlaced) {
  world.AddGround(0);
  world.LoadMap(Map);
  // A complete chest first shows that the position check can pass, so the same check after the
  // bare one tells something about that chest.
  auto whole = SendChest({2, 2});
  ASSERT_NE(SpawnedChest(whole->ServerInstanceId), nullptr);
  EXPECT_TRUE(chests->AreEntitiesInSafePositions());

  auto m = ChestSpawn({3, 3});
  m->ItemId = BareBag;
  world.Server().Send(m);
  ChestEntity* bare = SpawnedChest(m->ServerInstanceId);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->ChestInventoryController, nullptr);
  EXPECT_EQ(CountErrors("Chest " + m->ServerInstanceId.ToString() + " has no inventory"), 1);
  EXPECT_TRUE(chests->AreEntitiesInSafePositions());
  Destroy(m->ServerInstanceId);
  EXPECT_EQ(chests->GetChest(m->ServerInstanceId), nullptr);
}

// The client's own chest model: the item's model is the loot chest body with its rarity ray.
using LootChestRayTest = ChestObjectManagerTest;

TEST_F(LootChestRayTest, TheRayShowsTheBestItemsRarity) {
  BodyTemplates::Register(world.Engine().assets(), nullptr);
  // Changes the shared item entry before any chest is sent, so each chest below is built from the
  // loot chest body.
  items->GetItem(Bag)->TemplatePath = BodyTemplates::LootChestBody;
  const std::vector<std::pair<ItemRarity, float>> cases = {
      {ItemRarity::Garbage, 1}, {ItemRarity::Rare, 5.5f}, {ItemRarity::Eldrith, 10}};
  for (const auto& [rarity, length] : cases) {
    SCOPED_TRACE(static_cast<int>(rarity));
    auto m = ChestSpawn({2, 3});
    m->HighestRarity = rarity;
    world.Server().Send(m);
    ChestEntity* chest = SpawnedChest(m->ServerInstanceId);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->Body(), nullptr);
    auto* ray = chest->Body()->GetComponentInChildren<RarityRayEffect>();
    ASSERT_NE(ray, nullptr);
    engine::LineRenderer* line = ray->Line();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->useWorldSpace);
    // The rarity's value serves as an index into the enum's member list, so this relies on the
    // members being listed in value order from zero.
    EXPECT_EQ(line->sharedMaterial()->name,
              std::string("RarityRay") + EnumTraits<ItemRarity>::Members()[static_cast<std::size_t>(rarity)].Name);
    // Positions are local to the ray, so its end lies on the z axis at the ray's length: 5.5 for
    // Rare gives {0, 0, 5.5}.
    EXPECT_EQ(line->GetPosition(1), (engine::Vector3{0, 0, length}));
  }
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

using ChestParentTest = SpawnWorld;

TEST_F(ChestParentTest, TheParentMarkerRegistersItsTransformOnceTheManagerExists) {
  auto& parent = world.Engine().CreateObject("Chests");
  // Adding the component registers the transform at once, before any frame has run.
  parent.AddComponent<ChestEntitiesParent>();
  EXPECT_EQ(chests->SpawnedObjectsParent(), &parent.transform());
  chests->SetSpawnedObjectsParent(nullptr);
  world.Pump();  // the marker's start finds the slot empty and fills it again
  EXPECT_EQ(chests->SpawnedObjectsParent(), &parent.transform());
}

}  // namespace
}  // namespace varnhold
