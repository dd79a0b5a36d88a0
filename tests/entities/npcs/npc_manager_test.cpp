/*
 * Checks how the NPC manager turns server spawn messages into bodies from a pool, and when it
 * holds them back instead. Messages go in through the test world's server, and results are read
 * from the manager, the pool and the fake components on the bodies. Much turns on the pending
 * switch: while it is on, a new NPC waits as an entity without a place in the world and still
 * takes updates; switching it off spawns those that qualify. Pools are loaded before the switch
 * goes off, which the first fixture does in its constructor. The last test starts from the bare
 * world to see the state before that.
 */
#include "entities/npcs/npc_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entities/characters/health_controller.h"
#include "entities/spawn_world.h"

namespace varnhold {
namespace {

// Tests start with loaded pools and pending switched off, so a Wolf in range has its entity and
// body as soon as Send returns, without pumping frames. A test that needs the waiting state calls
// EnablePending(true) itself.
class NpcManagerTest : public SpawnWorld {
 protected:
  NpcManagerTest() {
    LoadPools();
    EnablePending(false);
  }

  // Hands the message back so that a test can read its ServerInstanceId, the key for later
  // lookups.
  std::shared_ptr<ServerSpawnNpcPacket> Send(std::shared_ptr<ServerSpawnNpcPacket> m) {
    return world.Server().Send(std::move(m));
  }
  std::shared_ptr<ServerSpawnNpcPacket> SendNpc(std::int32_t npcId, TilePosition at,
                                                std::int32_t mapId = Map) {
    return Send(NpcSpawn(npcId, at, mapId));
  }
};

// The limit is inclusive and measured as a straight line, not per axis. In doubled coordinates
// {138, 10} is 256 from {10, 10} and still spawns, while {138, 11} is the root of 65536 + 4, about
// 256.008, and must wait. Another map keeps the NPC waiting even at distance 0.
TEST_F(NpcManagerTest, NearnessIsOneHundredAndTwentyEightTilesInHalfTilesOnTheLocalPlayersMap) {
  PlaceLocalPlayer(Map, {10, 10});
  struct Case {
    TilePosition at;
    std::int32_t mapId;
    bool spawns;
  };
  const Case cases[] = {
      {{138, 10}, Map, true},       // 128 tiles along one axis: a doubled difference of 256
      {{138, 11}, Map, false},      // (128, 1) away
      {{10, -118}, Map, true},      // the other side, the other axis
      {{100, 100}, Map, true},      // 127.3 tiles diagonally
      {{101, 101}, Map, false},     // 128.7 tiles diagonally
      {{10, 10}, OtherMap, false},  // on another map
      {{70, 70}, Map, true},        // 84.9 tiles
  };
  for (const Case& c : cases) {
    auto m = SendNpc(Wolf, c.at, c.mapId);
    EXPECT_EQ(npcs->GetNpc(m->ServerInstanceId) != nullptr, c.spawns) << c.at.ToString();
    // An NPC out of range isn't lost: it has to be in exactly one of the two places, spawned or
    // pending.
    EXPECT_EQ(npcs->IsPending(m->ServerInstanceId), !c.spawns) << c.at.ToString();
  }
}

// Without a local body there is nothing to measure from, so neither the range nor the map check
// holds the NPC back.
TEST_F(NpcManagerTest, WithoutALocalBodyNpcsSpawnWhateverTheirMapAndDistance) {
  ClearLocalPlayer();
  auto far = SendNpc(Wolf, {5000, 5000}, OtherMap);
  EXPECT_NE(npcs->GetNpc(far->ServerInstanceId), nullptr);
}

// An ordinary Deer waits even with pending off, because no body is pooled for it. SpawnImmediately
// gets past that, but only once the pool reports itself initialized.
TEST_F(NpcManagerTest, SpawnImmediatelyNeedsAnInitializedPool) {
  auto notPooled = SendNpc(Deer, {1, 1});
  EXPECT_TRUE(npcs->IsPending(notPooled->ServerInstanceId));

  auto immediate = NpcSpawn(Deer, {1, 1});
  immediate->SpawnImmediately = true;
  npcPool->PoolInitialized = false;
  Send(immediate);
  EXPECT_TRUE(npcs->IsPending(immediate->ServerInstanceId));

  npcPool->PoolInitialized = true;
  auto later = NpcSpawn(Deer, {1, 1});
  later->SpawnImmediately = true;
  Send(later);
  // The Deer's body has to be loaded first, so the entity appears some frames later and the test
  // pumps until it does.
  ASSERT_TRUE(world.PumpUntil([&] { return npcs->GetNpc(later->ServerInstanceId) != nullptr; }));
}

TEST_F(NpcManagerTest, ASpawnedNpcStandsInItsBodyWithItsControllersAndRotation) {
  world.AddGround(3.0f);
  auto m = SendNpc(Wolf, {4, 6});
  NpcEntity* npc = npcs->GetNpc(m->ServerInstanceId);
  ASSERT_NE(npc, nullptr);
  engine::SceneObject* body = npc->Body();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->activeSelf());
  EXPECT_EQ(npc->NpcData->ServerData().ServerId, Wolf);
  EXPECT_EQ(npc->CharacterActionsController, body->GetComponent<BodyActions>());
  EXPECT_EQ(npc->NpcController, body->GetComponent<NpcController>());
  // The link must work both ways: the entity holds the body's own controller, and that controller
  // leads back to the entity.
  EXPECT_EQ(npc->NpcController->Entity(), npc);
  // The height comes from the ground added at 3.0 before the spawn; the spawn call names only a
  // tile and a map.
  EXPECT_NEAR(body->transform().position().y, 3.0f, 1e-4);
  EXPECT_NEAR(body->transform().rotation().eulerAngles().y, 90.0f, 1e-3);
  auto* health = npc->GetController<HealthController>();
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(health->Health, 40);
  EXPECT_EQ(health->MaxHealth, 50);
  EXPECT_TRUE(npc->Initialized());
  EXPECT_EQ(body->GetComponent<BodyActions>()->tile, TilePosition(4, 6));
  EXPECT_EQ(body->GetComponent<FakeDissolve>()->calls, (std::vector<std::string>{"reset"}));
}

TEST_F(NpcManagerTest, RandomWalkersFaceAWholeDegreeBelow259) {
  // This first Deer gets the template loaded. After it, spawns finish inside Send, so the loop can
  // look up its NPCs without pumping.
  auto wanderer = NpcSpawn(Deer, {1, 1});
  wanderer->SpawnImmediately = true;
  Send(wanderer);
  ASSERT_TRUE(world.PumpUntil([&] { return npcs->GetNpc(wanderer->ServerInstanceId) != nullptr; }));
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    auto m = NpcSpawn(Deer, {1, 1});
    m->SpawnImmediately = true;
    Send(m);
    NpcEntity* npc = npcs->GetNpc(m->ServerInstanceId);  // the template is loaded now
    ASSERT_NE(npc, nullptr);
    const float yaw = npc->Body()->transform().rotation().eulerAngles().y;
    const float whole = std::round(yaw);
    // The angle is read back from a stored rotation, so a whole degree returns with a small float
    // error; hence the tolerance.
    ASSERT_NEAR(yaw, whole, 2e-3f);
    ASSERT_GE(whole, 0.0f);
    ASSERT_LE(whole, 258.0f);
    seen.insert(static_cast<int>(whole) % 360);
  }
  // 300 even draws from the 259 values 0 to 258 give about 178 different ones on average, so 100
  // leaves a wide margin against failing by chance.
  EXPECT_GT(seen.size(), 100u);  // drawn, not fixed
}

// Four NPCs wait at once and get different kinds of update, so a handler that changed the wrong
// entity would show up in another one's checks.
TEST_F(NpcManagerTest, PendingNpcsTakeTheirUpdatesAndSpawnInTheirLatestState) {
  EnablePending(true);
  const Guid target = Guid::NewGuid();
  auto mover = SendNpc(Wolf, {1, 1});
  auto fighter = SendNpc(Wolf, {2, 2});
  auto jumper = SendNpc(Wolf, {3, 3});
  auto risen = SendNpc(Wolf, {4, 4});
  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->ServerInstanceId = mover->ServerInstanceId;
  move->Path = {{1, 1}, {1, 4}};
  move->Speed = 3;
  world.Server().Send(move);
  auto attack = std::make_shared<ServerStartAttackEntityPacket>();
  attack->ServerInstanceId = fighter->ServerInstanceId;
  attack->TargetGuid = target;
  world.Server().Send(attack);
  auto teleport = std::make_shared<ServerTeleportEntityPacket>();
  teleport->ServerInstanceId = jumper->ServerInstanceId;
  teleport->Position = {30, 31};
  teleport->MapId = Map;
  teleport->ConfigId = 2;
  world.Server().Send(teleport);
  auto respawn = std::make_shared<ServerRespawnEntityPacket>();
  respawn->ServerInstanceId = risen->ServerInstanceId;
  respawn->SpawnPosition = {8, 9};
  respawn->MapId = Map;
  world.Server().Send(respawn);
  // Read before the cancel, while the waiting NPC is in combat. The cancel then sets the state to
  // Idle but leaves the target in place, as the check after spawning expects.
  EXPECT_EQ(npcs->Pending().at(fighter->ServerInstanceId)->CharacterAction,
            (CharacterAction{CharacterState::Combat, target}));
  auto cancel = std::make_shared<ServerCancelAttackEntityPacket>();
  cancel->ServerInstanceId = fighter->ServerInstanceId;
  world.Server().Send(cancel);

  EnablePending(false);
  NpcEntity* moved = npcs->GetNpc(mover->ServerInstanceId);
  ASSERT_NE(moved, nullptr);
  // The path was received only moments ago, so the catch-up on spawning covers no whole tile and
  // the wolf still stands at the path's start.
  EXPECT_EQ(moved->CharacterActionsController->Position(), TilePosition(1, 1));
  // Has to come before move->Path is reassigned below, because the expected value is read from the
  // message itself.
  EXPECT_EQ(moved->Body()->GetComponent<BodyActions>()->path, move->Path);
  EXPECT_EQ(npcs->GetNpc(fighter->ServerInstanceId)->CharacterAction,
            (CharacterAction{CharacterState::Idle, target}));
  EXPECT_EQ(npcs->GetNpc(jumper->ServerInstanceId)->Position(), TilePosition(30, 31));
  EXPECT_EQ(npcs->GetNpc(jumper->ServerInstanceId)->MapConfigId(), 2);
  EXPECT_EQ(npcs->GetNpc(risen->ServerInstanceId)->Position(), TilePosition(8, 9));
  EXPECT_FALSE(npcs->HasPending());

  // While spawning, the pending handlers are off: a move for a spawned NPC goes to its own observer only.
  move->Path = {{9, 9}, {9, 12}};
  world.Server().Send(move);
  EXPECT_EQ(moved->MoveOnPath(), (std::vector<TilePosition>{{1, 1}, {1, 4}}));
}

// Elapsed seconds are limited to 0 to 120 before they become tiles. At speed 1, a path received
// 600 seconds ago gives tile 120, and one dated 30 seconds in the future gives tile 0 rather than
// a step backwards.
TEST_F(NpcManagerTest, CatchUpWalksThePathByTheElapsedTimeClampedToTwoMinutes) {
  struct Case {
    double secondsAgo;
    TilePosition expected;
  };
  // One tile a second along a straight path of 300 tiles.
  const Case cases[] = {{0, {0, 0}}, {5, {0, 5}}, {120, {0, 120}}, {600, {0, 120}}, {-30, {0, 0}}};
  for (const Case& c : cases) {
    EnablePending(true);
    auto m = SendNpc(Wolf, {0, 0});
    m->MovePath = {{0, 0}, {0, 300}};
    m->MoveSpeed = 1;
    NpcEntity* pending = npcs->Pending().at(m->ServerInstanceId).get();
    pending->SetMoveOnPath(m->MovePath);
    pending->MoveSpeed = 1;
    // The running time of the test adds a little to secondsAgo. That fraction must not count as
    // another tile, or 5 seconds would give tile 6.
    pending->MoveOnPathReceivedAt = DateTime::UtcNow() - TimeSpan::FromSeconds(c.secondsAgo);
    EnablePending(false);
    NpcEntity* npc = npcs->GetNpc(m->ServerInstanceId);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->Body()->GetComponent<BodyActions>()->tile, c.expected) << c.secondsAgo;
    if (c.expected != TilePosition(0, 0)) {
      // What is left of the path starts at the tile reached and keeps its end, so the walk goes on
      // from there instead of beginning again.
      EXPECT_EQ(npc->MoveOnPath().front(), c.expected);
      EXPECT_EQ(npc->MoveOnPath().back(), TilePosition(0, 300));
    }
  }
}

// An NPC for another map that arrives with pending off is kept waiting, but one already waiting
// when pending goes off is discarded.
TEST_F(NpcManagerTest, PendingNpcsOnAnotherMapAreDroppedAndTornDown) {
  PlaceLocalPlayer(Map, {0, 0});
  EnablePending(true);
  auto here = SendNpc(Wolf, {1, 1});
  auto elsewhere = SendNpc(Wolf, {1, 1}, OtherMap);
  NpcEntity* dropped = npcs->Pending().at(elsewhere->ServerInstanceId).get();
  std::weak_ptr<EntityEventObserver> observer = dropped->EventInstanceObserver();
  // Counted while both entities still wait. Dropping one must unregister its observer and keep the
  // spawned one's, so the count falls by exactly 1.
  const std::size_t observers = EntityEventSystem::Instance()->ObserverCount();
  EnablePending(false);
  EXPECT_NE(npcs->GetNpc(here->ServerInstanceId), nullptr);
  EXPECT_EQ(npcs->GetNpc(elsewhere->ServerInstanceId), nullptr);
  EXPECT_FALSE(npcs->HasPending());
  EXPECT_EQ(EntityEventSystem::Instance()->ObserverCount(), observers - 1);
}

TEST_F(NpcManagerTest, DestroysDissolveShownBodiesAndRemoveWhatIsPendingOrLoading) {
  auto shown = SendNpc(Wolf, {1, 1});
  auto hidden = SendNpc(Wolf, {2, 2});
  engine::SceneObject* shownBody = npcs->GetNpc(shown->ServerInstanceId)->Body();
  engine::SceneObject* hiddenBody = npcs->GetNpc(hidden->ServerInstanceId)->Body();
  // The fade depends on this flag: the shown body fades out when destroyed, while the other is
  // still dissolved and goes straight back to the pool.
  shownBody->GetComponent<FakeDissolve>()->dissolved = false;  // materialised
  const std::size_t handedOut = npcPool->HandedOutCount(kWolf);

  Destroy(shown->ServerInstanceId);
  Destroy(hidden->ServerInstanceId);
  EXPECT_EQ(npcs->GetNpc(shown->ServerInstanceId), nullptr);
  EXPECT_EQ(shownBody->GetComponent<FakeDissolve>()->calls.back(), "out");
  EXPECT_EQ(hiddenBody->GetComponent<FakeDissolve>()->calls.back(), "reset");  // already dissolved: no fade
  EXPECT_EQ(npcPool->HandedOutCount(kWolf), handedOut - 1);  // the dissolving body comes back later
  // The fading body is unbound at once, so it no longer leads to an entity the manager has given
  // up.
  EXPECT_EQ(shownBody->GetComponent<NetworkEntityComponent>()->NetworkEntity(), nullptr);

  EnablePending(true);
  auto pending = SendNpc(Wolf, {3, 3});
  // A destroy must also take a waiting NPC off the list, or switching pending off would bring back
  // something the server has removed.
  Destroy(pending->ServerInstanceId);
  EXPECT_FALSE(npcs->IsPending(pending->ServerInstanceId));
  EnablePending(false);
  EXPECT_EQ(npcs->GetNpc(pending->ServerInstanceId), nullptr);

  // A body that has to be loaded first: the destroy arrives meanwhile.
  auto loading = NpcSpawn(Deer, {4, 4});
  loading->SpawnImmediately = true;
  Send(loading);
  // Still null right after Send, which shows that the load is under way when the destroy arrives.
  EXPECT_EQ(npcs->GetNpc(loading->ServerInstanceId), nullptr);
  Destroy(loading->ServerInstanceId);
  world.Pump(10);
  EXPECT_EQ(npcs->GetNpc(loading->ServerInstanceId), nullptr);
  // The load isn't cancelled: the body is made once, its NPC is gone by then, and it ends up idle
  // in the pool rather than handed out.
  EXPECT_EQ(made[kDeer], 1);
  EXPECT_EQ(npcPool->HandedOutCount(kDeer), 0u);
  EXPECT_EQ(npcPool->IdleCount(kDeer), 1u);
}

TEST_F(NpcManagerTest, BadInputIsLoggedAndSkipped) {
  auto unknown = NpcSpawn(9999, {1, 1});
  // This takes the unknown id past the waiting list, so the failure shows as a missing body: one
  // logged error and no entry left pending.
  unknown->SpawnImmediately = true;
  Send(unknown);
  world.Pump(3);
  EXPECT_EQ(npcs->GetNpc(unknown->ServerInstanceId), nullptr);
  EXPECT_FALSE(npcs->IsPending(unknown->ServerInstanceId));
  EXPECT_EQ(CountErrors("No body for NPC " + unknown->ServerInstanceId.ToString()), 1);

  auto first = SendNpc(Wolf, {1, 1});
  NpcEntity* npc = npcs->GetNpc(first->ServerInstanceId);
  auto again = NpcSpawn(Wolf, {7, 7});
  // A second spawn under an id already in use is ignored: the first entity stays, on tile {1, 1}
  // and not {7, 7}.
  again->ServerInstanceId = first->ServerInstanceId;
  Send(again);
  EXPECT_EQ(npcs->GetNpc(first->ServerInstanceId), npc);
  EXPECT_EQ(npc->Position(), TilePosition(1, 1));

  // A map without configuration takes no offset; a tile far off every grid is placed without a crash.
  ClearLocalPlayer();
  // With no local body the range check can't hold this NPC back, so the extreme tile really
  // reaches the placing code.
  auto off = SendNpc(Wolf, {-1'000'000, 1'000'000}, 77);
  ASSERT_NE(npcs->GetNpc(off->ServerInstanceId), nullptr);
  EXPECT_EQ(npcs->GetNpc(off->ServerInstanceId)->Position(), TilePosition(-1'000'000, 1'000'000));
  EXPECT_FALSE(npcs->AreEntitiesInSafePositions());  // no grid holds it
}

TEST_F(NpcManagerTest, ResetReturnsEveryBodyAndListensAfresh) {
  auto a = SendNpc(Wolf, {1, 1});
  auto b = SendNpc(Wolf, {2, 2});
  EnablePending(true);
  auto pending = SendNpc(Wolf, {3, 3});
  // Two bodies are out and one NPC is waiting at this point, so Reset has both kinds of state to
  // clear.
  npcs->Reset();
  EXPECT_TRUE(npcs->Spawned().empty());
  EXPECT_FALSE(npcs->HasPending());
  EXPECT_EQ(npcPool->HandedOutCount(kWolf), 0u);
  // Waiting again until the next map load.
  auto next = SendNpc(Wolf, {1, 1});
  EXPECT_TRUE(npcs->IsPending(next->ServerInstanceId));
  EnablePending(false);
  EXPECT_NE(npcs->GetNpc(next->ServerInstanceId), nullptr);
  (void)a, (void)b, (void)pending;
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

using SpawnManagersTest = SpawnWorld;

// Uses the plain SpawnWorld, because the constructor of NpcManagerTest would already have switched
// pending off and the first spawn needs the state before that.
TEST_F(SpawnManagersTest, TheThreeManagersAnswerTheMapLoadInItsOrder) {
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::Npcs), static_cast<ISpawnManager*>(npcs));
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::StaticEntities), static_cast<ISpawnManager*>(statics));
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::Chests), static_cast<ISpawnManager*>(chests));
  auto npc = world.Server().Send(NpcSpawn(Wolf, {1, 1}));
  EXPECT_TRUE(npcs->IsPending(npc->ServerInstanceId));  // waiting from the start
  // Comes before pending goes off, so that a pooled body is there for the waiting wolf.
  LoadPools();
  ASSERT_TRUE(world.Run(ISpawnManager::EnablePendingAll(false)));
  EXPECT_NE(npcs->GetNpc(npc->ServerInstanceId), nullptr);
  // Destroying the manager's object must also clear its registration, otherwise Of would go on
  // returning a pointer to a destroyed manager.
  world.Engine().Destroy(&npcs->object());
  world.Pump();
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::Npcs), nullptr);
}

}  // namespace
}  // namespace varnhold
