/*
 * Checks how a player's body answers server packets and the player's own orders, in a small world
 * of spawned entities. Server traffic enters on two paths: Receive hands a packet to one entity's
 * own observer, while ServerSays raises a message on the global one, addressed to no entity. What
 * goes out is read back from the client's list of sent messages and paths, so a test gives an
 * order, steps frames and counts. Attack() is called on the target's controller, yet it is the
 * local player who walks, sends and keeps the awaited target.
 */
#include "entities/players/player_actions_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "entities/characters/attack_range.h"
#include "entities/characters/chase_world.h"
#include "entities/input/input_manager.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {

class PlayerActions : public ChaseWorld {
 public:
  PlayerActions() { input = &e.CreateObject("Input").AddComponent<InputManager>(); }

  // A player body with its player actions, spawned on (x, z).
  Made& SpawnPlayer(int x, int z) {
    return Spawn<PlayerEntity>(x, z, {},
                               [](engine::SceneObject& b) { b.AddComponent<PlayerActionsController>(); });
  }
  Made& SpawnLocal(int x, int z) {
    // The player becomes the local one after its body and controller exist, so whatever runs
    // during the spawn does not yet see it as local.
    Made& m = SpawnPlayer(x, z);
    players->local = m.entity.get();
    return m;
  }
  static PlayerActionsController& ActionsOf(Made& m) {
    return *m.body->GetComponent<PlayerActionsController>();
  }
  void Receive(Made& m, std::shared_ptr<ServerPacket> packet) {
    m.entity->PacketInstanceObserver()->Invoke(packet);
  }
  std::size_t AttacksSent(const Guid& target) const {
    std::size_t n = 0;
    for (const auto& m : client->Sent) {
      // The list mixes packet types and the cast gives null for the others. The condition reads as
      // a && (TargetGuid == target), so each match adds one and a null is not dereferenced.
      auto a = std::dynamic_pointer_cast<ClientAttackEntityPacket>(m);
      n += a && a->TargetGuid == target;
    }
    return n;
  }

  // The server's info message with that code, as the generic observer hands it on.
  static void ServerSays(InfoTypes code) {
    auto info = std::make_shared<ServerInfoPacket>();
    info->Information = code;
    PacketObserver::Instance().GenericObserver().Invoke(info);
  }
  // Frames of a little more than the wait before a refused attack is asked again.
  void PastTheRetryWait() {
    // At 60 frames a second a wait of 0.5 s, say, would give 30 + 2 = 32 frames. The cast cuts off
    // part of a frame, and the two extra ones carry the step past the limit.
    Step(static_cast<int>(PlayerActionsController::kOutOfRangeRetrySeconds * 60) + 2);
  }

  InputManager* input = nullptr;
};

// AttackPosition is the tile the attacker is to fight from, not the target's tile; in the
// announcement test below it is the attacker's own (11, 10).
std::shared_ptr<ServerStartAttackEntityPacket> StartAttackOn(const Guid& target, TilePosition at) {
  auto p = std::make_shared<ServerStartAttackEntityPacket>();
  p->TargetGuid = target;
  p->AttackPosition = at;
  return p;
}

class TestCharacterData : public Controller, public ICharacterDataSource {
 public:
  void Activate() override {}
  void Deactivate() override {}
  // The return type needs its namespace because the method's name hides the type's inside this
  // class.
  std::shared_ptr<varnhold::CharacterData> CharacterData() const override { return data; }
  std::shared_ptr<varnhold::CharacterData> data = std::make_shared<varnhold::CharacterData>();
};

struct GlideCase {
  const char* name;
  int attackTileAhead;  // tiles ahead of the walking attacker
  bool cancelDuringGlide;
  bool npcTarget;
  bool glides, inCombat;
};

class StartAttackGlide : public PlayerActions, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(StartAttackGlide, StopsOrGlidesAndACancelKeepsItOutOfCombat) {
  const GlideCase& t = GetParam();
  Made& attacker = SpawnPlayer(5, 5);
  // The target stands at (30, 30), far from the attacker in each case, so whether the body glides
  // depends on the attack tile and not on the distance to the target.
  Made& target = t.npcTarget ? Spawn<NpcEntity>(30, 30) : SpawnPlayer(30, 30);
  attacker.actions->SetMovePath({{5, 5}, {5, 40}}, 5);
  Step(12);
  // The tile is measured from where twelve frames of walking have brought the attacker, along the
  // line of the walk. From (5, 6), say, 2 ahead is (5, 8) and 5 ahead is (5, 11).
  const TilePosition at = attacker.actions->Position() + TilePosition(0, t.attackTileAhead);
  Receive(attacker, StartAttackOn(target.entity->ServerGuid(), at));
  EXPECT_EQ(attacker.actions->IsMoving(), t.glides);
  // The cancel comes while the body is still under way. It must take away the fight that waits at
  // the end of the glide but not the glide itself, which is why the position below is checked for
  // cancelled cases too.
  if (t.cancelDuringGlide) Receive(attacker, std::make_shared<ServerCancelAttackEntityPacket>());
  Step(120);
  EXPECT_FALSE(attacker.actions->IsMoving());
  if (t.glides) {
    EXPECT_EQ(attacker.actions->Position(), at);
  }
  EXPECT_EQ(attacker.actions->State == CharacterState::Combat, t.inCombat);
  if (t.inCombat) {
    EXPECT_EQ(attacker.actions->Target.Get(), target.entity.get());
  }
}

// Two tiles ahead halts the body and five makes it glide, so the limit lies between them. The NPC
// rows repeat the far cases with another kind of target.
INSTANTIATE_TEST_SUITE_P(Attacks, StartAttackGlide,
                         ::testing::Values(GlideCase{"NearStopsAtOnce", 2, false, false, false, true},
                                           GlideCase{"FarGlidesFirst", 5, false, false, true, true},
                                           GlideCase{"FarCancelledDuringGlide", 5, true, false, true, false},
                                           GlideCase{"NpcTargetFar", 5, false, true, true, true},
                                           GlideCase{"NpcTargetCancelled", 5, true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerActions, AnAttackOnTheLocalPlayerIsAnnouncedBeforeTheAttackerChanges) {
  Made& local = SpawnLocal(10, 10);
  Made& attacker = SpawnPlayer(11, 10);
  // Starts on a value the test does not expect, so a callback that never runs fails the Idle check
  // below.
  CharacterState stateWhenAnnounced = CharacterState::Dead;
  local.entity->EventInstanceObserver()->Subscribe(
      EventType::StartAttackLocalPlayer, EventAction<IEventData>([&](const std::shared_ptr<IEventData>& d) {
        auto* data = dynamic_cast<StartAttackLocalPlayerEventData*>(d.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->SourceEntity.Get(), attacker.entity.get());
        stateWhenAnnounced = attacker.actions->State;
      }));
  Receive(attacker, StartAttackOn(local.entity->ServerGuid(), {11, 10}));
  // Idle here proves the order: listeners on the local player hear of the attack while the
  // attacker's state is still the old one, and Combat follows within the same call.
  EXPECT_EQ(stateWhenAnnounced, CharacterState::Idle);
  EXPECT_EQ(attacker.actions->State, CharacterState::Combat);
}

TEST_F(PlayerActions, UnknownAttackAndWorkTargetsAreIgnored) {
  Made& attacker = SpawnPlayer(5, 5);
  Receive(attacker, StartAttackOn(Guid::NewGuid(), {5, 6}));
  auto work = std::make_shared<ServerStartWorkEntityPacket>();
  work->TargetGuid = Guid::NewGuid();
  Receive(attacker, work);
  EXPECT_EQ(attacker.actions->State, CharacterState::Idle);
  EXPECT_FALSE(ActionsOf(attacker).AttackAllowed());
}

TEST_F(PlayerActions, OnlyALocalTeleportAllowsMovementAgain) {
  Made& local = SpawnLocal(5, 5);
  Made& other = SpawnPlayer(8, 8);
  int teleported = 0;
  other.entity->EventInstanceObserver()->Subscribe(
      EventType::Teleported,
      EventAction<IEventData>([&](const std::shared_ptr<IEventData>&) { ++teleported; }));
  auto hop = [](TilePosition at) {
    auto p = std::make_shared<ServerTeleportEntityPacket>();
    p->Position = at;
    return p;
  };
  // Movement is blocked first, so that a release can be seen. The other player's hop moves its
  // body and raises Teleported but must leave this flag alone.
  input->AllowMovement = false;
  Receive(other, hop({9, 9}));
  EXPECT_FALSE(input->AllowMovement);
  EXPECT_EQ(teleported, 1);
  EXPECT_EQ(other.actions->Position(), TilePosition(9, 9));
  Receive(local, hop({6, 6}));
  EXPECT_TRUE(input->AllowMovement);
}

TEST_F(PlayerActions, ASecondEntityOnTheBodyLogsAndDropsTheOldSubscriptions) {
  Made& m = SpawnPlayer(5, 5);
  auto old = m.entity->PacketInstanceObserver();
  auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  spawn->CharacterData = std::make_shared<CharacterData>();
  PlayerEntity second(spawn);
  second.SetBody(m.body);  // without the first one being unlinked
  EXPECT_TRUE(e.log().Contains("EntityNetwork being set multiple times"));
  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->Path = {{5, 5}, {5, 9}};
  move->Speed = 5;
  // The same packet goes to both observers. The first must find no subscriber left on the body;
  // were the old subscriptions kept, the body would obey two entities.
  old->Invoke(move);
  EXPECT_FALSE(m.actions->IsMoving()) << "the earlier entity still moves the body";
  second.PacketInstanceObserver()->Invoke(move);
  EXPECT_TRUE(m.actions->IsMoving());
  // The second entity is a local variable and the body is not, so it lets go of the body before it
  // goes out of scope.
  second.SetBody(nullptr);
  second.Destroy();
}

TEST_F(PlayerActions, AvatarAndDebugMessages) {
  Made& m = SpawnPlayer(5, 5);
  m.entity->AddController(std::make_shared<TestCharacterData>());
  int modified = 0;
  m.entity->EventInstanceObserver()->Subscribe(
      EventType::AvatarModified,
      EventAction<IEventData>([&](const std::shared_ptr<IEventData>&) { ++modified; }));
  auto avatar = std::make_shared<ServerSetAvatarPacket>();
  avatar->AvatarId = 7;
  Receive(m, avatar);
  EXPECT_EQ(static_cast<PlayerEntity&>(*m.entity).CharacterData()->AvatarId, 7);
  EXPECT_EQ(modified, 1);
  auto debug = std::make_shared<ServerDebugEnemyNpcPacket>();
  debug->StateDebugInformation = std::make_shared<StateDebugInformation>();
  debug->StateDebugInformation->NpcInfo = "wolf 12";
  Receive(m, debug);
  EXPECT_TRUE(e.log().Contains("wolf 12"));
}

TEST_F(PlayerActions, AttackOnADiagonalNeighbourIsSentAtOnce) {
  Made& local = SpawnLocal(10, 10);
  Made& other = SpawnPlayer(11, 11);
  // The walk is set on the body alone and sends nothing, so the empty path list below shows that
  // the attack asked for no walk of its own.
  local.actions->SetMovePath({{10, 10}, {10, 20}}, 5);
  // (11, 11) is one tile off on both axes and counts as in reach: the attack goes out at once and
  // ends the walk.
  ActionsOf(other).Attack();
  EXPECT_EQ(AttacksSent(other.entity->ServerGuid()), 1u);
  EXPECT_FALSE(local.actions->IsMoving());
  EXPECT_TRUE(SentPaths().empty());
}

TEST_F(PlayerActions, AttackOnAFarPlayerChasesIntoWalkRangeThenSendsAndAnnouncesArrival) {
  Made& local = SpawnLocal(5, 5);
  Made& other = SpawnPlayer(10, 5);
  int reached = 0;
  local.entity->EventInstanceObserver()->Subscribe(
      EventType::PlayerTargetPositionReached,
      EventAction<IEventData>([&](const std::shared_ptr<IEventData>&) { ++reached; }));
  ActionsOf(other).Attack();
  // The target is five tiles away, too far to strike, so the order turns into a walk and the
  // attack is held back until the body is near.
  EXPECT_EQ(AttacksSent(other.entity->ServerGuid()), 0u);
  Step(2);
  ASSERT_EQ(SentPaths().size(), 1u);
  AnswerLastMove(*local.actions);
  // The bound of 300 frames makes a chase that does not arrive fail the check below rather than
  // hang the test.
  for (int i = 0; i < 300 && AttacksSent(other.entity->ServerGuid()) == 0; ++i) Step();
  EXPECT_EQ(AttacksSent(other.entity->ServerGuid()), 1u);
  EXPECT_TRUE(local.actions->InProximity(TilePosition(10, 5), 2));
  EXPECT_EQ(reached, 1);
}

TEST_F(PlayerActions, AGroundTapWalksThroughTheServer) {
  Made& local = SpawnLocal(5, 5);
  int reached = 0;
  local.entity->EventInstanceObserver()->Subscribe(
      EventType::PlayerTargetPositionReached,
      EventAction<IEventData>([&](const std::shared_ptr<IEventData>&) { ++reached; }));
  ActionsOf(local).MoveToTargetPosition(9, kGroundHeight, 7);
  Step(2);
  ASSERT_EQ(SentPaths().size(), 1u);
  EXPECT_EQ(SentPaths()[0].back(), TilePosition(9, 7));
  AnswerLastMove(*local.actions);
  Step(120);
  EXPECT_EQ(local.actions->Position(), TilePosition(9, 7));
  EXPECT_EQ(reached, 1);
}

// The server's copy of a walk can trail the body: the body stands in reach while the server still holds
// the player short of it and refuses the attack. The attack is asked again after a moment, a few times.
TEST_F(PlayerActions, AnAttackRefusedAsTooFarIsAskedAgainABoundedNumberOfTimes) {
  Made& local = SpawnLocal(10, 10);
  Made& other = SpawnPlayer(11, 10);
  const Guid target = other.entity->ServerGuid();
  ActionsOf(other).Attack();
  ASSERT_EQ(AttacksSent(target), 1u);
  EXPECT_EQ(ActionsOf(local).AwaitedAttackTarget(), target);
  for (int retry = 1; retry <= PlayerActionsController::kOutOfRangeRetries; ++retry) {
    ServerSays(InfoTypes::OutOfRange);
    // Two frames are too few for the wait, so the count must still be the old one. In round 1 it
    // is 1 here and 2 after the wait.
    Step(2);
    EXPECT_EQ(AttacksSent(target), static_cast<std::size_t>(retry)) << "asked again at once";
    PastTheRetryWait();
    EXPECT_EQ(AttacksSent(target), static_cast<std::size_t>(retry) + 1);
  }
  ServerSays(InfoTypes::OutOfRange);
  PastTheRetryWait();
  PastTheRetryWait();
  // One press plus its retries. The last refusal finds none left, so the awaited target is cleared
  // and even two waits bring no further attack.
  EXPECT_EQ(AttacksSent(target), static_cast<std::size_t>(PlayerActionsController::kOutOfRangeRetries) + 1);
  EXPECT_EQ(ActionsOf(local).AwaitedAttackTarget(), Guid());

  // A press of the player's own after that has its retries afresh.
  ActionsOf(other).Attack();
  ServerSays(InfoTypes::OutOfRange);
  PastTheRetryWait();
  // The new press adds one and its first retry another: retries + 1 + 2.
  EXPECT_EQ(AttacksSent(target), static_cast<std::size_t>(PlayerActionsController::kOutOfRangeRetries) + 3);
}

// A kill ends the server's fight without a cancel, so the body may still show the fight with the dead
// target when the next attack is refused.
TEST_F(PlayerActions, AnAttackRefusedAfterAnEarlierKillIsAskedAgain) {
  Made& local = SpawnLocal(10, 10);
  Made& killed = SpawnPlayer(9, 10);
  Made& other = SpawnPlayer(11, 10);
  // Puts the body in the fight directly, with no packet. Combat alone must not be taken as the
  // answer to the pending attack, for the fight shown is with someone else.
  local.actions->StartAttack(killed.entity.get());
  ASSERT_EQ(local.actions->State, CharacterState::Combat);
  const Guid target = other.entity->ServerGuid();
  ActionsOf(other).Attack();
  ServerSays(InfoTypes::OutOfRange);
  PastTheRetryWait();
  EXPECT_EQ(AttacksSent(target), 2u);
}

// between runs after the attack has gone out and before the test's own refusal for range; whatever
// it does must end the asking.
struct RefusalEnd {
  const char* name;
  std::function<void(PlayerActions&, PlayerActions::Made& local, const Guid& target)> between;
};

class RefusedAttackEnds : public PlayerActions, public ::testing::WithParamInterface<RefusalEnd> {};

TEST_P(RefusedAttackEnds, AndIsNotAskedAgain) {
  Made& local = SpawnLocal(10, 10);
  Made& other = SpawnPlayer(11, 10);
  const Guid target = other.entity->ServerGuid();
  ActionsOf(other).Attack();
  ASSERT_EQ(AttacksSent(target), 1u);
  GetParam().between(*this, local, target);
  ServerSays(InfoTypes::OutOfRange);
  PastTheRetryWait();
  PastTheRetryWait();
  EXPECT_EQ(AttacksSent(target), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerActions, RefusedAttackEnds,
    ::testing::Values(
        RefusalEnd{"AnotherRefusal", [](PlayerActions&, PlayerActions::Made&,
                                        const Guid&) { PlayerActions::ServerSays(InfoTypes::LineOfSight); }},
        RefusalEnd{"TheServerStartsTheFight",
                   [](PlayerActions& t, PlayerActions::Made& local, const Guid& target) {
                     // The attack tile is the player's own, so the fight begins with no glide and
                     // the attack counts as answered.
                     t.Receive(local, StartAttackOn(target, local.actions->Position()));
                     PlayerActions::ServerSays(InfoTypes::OutOfRange);  // a late answer to nothing
                   }},
        RefusalEnd{"AGroundTap",
                   [](PlayerActions&, PlayerActions::Made& local, const Guid&) {
                     // The refusal comes first so that a retry is already pending when the tap is
                     // made; the tap must drop it.
                     PlayerActions::ServerSays(InfoTypes::OutOfRange);
                     PlayerActions::ActionsOf(local).MoveToTargetPosition(4, PlayerActions::kGroundHeight, 4);
                   }},
        RefusalEnd{"TheTargetGoes", [](PlayerActions& t, PlayerActions::Made&,
                                       const Guid& target) { t.directory->players.erase(target); }}),
    [](const ::testing::TestParamInfo<RefusalEnd>& info) { return std::string(info.param.name); });

TEST_F(PlayerActions, AttackRangeIsTheBareHandedDefaultWithoutEquipment) {
  Made& local = SpawnLocal(5, 5);
  EXPECT_EQ(AttackRangeOf(*local.entity), PlayerConstants::DefaultInteractionDistance);
}

}  // namespace
}  // namespace varnhold
