/*
 * Drives a PlayerManager with scripted server packets and checks what becomes of players other
 * than the local one: spawned at once, held back, dropped, destroyed, shown for information or
 * torn down by a reset. The derived manager builds a minimal body and records the bodies handed
 * back and the entities shown. The fixture spawns the local player and opens the gate with
 * EnablePending(false), so a test starts with remote spawns going straight through; Hold and
 * Release close and reopen that gate. The manager's tables are keyed by server instance id, while
 * the recorded spawn and destroy events carry the player guid.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/bodies/spawn_rules.h"
#include "entities/players/player_manager.h"
#include "entities/spawn_world.h"
#include "shared/packets/client/character_packets.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Stands in for the composition: the catch-up, a body with its character actions and dissolve, then
// activation.
class RemoteTestPlayerManager : public PlayerManager {
 public:
  std::vector<engine::SceneObject*> released;
  std::vector<std::shared_ptr<PlayerEntity>> shown;
  int inspections = 0;
  // Works once: the next composition clears it before it throws, so a later spawn in the same test
  // succeeds.
  bool failNext = false;

 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    // A player without its spawn message is turned down before anything is created in the scene.
    if (!player || !player->SpawnPlayerData) return false;
    // Comes before the body is made, so body and controllers start from the state the player
    // reached while it was held back.
    SpawnRules::CatchUp(*player);
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    auto& actions = body.AddComponent<BodyActions>();
    body.AddComponent<FakeDissolve>();
    player->CharacterActionsController = &actions;
    // Attached before the throw below, so a failed composition leaves the entity with a body that
    // the manager has to hand back.
    player->SetBody(&body);
    if (failNext) {
      failNext = false;
      throw std::runtime_error("composition failed");
    }
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  // Records the pointer only; the body is neither pooled nor destroyed here.
  void ReleasePlayerBody(engine::SceneObject& body) override { released.push_back(&body); }
  void ShowPlayerInfo(std::shared_ptr<PlayerEntity> player) override {
    // Must come before the call below, because the move empties the pointer.
    shown.push_back(player);
    PlayerManager::ShowPlayerInfo(std::move(player));
  }
  std::shared_ptr<PlayerEntity> ComposeInspectedPlayer(
      const ServerPlayerInformationPacket& message) override {
    // An answer without character data still yields an entity, with faction 0.
    ++inspections;
    return std::make_shared<PlayerEntity>(message.PlayerGuid,
                                          message.CharacterData ? message.CharacterData->FactionId : 0);
  }
};

class RemotePlayersTest : public SpawnWorld {
 protected:
  RemotePlayersTest() {
    world.Common().AddComponent<PopupManager>();
    manager = &world.Engine().CreateObject("Players").AddComponent<RemoteTestPlayerManager>();
    players->local = nullptr;
    world.Pump();
    // Subscribed before the local player is spawned, yet the tests expect remote guids alone in
    // this list: the local spawn must not raise the event.
    manager->OnRemotePlayerSpawned +=
        [this](const RemotePlayerSpawnedEventData& d) { spawned.push_back(d.PlayerGuid); };
    manager->OnRemotePlayerDestroyed +=
        [this](const RemotePlayerDestroyedEventData& d) { destroyed.push_back(d.PlayerGuid); };
    // The local player on map 1, spawned by the first map load.
    localMessage =
        world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), {0, 0}, Map));
    // EXPECT and not ASSERT, since a fatal assertion returns a value-less return statement from
    // its function and does not compile in a constructor.
    EXPECT_TRUE(world.Run(manager->EnablePending(false)));
  }

  // Each call makes a new server id, so no two remotes collide. Keep the returned message: its
  // ServerInstanceId finds the player in the manager's tables and its PlayerGuid matches the
  // events. Whether the player spawns or waits depends on the gate and on its map.
  std::shared_ptr<ServerSpawnPlayerPacket> SendRemote(TilePosition at, std::int32_t mapId = Map) {
    return world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(Guid::NewGuid(), at, mapId));
  }
  // A failure here ends the helper only; the calling test carries on.
  void Hold() { ASSERT_TRUE(world.Run(manager->EnablePending(true))); }
  void Release() { ASSERT_TRUE(world.Run(manager->EnablePending(false))); }

  RemoteTestPlayerManager* manager = nullptr;
  std::shared_ptr<ServerSpawnPlayerPacket> localMessage;
  std::vector<Guid> spawned, destroyed;
};

TEST_F(RemotePlayersTest, ARemotePlayerOnTheLocalMapSpawnsWithTheRemoteTagAndIsFound) {
  auto m = SendRemote({3, 3});
  ASSERT_EQ(manager->RemotePlayers().count(m->ServerInstanceId), 1u);
  PlayerEntity* player = manager->RemotePlayers().at(m->ServerInstanceId).get();
  EXPECT_EQ(player->Body()->tag, "RemotePlayer");
  EXPECT_EQ(spawned, (std::vector<Guid>{m->PlayerGuid}));
  EXPECT_EQ(manager->GetPlayerData(m->ServerInstanceId), player);
  EXPECT_EQ(manager->TryGetRemotePlayerByPlayerGuid(m->PlayerGuid), player);
  // The lookup by player guid covers remote players only, so it finds nothing for the local player
  // although that one is spawned.
  EXPECT_EQ(manager->TryGetRemotePlayerByPlayerGuid(localMessage->PlayerGuid), nullptr);
  EXPECT_EQ(IEntityDirectory::Instance(), static_cast<IEntityDirectory*>(manager));
  world.Server().Send(m);  // a second spawn message changes nothing
  // The same pointer shows that the entity was kept and not replaced by an equal one; the single
  // event shows that listeners were not told twice.
  EXPECT_EQ(manager->RemotePlayers().at(m->ServerInstanceId).get(), player);
  EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(RemotePlayersTest, HeldBackPlayersTakeTheirLatestStateAndCatchUpAtMostTwoMinutes) {
  // Each of the four players gets a different kind of change while it waits: a path, an attack,
  // work begun and then cancelled, and a mount. The changes must reach the waiting entities, which
  // have no bodies yet.
  Hold();
  const Guid target = Guid::NewGuid();
  auto walker = SendRemote({0, 0});
  auto fighter = SendRemote({1, 1});
  auto worker = SendRemote({2, 2});
  auto rider = SendRemote({3, 3});
  EXPECT_TRUE(manager->RemotePlayers().empty());
  // A player held back can already be looked up by id, though it is not among the remote players.
  EXPECT_EQ(manager->GetPlayerData(walker->ServerInstanceId),
            manager->PendingPlayers().at(walker->ServerInstanceId).get());

  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->ServerInstanceId = walker->ServerInstanceId;
  // Longer than the catch-up limit can cover at speed 1, so the walker must stop on the way.
  move->Path = {{0, 0}, {0, 500}};
  move->Speed = 1;
  world.Server().Send(move);
  auto attack = std::make_shared<ServerStartAttackEntityPacket>();
  attack->ServerInstanceId = fighter->ServerInstanceId;
  attack->TargetGuid = target;
  world.Server().Send(attack);
  auto work = std::make_shared<ServerStartWorkEntityPacket>();
  work->ServerInstanceId = worker->ServerInstanceId;
  work->TargetGuid = target;
  world.Server().Send(work);
  auto cancel = std::make_shared<ServerCancelWorkEntityPacket>();
  cancel->ServerInstanceId = worker->ServerInstanceId;
  world.Server().Send(cancel);
  auto mount = std::make_shared<ServerUpdateMountPacket>();
  mount->ServerInstanceId = rider->ServerInstanceId;
  mount->MountId = 130;
  world.Server().Send(mount);

  world.UtcClock().Advance(TimeSpan::FromSeconds(600));  // ten minutes of loading
  Release();
  PlayerEntity* walked = manager->RemotePlayers().at(walker->ServerInstanceId).get();
  // Of the 600 seconds only 120 count: from (0, 0) at speed 1 that gives (0, 120). Without the
  // limit the walker would stand at the path's end, (0, 500).
  EXPECT_EQ(walked->Body()->GetComponent<BodyActions>()->tile, TilePosition(0, 120));
  EXPECT_EQ(manager->RemotePlayers().at(fighter->ServerInstanceId)->CharacterAction,
            (CharacterAction{CharacterState::Combat, target}));
  // Cancelling sets the state back to Idle but leaves the target that the start of work had set.
  EXPECT_EQ(manager->RemotePlayers().at(worker->ServerInstanceId)->CharacterAction,
            (CharacterAction{CharacterState::Idle, target}));
  EXPECT_EQ(manager->RemotePlayers().at(rider->ServerInstanceId)->SpawnPlayerData->RidingMountId, 130);
  EXPECT_TRUE(manager->PendingPlayers().empty());
}

TEST_F(RemotePlayersTest, HeldBackPlayersOnAnotherMapAreDroppedAndNeverAnswered) {
  auto elsewhere = SendRemote({1, 1}, OtherMap);  // spawning, but not on the local body's map
  // The gate is open here, so it is the map alone that keeps this player waiting.
  EXPECT_EQ(manager->PendingPlayers().count(elsewhere->ServerInstanceId), 1u);
  // Counted while the waiting entity still observes; one fewer at the end shows that dropping the
  // player also ended its subscription.
  const std::size_t observers = EntityEventSystem::Instance()->ObserverCount();
  Hold();
  Release();
  EXPECT_EQ(manager->GetPlayerData(elsewhere->ServerInstanceId), nullptr);
  EXPECT_TRUE(manager->PendingPlayers().empty());
  EXPECT_EQ(EntityEventSystem::Instance()->ObserverCount(), observers - 1);
}

TEST_F(RemotePlayersTest, DestroysRefuseTheLocalPlayerDissolveRemotesAndDropHeldBackOnes) {
  Destroy(world.LocalPlayerId());
  EXPECT_EQ(CountErrors("Attempting to destroy client player"), 1);
  EXPECT_NE(manager->LocalPlayerEntity(), nullptr);
  EXPECT_FALSE(manager->LocalPlayerEntity()->IsDestroyed());

  auto shown = SendRemote({1, 1});
  auto hidden = SendRemote({2, 2});
  engine::SceneObject* shownBody = manager->RemotePlayers().at(shown->ServerInstanceId)->Body();
  engine::SceneObject* hiddenBody = manager->RemotePlayers().at(hidden->ServerInstanceId)->Body();
  // Marks the dissolve as already done, so this body has no fade to wait for and must be handed
  // back at once.
  hiddenBody->GetComponent<FakeDissolve>()->dissolved = true;
  Destroy(shown->ServerInstanceId);
  Destroy(hidden->ServerInstanceId);
  // Both destroys are announced immediately and in order, whether or not a fade still runs.
  EXPECT_EQ(destroyed, (std::vector<Guid>{shown->PlayerGuid, hidden->PlayerGuid}));
  EXPECT_EQ(shownBody->GetComponent<FakeDissolve>()->calls, (std::vector<std::string>{"out"}));
  EXPECT_EQ(manager->released, (std::vector<engine::SceneObject*>{hiddenBody}));  // the other after its fade
  EXPECT_EQ(manager->GetPlayerData(shown->ServerInstanceId), nullptr);

  Hold();
  auto held = SendRemote({3, 3});
  Destroy(held->ServerInstanceId);
  EXPECT_EQ(manager->GetPlayerData(held->ServerInstanceId), nullptr);
  EXPECT_TRUE(manager->PendingPlayers().empty());
  // Still the two from above: dropping a held-back player raises no destroyed event.
  EXPECT_EQ(destroyed.size(), 2u);
}

TEST_F(RemotePlayersTest, AFailedCompositionLeavesNoPlayerAndReturnsItsBody) {
  // The exception must end in one logged error and not escape through the server's send, and the
  // body already attached must come back.
  manager->failNext = true;
  auto m = SendRemote({1, 1});
  EXPECT_EQ(manager->GetPlayerData(m->ServerInstanceId), nullptr);
  EXPECT_TRUE(manager->RemotePlayers().empty());
  EXPECT_EQ(manager->released.size(), 1u);
  EXPECT_EQ(CountErrors("composition failed"), 1);
}

TEST_F(RemotePlayersTest, PlayerInformationInViewShowsTheLiveEntityOutOfViewAsksTheServer) {
  auto m = SendRemote({1, 1});
  // Later checks compare with this count, so packets sent during the set-up don't matter.
  const std::size_t sent = world.Sent().size();
  manager->GetPlayerInformation(m->PlayerGuid);
  EXPECT_EQ(world.Sent().size(), sent);
  ASSERT_EQ(manager->shown.size(), 1u);
  EXPECT_EQ(manager->shown[0], manager->RemotePlayers().at(m->ServerInstanceId));
  manager->GetPlayerInformation(localMessage->PlayerGuid);
  ASSERT_EQ(manager->shown.size(), 2u);
  EXPECT_EQ(manager->shown[1].get(), manager->LocalPlayerEntity());
  // An empty guid is ignored: nothing is shown and nothing is asked.
  manager->GetPlayerInformation(Guid::Empty);
  EXPECT_EQ(world.Sent().size(), sent);
  EXPECT_EQ(manager->shown.size(), 2u);

  const Guid stranger = Guid::NewGuid();
  manager->GetPlayerInformation(stranger);
  ASSERT_EQ(world.Sent().size(), sent + 1);
  auto request = std::dynamic_pointer_cast<ClientPlayerInformationPacket>(world.Sent().back());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->PlayerGuid, stranger);
  EXPECT_EQ(manager->inspections, 0);
  EXPECT_EQ(manager->shown.size(), 2u);  // only on the answer
  // Two answers follow a single request. Each one composes an entity of its own, so the shown list
  // grows from 2 to 4.
  for (int i = 0; i < 2; ++i) {
    auto answer = std::make_shared<ServerPlayerInformationPacket>();
    answer->PlayerGuid = stranger;
    world.Server().Send(answer);
  }
  EXPECT_EQ(manager->inspections, 2);
  ASSERT_EQ(manager->shown.size(), 4u);
  EXPECT_NE(manager->shown[2], manager->shown[3]);  // two inspections, two entities
  EXPECT_EQ(manager->shown[3]->PlayerGuid, stranger);
  // An inspected entity carries the player guid but no server id, unlike the players spawned in
  // the world.
  EXPECT_EQ(manager->shown[3]->ServerGuid(), Guid::Empty);
}

TEST_F(RemotePlayersTest, ResetTearsEveryPlayerDownAndHoldsBackAgain) {
  auto a = SendRemote({1, 1});
  Hold();
  auto held = SendRemote({2, 2});
  manager->Reset();
  EXPECT_TRUE(manager->AllPlayers().empty());
  EXPECT_TRUE(manager->RemotePlayers().empty());
  EXPECT_TRUE(manager->PendingPlayers().empty());
  // Three players give only two bodies, because the held-back one never had any.
  EXPECT_EQ(manager->released.size(), 2u);  // the local body and the remote one
  auto next = SendRemote({1, 1});
  // Spawns wait again after the reset until EnablePending(false) is run.
  EXPECT_EQ(manager->PendingPlayers().count(next->ServerInstanceId), 1u);
  (void)a, (void)held;
}

}  // namespace
}  // namespace varnhold
