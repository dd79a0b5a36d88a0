/*
 * Follows the local player through a player manager: announced by a spawn message, spawned by
 * SpawnLocalPlayer, ready once its controllers have finished, and torn down by Reset or by
 * destroying the manager. The message alone creates the entity but does not spawn it. Listeners
 * who subscribed earlier are called at the spawn, later ones at once if the player is ready. A
 * small subclass supplies the body and a controller whose finish the test decides, so the gap
 * between spawned and ready can be held open.
 */
#include "entities/players/player_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/services/network_entity_component.h"
#include "entities/entity_fixture.h"
#include "support/world/test_world.h"

namespace varnhold {
namespace {

// Stands in for the player composition: a bare body, one controller whose set-up finishes when told.
class ComposingPlayerManager : public PlayerManager {
 public:
  // Has to be set before the spawn: SpawnPlayer copies it into the new controller, and later
  // changes go through lastAsync.
  bool finishAtOnce = true;
  // Points to a controller that the player entity owns, so it is not to be used after that player
  // is torn down.
  AsyncController* lastAsync = nullptr;
  std::vector<engine::SceneObject*> released;
  int spawns = 0;

 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    ++spawns;
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    player->SetBody(&body);
    auto async = std::make_shared<AsyncController>();
    async->finished = finishAtOnce;
    lastAsync = player->AddController<AsyncController>(async);
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  // Records the body and leaves it alive, so a test can still look at it after Reset.
  void ReleasePlayerBody(engine::SceneObject& body) override { released.push_back(&body); }
  std::shared_ptr<PlayerEntity> ComposeInspectedPlayer(const ServerPlayerInformationPacket&) override {
    return nullptr;
  }
};

// Counts the hook's calls.
struct Listener {
  void Spawned(INetworkEntity&) { ++spawned; }
  void Destroyed(INetworkEntity&) { ++destroyed; }
  // Each call builds a new callback, yet Unsubscribe must find the one subscribed before; that
  // works because it is matched by the object and the method it was made from.
  IPlayerManager::LocalPlayerCallback OnSpawned() { return {this, &Listener::Spawned}; }
  IPlayerManager::LocalPlayerCallback OnDestroyed() { return {this, &Listener::Destroyed}; }
  int spawned = 0;
  int destroyed = 0;
};

class PlayerManagerTest : public ::testing::Test {
 protected:
  PlayerManagerTest() {
    players = &world.Common().AddComponent<ComposingPlayerManager>();
    world.Pump();  // Start: the spawn handler subscribes
  }

  std::shared_ptr<ServerSpawnPlayerPacket> SendLocalSpawn(TilePosition at = {4, 5}) {
    auto message = vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), at, 2);
    // The values differ from one another, so a field filled from the wrong place shows up in the
    // checks: map 2, config 3, speed 2.5.
    message->MapConfigId = 3;
    message->MoveSpeed = 2.5f;
    message->MoveOnPath = {{4, 6}, {4, 7}};
    message->CurrentCharacterAction->CharacterState = CharacterState::Work;
    return world.Server().Send(message);
  }

  // Before the world: the manager's teardown still calls them.
  Listener listener, before, after, early, between;
  vhtest::TestWorld world;
  ComposingPlayerManager* players = nullptr;
};

TEST_F(PlayerManagerTest, TheLocalSpawnMessageAnnouncesTheLocalPlayerWithoutSpawningIt) {
  world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(Guid::NewGuid(), {1, 1}, 2));  // someone else
  EXPECT_EQ(players->LocalPlayerEntity(), nullptr);

  // Read before the send, with no pump in between, so the arrival stamp can be compared exactly.
  const DateTime arrived = world.UtcClock().UtcNow();
  auto message = SendLocalSpawn();
  PlayerEntity* local = players->LocalPlayerEntity();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(IPlayerManager::Instance(), players);
  EXPECT_EQ(local->ServerGuid(), world.LocalPlayerId());
  EXPECT_EQ(local->SpawnPlayerData, message);
  EXPECT_EQ(local->Position(), TilePosition(4, 5));
  EXPECT_EQ(local->MapId(), 2);
  EXPECT_EQ(local->MapConfigId(), 3);
  EXPECT_FLOAT_EQ(local->MoveSpeed, 2.5f);
  EXPECT_EQ(local->MoveOnPath(), message->MoveOnPath);
  EXPECT_EQ(local->MoveOnPathReceivedAt, arrived);
  EXPECT_EQ(local->CharacterAction.CharacterState, CharacterState::Work);
  EXPECT_TRUE(local->IsLocalPlayer());
  EXPECT_EQ(players->AllPlayers().count(world.LocalPlayerId()), 0u);  // only the other, held back
  EXPECT_FALSE(players->LocalPlayerIsReady());
  EXPECT_EQ(players->spawns, 0);
}

TEST_F(PlayerManagerTest, SubscribersBeforeAndAfterReadinessAreCalledOncePerSpawn) {
  players->SubscribeLocalPlayerSpawnedAndDestroyed(before.OnSpawned(), before.OnDestroyed());
  SendLocalSpawn();
  EXPECT_EQ(before.spawned, 0);
  players->SpawnLocalPlayer();
  players->SpawnLocalPlayer();  // the map load's second call finds it spawned
  EXPECT_EQ(players->spawns, 1);
  EXPECT_EQ(before.spawned, 1);
  EXPECT_TRUE(players->LocalPlayerIsReady());
  EXPECT_EQ(players->AllPlayers().count(world.LocalPlayerId()), 1u);

  players->SubscribeLocalPlayerSpawnedAndDestroyed(after.OnSpawned());
  // The player is already ready, so the late subscriber is called inside the Subscribe call; the
  // earlier one must not be called a second time.
  EXPECT_EQ(after.spawned, 1);
  EXPECT_EQ(before.spawned, 1);
}

TEST_F(PlayerManagerTest, ASubscriberBetweenTheSpawnAndReadinessIsNotCalledForThatSpawn) {
  players->finishAtOnce = false;
  players->SubscribeLocalPlayerSpawnedAndDestroyed(early.OnSpawned());
  SendLocalSpawn();
  players->SpawnLocalPlayer();
  EXPECT_EQ(early.spawned, 1);  // raised at the spawn, before the equipment has finished
  EXPECT_FALSE(players->LocalPlayerIsReady());
  // Falls in the gap: the spawn event has been raised and readiness has not come, so neither path
  // calls this listener.
  players->SubscribeLocalPlayerSpawnedAndDestroyed(between.OnSpawned());
  players->lastAsync->finished = true;
  // A few frames let the manager notice that the controller has finished.
  world.Pump(3);
  EXPECT_TRUE(players->LocalPlayerIsReady());
  EXPECT_EQ(between.spawned, 0);
  EXPECT_EQ(early.spawned, 1);
}

TEST_F(PlayerManagerTest, UnsubscribingWithADestroyedCallbackCallsItOnce) {
  SendLocalSpawn();
  players->SpawnLocalPlayer();
  players->SubscribeLocalPlayerSpawnedAndDestroyed(listener.OnSpawned(), listener.OnDestroyed());
  EXPECT_EQ(listener.spawned, 1);
  // The player is still there, so unsubscribing gives the listener its destroyed call at once. A
  // listener that leaves early can thus clean up in the same way as one that stays until the
  // teardown.
  players->UnsubscribeLocalPlayerSpawnedAndDestroyed(listener.OnSpawned(), listener.OnDestroyed());
  EXPECT_EQ(listener.destroyed, 1);
  players->Reset();  // no longer listening
  EXPECT_EQ(listener.destroyed, 1);
}

TEST_F(PlayerManagerTest, ResetTearsThePlayerDownAndKeepsTheListenersForTheNextSpawn) {
  players->SubscribeLocalPlayerSpawnedAndDestroyed(listener.OnSpawned(), listener.OnDestroyed());
  SendLocalSpawn();
  players->SpawnLocalPlayer();
  PlayerEntity* first = players->LocalPlayerEntity();
  // Taken now because Reset drops the entity through which the body is reached.
  engine::SceneObject* body = first->Body();
  const std::size_t observers = EntityEventSystem::Instance()->ObserverCount();

  players->Reset();
  EXPECT_EQ(listener.destroyed, 1);
  EXPECT_EQ(players->LocalPlayerEntity(), nullptr);
  EXPECT_TRUE(players->AllPlayers().empty());
  EXPECT_EQ(players->released, (std::vector<engine::SceneObject*>{body}));
  EXPECT_FALSE(body->IsDestroyPending());  // back to the pool, not destroyed
  // One entry less: the player's own observers leave the registry with it.
  EXPECT_EQ(EntityEventSystem::Instance()->ObserverCount(), observers - 1);

  // The handlers are subscribed afresh: a new spawn message is heard, and the next spawn calls the listener.
  SendLocalSpawn({8, 8});
  ASSERT_NE(players->LocalPlayerEntity(), nullptr);
  players->SpawnLocalPlayer();
  EXPECT_EQ(listener.spawned, 2);
  EXPECT_EQ(players->LocalPlayerEntity()->Position(), TilePosition(8, 8));
}

TEST_F(PlayerManagerTest, ASecondLocalSpawnMessageReplacesTheEntityWithoutCuttingItsObservers) {
  SendLocalSpawn();
  PlayerEntity* first = players->LocalPlayerEntity();
  SendLocalSpawn({6, 6});
  PlayerEntity* second = players->LocalPlayerEntity();
  ASSERT_NE(second, first);
  // Destroying the first entity here would unregister the observers under the shared id, and the
  // StatsDirty event below would then not arrive.
  EXPECT_FALSE(first->IsDestroyed());
  // The replaced object shares the id's observers; they stay registered for the current one.
  EXPECT_EQ(second->EventInstanceObserver(), first->EventInstanceObserver());
  int delivered = 0;
  second->EventInstanceObserver()->Subscribe(EventType::StatsDirty,
                                             [&](const std::shared_ptr<IEventData>&) { ++delivered; });
  players->SpawnLocalPlayer();
  EntityEventSystem::SendEvent(EventType::StatsDirty, second);
  EXPECT_EQ(delivered, 1);
}

TEST_F(PlayerManagerTest, DestroyingTheManagerRaisesTheDestroyedEventAndDropsThePlayer) {
  players->SubscribeLocalPlayerSpawnedAndDestroyed(listener.OnSpawned(), listener.OnDestroyed());
  SendLocalSpawn();
  players->SpawnLocalPlayer();
  const std::size_t observers = EntityEventSystem::Instance()->ObserverCount();
  world.Engine().Destroy(players);
  // The destruction is carried out by the pump. After it the players pointer must not be used, so
  // the checks go through the listener, the event system and Instance().
  world.Pump();
  EXPECT_EQ(listener.destroyed, 1);
  EXPECT_EQ(EntityEventSystem::Instance()->ObserverCount(), observers - 1);
  EXPECT_EQ(IPlayerManager::Instance(), nullptr);
}

}  // namespace
}  // namespace varnhold
