/*
 * Tests how spawn messages for static objects become entities with pooled bodies, and when they
 * wait instead. While pending is on, messages are held; turning it off works through the held
 * ones, spawning or dropping them. The fixture loads the pools and turns pending off, and a test
 * switches it on again to hold objects back. The send helpers for spawns return the message, whose
 * ServerInstanceId is then the key for looking the object up; markers go by EntityInstanceId
 * instead.
 */
#include "entities/statics/static_entity_manager.h"

#include <gtest/gtest.h>

#include "entities/spawn_world.h"
#include "entities/statics/static_entity_factory.h"

namespace varnhold {
namespace {

class StaticEntityManagerTest : public SpawnWorld {
 protected:
  StaticEntityManagerTest() {
    LoadPools();
    EnablePending(false);
  }
  std::shared_ptr<ServerSpawnStaticEntityPacket> SendStatic(std::int32_t id, TilePosition at,
                                                            std::int32_t mapId = Map) {
    return world.Server().Send(StaticSpawn(id, at, mapId));
  }
  // Puts the exact position a quarter unit off the tile, plus on X and minus on Z, so tile {6, 8}
  // gives 6.25 and 7.75. The differing signs make a mix-up of tile and exact position, or of the
  // axes, visible.
  std::shared_ptr<ServerSpawnDepletableStaticEntityPacket> SendSeam(TilePosition at) {
    auto m = std::make_shared<ServerSpawnDepletableStaticEntityPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->StaticObjectId = Seam;
    m->Position = at;
    m->MapId = Map;
    m->AccuratePosition = {static_cast<float>(at.X) + 0.25f, static_cast<float>(at.Z) - 0.25f};
    m->ResourceStage = ResourceStage::Medium;
    m->AccurateRotationY = 45;
    return world.Server().Send(m);
  }
  void UpdateStage(const Guid& id, ResourceStage stage) {
    auto m = std::make_shared<ServerUpdateDepletableStaticEntityPacket>();
    m->ServerInstanceId = id;
    m->ResourceStage = stage;
    world.Server().Send(m);
  }
};

TEST_F(StaticEntityManagerTest, TheFactoryChoosesTheKindFromTheDefinition) {
  auto work = std::make_shared<WorkStaticObject>();
  work->ServerData().ServerId = 2100;
  auto reeds = std::make_shared<ExhaustibleStaticObject>();
  reeds->ServerData().ServerId = 2101;
  Definitions::SetStatics(*staticDefinitions, {work, reeds});
  struct Case {
    std::int32_t id;
    std::type_index kind;
  };
  const Case cases[] = {{2100, typeid(WorkStaticEntity)},
                        {2101, typeid(ExhaustibleStaticEntity)},
                        {Sign, typeid(StaticEntity)},
                        {12345, typeid(StaticEntity)}};  // unknown: the default definition
  for (const Case& c : cases) {
    auto m = StaticSpawn(c.id, {3, 4});
    // Only the first case turns the exact position on, though the message carries one in all four,
    // so has_value() shows that the flag decides.
    m->UseAccuratePosition = c.id == 2100;
    m->AccuratePosition = {3.5f, 4.5f};
    auto entity = StaticEntityFactory::Create(*m);
    // Dereferencing gives the dynamic type, and the match is exact: a class derived from the
    // expected one would fail.
    EXPECT_EQ(std::type_index(typeid(*entity)), c.kind) << c.id;
    EXPECT_EQ(entity->Position(), TilePosition(3, 4));
    EXPECT_EQ(entity->AccuratePosition.has_value(), c.id == 2100);
    EXPECT_EQ(entity->EntityInstanceId, m->EntityInstanceId);
    EXPECT_FLOAT_EQ(entity->AccurateRotationY, 45);
  }
}

// Pending is off here, yet the far object waits because its template is not among the map's; the
// shrine, a chargeable object, is let through. By the time GetEntity finds the shrine, its body
// must be attached.
TEST_F(StaticEntityManagerTest, ChargeableObjectsSpawnAtOnceOthersOffTheMapsTemplatesWait) {
  auto shrine = SendStatic(Shrine, {1, 1});
  auto far = SendStatic(Far, {2, 2});
  ASSERT_TRUE(world.PumpUntil([&] { return statics->GetEntity(shrine->ServerInstanceId) != nullptr; }));
  EXPECT_TRUE(statics->IsPending(far->ServerInstanceId));
  EXPECT_NE(statics->GetEntity(shrine->ServerInstanceId)->Body(), nullptr);

  // Switching on and off again runs the queue, and this pass spawns the far object that was held
  // before.
  EnablePending(true);
  EnablePending(false);  // no pool test on the way out
  ASSERT_NE(statics->GetEntity(far->ServerInstanceId), nullptr);
  EXPECT_NE(statics->GetEntity(far->ServerInstanceId)->Body(), nullptr);
}

TEST_F(StaticEntityManagerTest, AnObjectOnAnotherMapWaitsAndIsDroppedWhenSpawningResumes) {
  PlaceLocalPlayer(Map, {0, 0});
  auto elsewhere = SendStatic(Sign, {1, 1}, OtherMap);
  EXPECT_TRUE(statics->IsPending(elsewhere->ServerInstanceId));
  // Taken while the object waits, so it includes the observer held for it; dropping the object
  // must remove exactly that one.
  const std::size_t observers = EntityEventSystem::Instance()->ObserverCount();
  EnablePending(true);
  EnablePending(false);
  EXPECT_EQ(statics->GetEntity(elsewhere->ServerInstanceId), nullptr);
  EXPECT_FALSE(statics->IsPending(elsewhere->ServerInstanceId));
  EXPECT_EQ(EntityEventSystem::Instance()->ObserverCount(), observers - 1);
}

TEST_F(StaticEntityManagerTest, TheExactPositionReplacesXAndZAndTheGroundGivesTheHeight) {
  world.AddGround(2.0f);
  auto seam = SendSeam({6, 8});
  StaticEntity* entity = statics->GetEntity(seam->ServerInstanceId);
  ASSERT_NE(entity, nullptr);
  const engine::Vector3 at = entity->Body()->transform().position();
  EXPECT_FLOAT_EQ(at.x, 6.25f);
  EXPECT_FLOAT_EQ(at.z, 7.75f);
  EXPECT_NEAR(at.y, 2.0f, 1e-4);
  EXPECT_NEAR(entity->Body()->transform().rotation().eulerAngles().y, 45.0f, 1e-3);
  EXPECT_EQ(dynamic_cast<DepletableStaticEntity*>(entity)->ResourceStage, ResourceStage::Medium);
  auto* controller = entity->Body()->GetComponent<CountingStaticController>();
  EXPECT_EQ(entity->StaticEntityController, controller);
  EXPECT_EQ(controller->Entity(), entity);
  EXPECT_EQ(controller->StaticObject()->ServerData().ServerId, Seam);

  // Moves the body on more than the height: FixHeights has to bring back x = 6.25 as well as find
  // y = 2 on the ground again.
  entity->Body()->transform().SetPosition({0, -50, 0});
  statics->FixHeights();
  EXPECT_NEAR(entity->Body()->transform().position().y, 2.0f, 1e-4);
  EXPECT_FLOAT_EQ(entity->Body()->transform().position().x, 6.25f);
}

TEST_F(StaticEntityManagerTest, StageUpdatesReachSpawnedDepletablesOnly) {
  auto spawned = SendSeam({1, 1});
  auto* entity = dynamic_cast<DepletableStaticEntity*>(statics->GetEntity(spawned->ServerInstanceId));
  ASSERT_NE(entity, nullptr);
  // The name is shown once at the spawn, and again for the new stage.
  const int named = entity->Body()->GetComponent<CountingStaticController>()->names;
  UpdateStage(spawned->ServerInstanceId, ResourceStage::Depleted);
  EXPECT_EQ(entity->ResourceStage, ResourceStage::Depleted);
  EXPECT_EQ(entity->Body()->GetComponent<CountingStaticController>()->names, named + 1);

  EnablePending(true);
  auto pending = SendSeam({2, 2});
  UpdateStage(pending->ServerInstanceId, ResourceStage::Low);  // lost
  EnablePending(false);
  auto* late = dynamic_cast<DepletableStaticEntity*>(statics->GetEntity(pending->ServerInstanceId));
  ASSERT_NE(late, nullptr);
  // The late entity has the stage of its spawn message, not Low: an update for a pending object is
  // not kept and applied later.
  EXPECT_EQ(late->ResourceStage, ResourceStage::Medium);
}

TEST_F(StaticEntityManagerTest, PendingObjectsSpawnOnePerFrame) {
  EnablePending(true);
  std::vector<Guid> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(SendStatic(Sign, {i, 0})->ServerInstanceId);
  int frames = 0;
  // Started as a routine by hand, because the frames have to be counted while it runs; at one
  // object per frame, ten objects need at least ten.
  auto handle =
      world.Common().GetComponent<MainThreadDispatcher>()->StartRoutine(statics->EnablePending(false));
  // The cap keeps a routine that does not finish from hanging the test; objects still missing then
  // fail the last check.
  while (handle.IsRunning() && frames < 100) {
    world.Pump();
    ++frames;
  }
  EXPECT_GE(frames, 10);
  for (const Guid& id : ids) EXPECT_NE(statics->GetEntity(id), nullptr);
}

TEST_F(StaticEntityManagerTest, MarkersAreAddedOncePerInstanceIdWhereTheIconShows) {
  auto& minimap = world.Common().AddComponent<FakeMarkerSystem>();
  auto& worldMap = world.Common().AddComponent<FakeMarkerSystem>();
  auto& starting = world.Common().AddComponent<FakeMarkerSystem>();
  worldMap.staticMap = true;
  // A marker system that is not initialized must be passed over.
  starting.initialized = false;
  menus->MarkerSystems = {engine::Ref<engine::Object>(&minimap), engine::Ref<engine::Object>(&worldMap),
                          engine::Ref<engine::Object>(&starting)};
  auto first = SendStatic(Sign, {3, 3});
  auto twin = StaticSpawn(Sign, {3, 3});
  twin->EntityInstanceId = first->EntityInstanceId;  // the same placement after a respawn
  // The twin is sent as a spawn of its own but shares the instance id, so the marker count stays
  // at 1 on both maps.
  world.Server().Send(twin);
  world.Pump(3);
  ASSERT_EQ(minimap.added.size(), 1u);
  EXPECT_EQ(worldMap.added.size(), 1u);
  EXPECT_TRUE(starting.added.empty());
  EXPECT_EQ(minimap.added[0]->InstanceId, first->EntityInstanceId);
  EXPECT_EQ(minimap.added[0]->ServerId, Sign);
  EXPECT_EQ(minimap.added[0]->Type, EntityType::StaticEntity);
  EXPECT_EQ(minimap.added[0]->Position, TilePosition(3, 3));

  auto shrine = staticDefinitions->GetStaticObjectDefinition(Shrine);
  // Set before the spawn message goes out, so that the new object's marker is decided with this
  // icon.
  shrine->MapIcon = "HiddenIcon";
  auto hidden = SendStatic(Shrine, {4, 4});
  world.Pump(5);
  EXPECT_EQ(minimap.added.size(), 1u);   // hidden on the HUD minimap
  EXPECT_EQ(worldMap.added.size(), 2u);  // shown on the world map
  (void)hidden;
}

TEST_F(StaticEntityManagerTest, DestroysPoolBodiesAndRemovePendingObjects) {
  auto sign = SendStatic(Sign, {1, 1});
  // Kept from before the destroy, since the entity can no longer be looked up afterwards while its
  // body lives on in the pool.
  engine::SceneObject* body = statics->GetEntity(sign->ServerInstanceId)->Body();
  const std::size_t idle = staticPool->IdleCount(kSign);
  Destroy(sign->ServerInstanceId);
  EXPECT_EQ(statics->GetEntity(sign->ServerInstanceId), nullptr);
  EXPECT_EQ(staticPool->IdleCount(kSign), idle + 1);
  EXPECT_EQ(body->GetComponent<NetworkEntityComponent>()->NetworkEntity(), nullptr);

  EnablePending(true);
  auto pending = SendStatic(Sign, {2, 2});
  Destroy(pending->ServerInstanceId);
  EXPECT_FALSE(statics->IsPending(pending->ServerInstanceId));
  EnablePending(false);
  EXPECT_EQ(statics->GetEntity(pending->ServerInstanceId), nullptr);

  // A destroy while the body loads: the body goes back to the pool when it arrives.
  auto shrine = SendStatic(Shrine, {3, 3});
  // Sent with no frame pumped in between, so the body is still on its way; ten frames later none
  // may be left handed out.
  Destroy(shrine->ServerInstanceId);
  world.Pump(10);
  EXPECT_EQ(statics->GetEntity(shrine->ServerInstanceId), nullptr);
  EXPECT_EQ(staticPool->HandedOutCount(kShrine), 0u);
}

TEST_F(StaticEntityManagerTest, ResetReturnsTheBodiesAndWaitsForTheNextMapLoad) {
  SendStatic(Sign, {1, 1});
  SendSeam({2, 2});
  // Clears the spawned entities and also turns waiting back on: the same kind of message that
  // spawned at once above is now held.
  statics->Reset();
  EXPECT_TRUE(statics->Spawned().empty());
  EXPECT_EQ(staticPool->HandedOutCount(kSign), 0u);
  EXPECT_EQ(staticPool->HandedOutCount(kSeam), 0u);
  auto next = SendStatic(Sign, {1, 1});
  EXPECT_TRUE(statics->IsPending(next->ServerInstanceId));
}

TEST_F(StaticEntityManagerTest, TheParentMarkerRegistersItsTransform) {
  auto& parent = world.Engine().CreateObject("Statics");
  parent.AddComponent<StaticEntitiesParent>();
  EXPECT_EQ(statics->SpawnedObjectsParent(), &parent.transform());
}

}  // namespace
}  // namespace varnhold
