/*
 * Checks how the local player interacts with NPCs and how NPCs follow messages from the server. An
 * interaction with an NPC in range and in sight acts in the same call; otherwise the player walks
 * there first, and the action or the refusal of an invader comes on arrival. The fixture's fakes
 * record what they are asked to show, Step() moves time on, and AnswerLastMove() plays the
 * server's reply to a path the player sent. Messages for an NPC go straight to its entity's packet
 * observer.
 */
#include "entities/npcs/npc_controller.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/definitions/definition_hooks.h"
#include "entities/characters/chase_world.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/npcs/npc_services.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {
namespace {

// Keeps the server ids in call order, so a test sees both which NPC was refused and how often.
class FakeInvaderPopup : public Registered<INpcInvaderPopup> {
 public:
  void ShowInvaderPopup(const Npc& npc) override { shown.push_back(npc.ServerData().ServerId); }
  std::vector<std::int32_t> shown;
};

class FakeEnemyInfo : public Registered<IEnemyInfoPopup> {
 public:
  void ShowEnemyInfo(const EnemyNpc& enemy) override { shown.push_back(enemy.ServerData().ServerId); }
  std::vector<std::int32_t> shown;
};

// Keeps the definitions it is given and ignores the callback, which is never called.
class FakeQuestMarker : public IEntityQuestMarker {
 public:
  void InitializeMarkers(std::shared_ptr<MapEntityDefinition> entity, std::function<void()>) override {
    marked.push_back(entity);
  }
  std::vector<std::shared_ptr<MapEntityDefinition>> marked;
};

class NpcControllers : public ChaseWorld {
 public:
  NpcControllers() {
    auto& popups = e.CreateObject("Popups");
    invader = &popups.AddComponent<FakeInvaderPopup>();
    enemyInfo = &popups.AddComponent<FakeEnemyInfo>();
    SetPvpState(PlayerPvpZoneType::None);
  }
  // The hook sits in a shared instance that outlives the fixture, so it is cleared to keep one
  // test's PvP state out of the next.
  ~NpcControllers() override { DefinitionHooks::Instance().LocalPlayerPvpZoneType = nullptr; }

  // Makes the new player the local one. A later call in the same test moves the role to the newest
  // player.
  Made& SpawnLocal(int x, int z) {
    Made& m = Spawn<PlayerEntity>(x, z);
    players->local = m.entity.get();
    return m;
  }
  // C is the controller placed on the body. The definition is set only after Spawn() returns, so a
  // binding made during the spawn does not see it.
  template <class C>
  Made& SpawnNpc(int x, int z, std::shared_ptr<varnhold::Npc> definition) {
    Made& m = Spawn<NpcEntity>(
        x, z, [this](engine::SceneObject& b) { e.CreateObject("Quest", &b).AddComponent<FakeQuestMarker>(); },
        [](engine::SceneObject& b) { b.AddComponent<C>(); });
    static_cast<NpcEntity&>(*m.entity).NpcData = std::move(definition);
    return m;
  }
  static std::shared_ptr<MerchantNpc> Merchant(std::int32_t id, bool invadersWelcome) {
    auto npc = std::make_shared<MerchantNpc>();
    npc->ServerData().ServerId = id;
    npc->InteractableNpcData.InteractableByInvaders = invadersWelcome;
    return npc;
  }
  static std::shared_ptr<EnemyNpc> Enemy(std::int32_t id) {
    auto npc = std::make_shared<EnemyNpc>();
    npc->ServerData().ServerId = id;
    return npc;
  }
  // The state is captured by value, because the hook is called long after this function has
  // returned.
  static void SetPvpState(PlayerPvpZoneType state) {
    DefinitionHooks::Instance().LocalPlayerPvpZoneType = [state] {
      return std::optional<PlayerPvpZoneType>(state);
    };
  }
  void BeInvader() { SetPvpState(PlayerPvpZoneType::Invader); }
  void Receive(Made& m, std::shared_ptr<ServerPacket> packet) {
    m.entity->PacketInstanceObserver()->Invoke(packet);
  }

  FakeInvaderPopup* invader = nullptr;
  FakeEnemyInfo* enemyInfo = nullptr;
  std::vector<Guid> acted;
  // The returned function holds this fixture and appends each id it is called with, so the size of
  // the list is the number of actions.
  InteractionTask::OnInteractable Act() {
    return [this](const Guid& id) { acted.push_back(id); };
  }
};

TEST_F(NpcControllers, InRangeAndSeenActsInTheSameCallWithoutWalking) {
  Made& local = SpawnLocal(10, 10);
  Made& npc = SpawnNpc<NpcController>(11, 11, Merchant(7, false));
  // The player is already walking when the interaction starts, so the checks below show that
  // acting at once also ends the walk.
  local.actions->SetMovePath({{10, 10}, {10, 30}}, 5);
  NpcController::RunInteractionTask(npc.entity->ServerGuid(), 6, Act());
  ASSERT_EQ(acted.size(), 1u);
  EXPECT_EQ(acted[0], npc.entity->ServerGuid());
  EXPECT_FALSE(local.actions->IsMoving());
  EXPECT_FALSE(local.actions->IsChasing());
}

TEST_F(NpcControllers, InRangeBehindAWallWalksAroundAndActsOnArrival) {
  // The two stand only two tiles apart with the wall between them, so what is missing is the line
  // of sight, not the range.
  Made& local = SpawnLocal(kWallX - 1, 55);
  Made& npc = SpawnNpc<NpcController>(kWallX + 1, 55, Merchant(7, true));
  NpcController::RunInteractionTask(npc.entity->ServerGuid(), 6, Act());
  EXPECT_TRUE(acted.empty());
  EXPECT_TRUE(local.actions->IsChasing());
  // The limit makes a walk that never arrives fail the check below instead of running for ever.
  // Whenever the player stands still and a path has been sent, it is answered so that the walk can
  // go on.
  for (int i = 0; i < 900 && acted.empty(); ++i) {
    if (!local.actions->IsMoving() && !SentPaths().empty()) AnswerLastMove(*local.actions);
    Step();
  }
  ASSERT_EQ(acted.size(), 1u);
  EXPECT_TRUE(local.actions->HasLineOfSight(npc.entity->Position()));
}

TEST_F(NpcControllers, AnNpcThatDespawnsDuringTheWalkStillGetsTheAction) {
  Made& local = SpawnLocal(5, 5);
  Made& npc = SpawnNpc<NpcController>(15, 5, Merchant(7, true));
  const Guid id = npc.entity->ServerGuid();
  NpcController::RunInteractionTask(id, 6, Act());
  Step(2);
  AnswerLastMove(*local.actions);
  Step(20);
  // The NPC can no longer be looked up from here on, so the arrival has only the id to work with.
  directory->npcs.clear();
  for (int i = 0; i < 300 && acted.empty(); ++i) Step();
  ASSERT_EQ(acted.size(), 1u);
  EXPECT_EQ(acted[0], id);
}

TEST_F(NpcControllers, AnInvaderIsRefusedBeforeAndAfterTheWalk) {
  BeInvader();
  Made& local = SpawnLocal(5, 5);
  Made& near = SpawnNpc<NpcController>(6, 5, Merchant(7, false));
  NpcController::RunInteractionTask(near.entity->ServerGuid(), 6, Act());
  EXPECT_EQ(invader->shown, std::vector<std::int32_t>{7});

  Made& far = SpawnNpc<NpcController>(15, 5, Merchant(8, false));
  NpcController::RunInteractionTask(far.entity->ServerGuid(), 6, Act());
  // Still one: the far merchant's refusal waits until the player has walked there.
  EXPECT_EQ(invader->shown.size(), 1u);
  Step(2);
  AnswerLastMove(*local.actions);
  for (int i = 0; i < 300 && invader->shown.size() < 2; ++i) Step();
  EXPECT_EQ(invader->shown, (std::vector<std::int32_t>{7, 8}));
  EXPECT_TRUE(acted.empty());

  // Enemies are not interactable definitions: never refused.
  EXPECT_FALSE(NpcController::TryHandleInvaderInteraction(Enemy(9).get()));
  EXPECT_FALSE(NpcController::TryHandleInvaderInteraction(Merchant(10, true).get()));
}

TEST_F(NpcControllers, BindingFollowsMovesAndTeleportsAndNamesTheQuestMarker) {
  Made& npc = SpawnNpc<NpcController>(5, 5, Merchant(7, true));
  // The definition came after the spawn: bind again as a reused body would be.
  npc.entity->SetBody(npc.body);
  auto* marker = npc.body->GetComponentInChildren<FakeQuestMarker>();
  ASSERT_FALSE(marker->marked.empty());
  EXPECT_EQ(marker->marked.back()->Type, EntityType::Npc);
  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->Path = {{5, 5}, {9, 5}};
  move->Speed = 5;
  Receive(npc, move);
  EXPECT_TRUE(npc.actions->IsMoving());
  auto teleport = std::make_shared<ServerTeleportEntityPacket>();
  teleport->Position = {12, 12};
  // Arrives while the NPC is walking. The position must be the new tile at once, without a step in
  // between.
  Receive(npc, teleport);
  EXPECT_EQ(npc.actions->Position(), TilePosition(12, 12));
}

TEST_F(NpcControllers, AReusedBodyListensOnlyToItsNewNpc) {
  Made& npc = SpawnNpc<NpcEnemyController>(5, 5, Enemy(3));
  // Kept so that a message for the old NPC can still be sent after the body has passed to the next
  // one.
  auto old = npc.entity->PacketInstanceObserver();
  npc.body->SetActive(false);  // back to the pool
  npc.entity->SetBody(nullptr);
  npc.body->SetActive(true);
  auto spawn = std::make_shared<ServerSpawnNpcPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  NpcEntity next(spawn);
  next.SetBody(npc.body);
  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->Path = {{5, 5}, {9, 5}};
  move->Speed = 5;
  // The same move goes to both observers in turn: the old one must leave the body standing, the
  // new one must set it walking.
  old->Invoke(move);
  EXPECT_FALSE(npc.actions->IsMoving());
  next.PacketInstanceObserver()->Invoke(move);
  EXPECT_TRUE(npc.actions->IsMoving());
  // Unlinked before Destroy(), which would otherwise destroy the body along with this entity.
  next.SetBody(nullptr);
  next.Destroy();
}

// attackTileAhead is the distance along Z from the enemy to the attack tile. For a known target,
// glides is whether it still moves right after the start message, and inCombat is its state 120
// steps later.
struct EnemyGlideCase {
  const char* name;
  int attackTileAhead;
  bool cancel, knownTarget;
  bool glides, inCombat;
};

class EnemyGlide : public NpcControllers, public ::testing::WithParamInterface<EnemyGlideCase> {};

TEST_P(EnemyGlide, ServerDrivenAttack) {
  const EnemyGlideCase& t = GetParam();
  Made& player = Spawn<PlayerEntity>(30, 30);
  Made& npc = SpawnNpc<NpcEnemyController>(5, 5, Enemy(3));
  npc.actions->SetMovePath({{5, 5}, {5, 40}}, 5);
  Step(12);
  auto start = std::make_shared<ServerStartAttackEntityPacket>();
  start->TargetGuid = t.knownTarget ? player.entity->ServerGuid() : Guid::NewGuid();
  start->AttackPosition = npc.actions->Position() + TilePosition(0, t.attackTileAhead);
  Receive(npc, start);
  // Two tiles ahead stops the enemy at once, five lets it keep moving. With an unknown target the
  // earlier walk simply goes on, so it moves although the row says it does not glide.
  EXPECT_EQ(npc.actions->IsMoving(), t.glides || !t.knownTarget);
  // The cancel comes while the enemy is still gliding, so the attack must not begin when the glide
  // ends.
  if (t.cancel) Receive(npc, std::make_shared<ServerCancelAttackEntityPacket>());
  if (!t.knownTarget) {
    EXPECT_FALSE(npc.body->GetComponent<NpcEnemyController>()->AttackAllowed());
    return;
  }
  Step(120);
  EXPECT_EQ(npc.actions->State == CharacterState::Combat, t.inCombat);
}

INSTANTIATE_TEST_SUITE_P(Npcs, EnemyGlide,
                         ::testing::Values(EnemyGlideCase{"Near", 2, false, true, false, true},
                                           EnemyGlideCase{"Far", 5, false, true, true, true},
                                           EnemyGlideCase{"FarCancelled", 5, true, true, true, false},
                                           EnemyGlideCase{"UnknownPlayer", 5, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NpcControllers, EnemyAttackAndInfo) {
  Made& local = SpawnLocal(10, 10);
  Made& wolf = SpawnNpc<NpcEnemyController>(12, 11, Enemy(3));  // 2 and 1 tiles: 20 <= (4 + 2)^2
  auto& enemy = *wolf.body->GetComponent<NpcEnemyController>();
  enemy.Attack();
  std::size_t attacks = 0;
  for (const auto& m : client->Sent) {
    auto a = std::dynamic_pointer_cast<ClientAttackEntityPacket>(m);
    // The cast gives null for other messages, and the bool adds 0 or 1. Attacks on other targets
    // are not counted.
    attacks += a && a->TargetGuid == wolf.entity->ServerGuid();
  }
  EXPECT_EQ(attacks, 1u);
  EXPECT_FALSE(local.actions->IsChasing());
  enemy.Info();
  EXPECT_EQ(enemyInfo->shown, std::vector<std::int32_t>{3});

  // A merchant definition under an enemy controller: Info() must log this and leave the popup
  // alone.
  Made& broken = SpawnNpc<NpcEnemyController>(20, 20, Merchant(4, true));
  broken.body->GetComponent<NpcEnemyController>()->Info();
  EXPECT_EQ(enemyInfo->shown.size(), 1u);
  EXPECT_TRUE(e.log().Contains("no enemy"));
}

TEST_F(NpcControllers, AnEnemyOnAFarTileIsChasedNotAttackedAndNothingThrows) {
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    TilePosition local, enemy;
  };
  // Squares of such distances outgrow 64 bits too. From {10, 10} to {min, min} each difference is
  // 2^31 + 10, and the two squares add up to just over 2^63.
  const Case cases[] = {
      {{10, 10}, {1500000000, 10}},
      {{10, 10}, {max, max}},
      {{10, 10}, {min, min}},
      {{max, 10}, {min, 10}},  // a 32-bit difference would wrap round to one tile
  };
  for (const Case& c : cases) {
    // The cases share one client, so attacks sent in an earlier case would otherwise be counted
    // again.
    client->Sent.clear();
    Made& local = SpawnLocal(c.local.X, c.local.Z);
    Made& wolf = SpawnNpc<NpcEnemyController>(c.enemy.X, c.enemy.Z, Enemy(3));
    auto& enemy = *wolf.body->GetComponent<NpcEnemyController>();
    ASSERT_NO_THROW(enemy.Attack()) << c.enemy.ToString();
    // Lets the chase work with these tiles for a few steps, since it could throw there as well as
    // in Attack().
    ASSERT_NO_THROW(Step(3)) << c.enemy.ToString();
    std::size_t attacks = 0;
    for (const auto& m : client->Sent) {
      auto a = std::dynamic_pointer_cast<ClientAttackEntityPacket>(m);
      attacks += a && a->TargetGuid == wolf.entity->ServerGuid();
    }
    EXPECT_EQ(attacks, 0u) << c.enemy.ToString();
    EXPECT_TRUE(local.actions->IsChasing()) << c.enemy.ToString();
  }
}

}  // namespace
}  // namespace varnhold
