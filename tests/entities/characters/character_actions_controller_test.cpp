/*
 * Drives characters through attacks, work, death, teleports, spawn actions and walks, and compares
 * what the controller leaves behind: state, shown animation, target, collider and the calls
 * recorded by the fakes. State changes travel as events on the character's entity, either sent by
 * the controller's own methods or put there by a test, and the controller decides which of them to
 * apply. The fakes are shared by the characters of a test, so their records are cleared where an
 * earlier step would show up in a later check. Time passes only through Step, in frames of 1/60 s.
 */
#include "entities/characters/character_actions_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "entities/characters/character_world.h"

namespace varnhold {
namespace {

using CS = CharacterState;

class CharacterActions : public CharacterWorld {
 protected:
  // Counts the state events the character's entity receives.
  void Watch(Character& c) {
    // Counts events as the entity receives them, including those the controller then ignores, so a
    // count of 1 can go with an unchanged state.
    c.entity->EventInstanceObserver()->Subscribe(
        EventType::CharacterStateUpdated,
        EventAction<IEventData>([this](const std::shared_ptr<IEventData>&) { ++stateEvents; }));
  }
  // Goes around the controller's methods and puts the event straight on the entity, which allows a
  // test to ask for a state in a situation where a method might refuse to send it.
  void Send(Character& c, CS state, bool fromSpawn = false) {
    auto data = std::make_shared<CharacterStateUpdatedEventData>();
    data->CharacterState = state;
    data->StateFromSpawn = fromSpawn;
    EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, c.entity.get(), data);
  }
  void MakeDead(Character& c) {
    // The dissolve-out is due two seconds later, beyond the reach of tests that run no frames. The
    // record is cleared so that later checks list only the calls made after the death.
    c.actions->SetDead(2);
    c.dissolve->calls.clear();
  }
  int stateEvents = 0;
};

// One row of the transition table. A null arrange means a freshly made character. The events field
// counts only what act causes, while dissolveCalls covers the whole row apart from what MakeDead
// clears.
struct StateCase {
  const char* name;
  std::function<void(CharacterActions&, CharacterWorld::Character&, CharacterWorld::Character&)> arrange;
  std::function<void(CharacterActions&, CharacterWorld::Character&, CharacterWorld::Character&)> act;
  CS state;
  CS shown;
  bool targetSet;
  std::vector<std::string> dissolveCalls;
  bool colliderOn;
  int events;
};

// Makes the protected helpers public for the lambdas of the table, which are not members. Their
// static_cast from CharacterActions is valid because the test that runs the table passes itself,
// an object derived from StateMachine.
class StateMachine : public CharacterActions {
 public:
  using CharacterActions::MakeDead;
  using CharacterActions::Send;
};

// Dead is left only by Idle: other events still arrive and are counted, but change nothing. Attack
// and work differ on a dead character. StartAttack does nothing at all, with no event and no
// target, while StartWork sets the target and sends an event that is then ignored, so that row
// expects Dead, a target and one event.
const StateCase kStateCases[] = {
    {"AttackSetsCombatAndTarget",
     nullptr,
     [](auto&, auto& c, auto& t) { c.actions->StartAttack(t.entity.get()); },
     CS::Combat,
     CS::Combat,
     true,
     {},
     true,
     1},
    {"DeadIgnoresCombat",
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).MakeDead(c); },
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).Send(c, CS::Combat); },
     CS::Dead,
     CS::Dead,
     false,
     {},
     false,
     1},
    {"DeadIgnoresWalk",
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).MakeDead(c); },
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).Send(c, CS::Walk); },
     CS::Dead,
     CS::Dead,
     false,
     {},
     false,
     1},
    {"DeadLeftOnlyToIdle",
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).MakeDead(c); },
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).Send(c, CS::Idle); },
     CS::Idle,
     CS::Idle,
     false,
     {"in"},
     true,
     1},
    {"SpawnedDeadIsHiddenWithoutTheDissolveOut",
     nullptr,
     [](auto&, auto& c, auto&) {
       // A character that appears already dead is hidden at once instead of being seen to
       // dissolve. The collider goes off and the event is sent as for a normal death.
       c.actions->SetCharacterAction({CS::Dead, Guid()});
     },
     CS::Dead,
     CS::Dead,
     false,
     {"hide"},
     false,
     1},
    {"AFailingHideAtASpawnInDeadIsIgnored",
     [](auto&, auto& c, auto&) { c.dissolve->failHide = true; },
     [](auto&, auto& c, auto&) {
       // The expectations equal those of the row before: the fake notes the hide and fails it, and
       // the change to Dead has to complete all the same.
       c.actions->SetCharacterAction({CS::Dead, Guid()});
     },
     CS::Dead,
     CS::Dead,
     false,
     {"hide"},
     false,
     1},
    {"SpawnedIdleAfterADissolveIsReMaterialised",
     [](auto&, auto& c, auto&) { c.dissolve->dissolved = true; },
     [](auto&, auto& c, auto&) {
       // The flag is set by hand to stand for a body left dissolved by an earlier death; spawning
       // in Idle has to bring it back with a single in.
       c.actions->SetCharacterAction({CS::Idle, Guid()});
     },
     CS::Idle,
     CS::Idle,
     false,
     {"in"},
     true,
     1},
    {"AttackOnTheDeadDoesNothing",
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).MakeDead(c); },
     [](auto&, auto& c, auto& t) { c.actions->StartAttack(t.entity.get()); },
     CS::Dead,
     CS::Dead,
     false,
     {},
     false,
     0},
    {"WorkOnTheDeadSendsAnIgnoredEventButKeepsTheTarget",
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).MakeDead(c); },
     [](auto&, auto& c, auto& t) { c.actions->StartWork(t.entity.get()); },
     CS::Dead,
     CS::Dead,
     true,
     {},
     false,
     1},
    {"CancelWhileTheAnimationShowsDeadSendsNothing",
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).MakeDead(c); },
     [](auto&, auto& c, auto&) { c.actions->CancelAction(); },
     CS::Dead,
     CS::Dead,
     false,
     {},
     false,
     0},
    {"CancelClearsTheTarget",
     [](auto&, auto& c, auto& t) { c.actions->StartAttack(t.entity.get()); },
     [](auto&, auto& c, auto&) { c.actions->CancelAction(); },
     CS::Idle,
     CS::Idle,
     false,
     {},
     true,
     1},
    {"FollowAndAttackClearsTheTarget",
     [](auto&, auto& c, auto& t) { c.actions->StartAttack(t.entity.get()); },
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).Send(c, CS::FollowAndAttack); },
     CS::FollowAndAttack,
     CS::FollowAndAttack,
     false,
     {},
     true,
     1},
    {"WorkKeepsItsTargetOnAnotherWork",
     [](auto&, auto& c, auto& t) { c.actions->StartWork(t.entity.get()); },
     [](auto& w, auto& c, auto&) { static_cast<StateMachine&>(w).Send(c, CS::Work); },
     CS::Work,
     CS::Work,
     true,
     {},
     true,
     1},
};

TEST_F(StateMachine, StateEventsApplyTheTransitionRules) {
  for (const StateCase& k : kStateCases) {
    SCOPED_TRACE(k.name);
    Character c = MakeCharacter(5, 5);
    Character t = MakeCharacter(8, 5);
    // Calling an empty std::function throws, so rows without preparation are skipped here.
    if (k.arrange) k.arrange(*this, c, t);
    // The count starts and the subscription is made after arrange, so the events of the
    // preparation stay out of it.
    stateEvents = 0;
    Watch(c);
    k.act(*this, c, t);
    EXPECT_EQ(c.actions->State, k.state);
    // The controller's state and the one the animation shows are held separately, so both are
    // compared.
    EXPECT_EQ(c.animation->CharacterState, k.shown);
    EXPECT_EQ(c.actions->Target.Get() != nullptr, k.targetSet);
    EXPECT_EQ(c.dissolve->calls, k.dissolveCalls);
    EXPECT_EQ(c.collider->enabled(), k.colliderOn);
    EXPECT_EQ(stateEvents, k.events);
  }
}

TEST_F(CharacterActions, AttackAndWorkFaceTheTargetAtOnce) {
  Character c = MakeCharacter(5, 5);
  Character t = MakeCharacter(5, 9);
  c.actions->StartWork(t.entity.get());
  // The target lies straight along +z, which is a yaw of 0; the one at (9, 5) lies along +x, a yaw
  // of 90. No frame runs before either check, so the turn happens inside the call.
  EXPECT_NEAR(c.body->transform().rotation().eulerAngles().y, 0, 1e-3);
  // Starting work on an entity also takes its body out of the selection.
  EXPECT_EQ(selection->removed, std::vector<engine::SceneObject*>{t.body});
  Character east = MakeCharacter(9, 5);
  c.actions->StartAttack(east.entity.get());
  EXPECT_NEAR(c.body->transform().rotation().eulerAngles().y, 90, 1e-3);
  // While the animation shows Combat the body keeps facing a target that moves.
  east.actions->SetMapPosition({5, kGroundHeight, 1}, 0);
  Step();
  EXPECT_NEAR(c.body->transform().rotation().eulerAngles().y, 180, 1e-3);
}

TEST_F(CharacterActions, TeleportGlidesShortHopsAndLoadsTheMapOtherwise) {
  struct Case {
    const char* name;
    TilePosition to;
    std::int32_t map;
    // The rows sit on both sides of the limit: from x = 5, a hop to 20 is 15 tiles and glides, one
    // to 21 is 16 and loads. The last is a single tile but on another map, so it loads whatever
    // its length.
    bool glide;
  } cases[] = {{"FifteenTiles", {20, 5}, 0, true},
               {"SixteenTiles", {21, 5}, 0, false},
               {"OtherMap", {6, 5}, 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Character c = MakeCharacter(5, 5);
    // Gliding and loading are for the local player; another character just jumps, as the next test
    // shows.
    players->local = c.entity.get();
    // Loader and scenes serve all three cases, so what the last one left is removed before the
    // teleport.
    loader->calls.clear();
    scenes->PendingLoadingScreen = false;
    c.actions->Teleport(k.to, std::nullopt, k.map, 7, false);
    EXPECT_EQ(c.actions->IsMoving(), k.glide);
    EXPECT_EQ(scenes->PendingLoadingScreen, !k.glide);
    // An assertion and not an expectation, because the loading branch reads calls[0].
    ASSERT_EQ(loader->calls.size(), k.glide ? 0u : 1u);
    if (k.glide) {
      EXPECT_EQ(c.actions->MapId(), 0);
      // The teleport asked for configuration 7, but a glide stays on the loaded map and leaves the
      // old value in place.
      EXPECT_EQ(c.actions->ConfigId, 0);
      Step(10);  // 100 tiles a second: 15 tiles in 9 frames
      EXPECT_FALSE(c.actions->IsMoving());
      EXPECT_EQ(c.actions->Position(), k.to);
    } else {
      EXPECT_EQ(loader->calls[0].mapId, k.map);
      EXPECT_EQ(loader->calls[0].configId, 7);
      EXPECT_TRUE(loader->calls[0].fadeIn);
      EXPECT_EQ(c.actions->MapId(), k.map);
      Step(2);
      EXPECT_EQ(loader->loaded, 1);  // its on-loading step ran
      loader->loaded = 0;
    }
    EXPECT_EQ(c.actions->State, CS::Idle);
  }
  // The character belongs to the loop's scope and is gone by now, so the pointer to its entity
  // must not stay behind.
  players->local = nullptr;
}

TEST_F(CharacterActions, TeleportOfOthersJumpsAndTurnsAndFromSpawnStaysSilent) {
  Character c = MakeCharacter(5, 5);
  // A pitch set beforehand shows that the teleport replaces only the yaw: 90 is taken over and the
  // 10 stays.
  c.body->transform().SetRotation(engine::Quaternion::Euler(10, 0, 0));
  // 35 tiles on the same map, far beyond the glide limit, yet the loader is not called because
  // this is not the local player.
  c.actions->Teleport({40, 12}, 90, 0, 1, false);
  EXPECT_FALSE(c.actions->IsMoving());
  EXPECT_EQ(c.actions->Position(), TilePosition(40, 12));
  EXPECT_NEAR(c.body->transform().position().y, kGroundHeight, 1e-3);
  const engine::Vector3 euler = c.body->transform().rotation().eulerAngles();
  EXPECT_NEAR(euler.y, 90, 1e-3);
  EXPECT_NEAR(euler.x, 10, 1e-3);
  EXPECT_NEAR(euler.z, 0, 1e-3);
  EXPECT_TRUE(orbit->calls.empty());  // only the local player's camera re-aligns
  EXPECT_TRUE(loader->calls.empty());

  Character local = MakeCharacter(5, 5);
  players->local = local.entity.get();
  Watch(local);
  local.actions->SetCharacterAction({CS::Combat, Guid()});  // no target: sent as it is
  stateEvents = 0;
  // The last argument marks a teleport that belongs to a spawn. It sends no state event, so the
  // Combat set above survives it.
  local.actions->Teleport({9, 9}, 45, 0, 0, true);
  EXPECT_TRUE(loader->calls.empty());
  EXPECT_EQ(stateEvents, 0);
  EXPECT_EQ(local.actions->State, CS::Combat);
  EXPECT_EQ(orbit->calls, std::vector<bool>{false});
  players->local = nullptr;
}

TEST_F(CharacterActions, SpawnActionWaitsForItsTargetAndCancelsThePathFirst) {
  Character c = MakeCharacter(5, 5);
  Character t = MakeCharacter(9, 9);
  // 25 tiles at speed 2 take 12.5 s, far longer than the test runs, so the body can only stop
  // because the action cancelled its path.
  c.actions->SetMovePath({{5, 5}, {5, 30}}, 2);
  // The target is named by its id and is not in the directory yet. The action waits, and until it
  // is found both the state and the walk go on as before.
  c.actions->SetCharacterAction({CS::Combat, t.entity->ServerGuid()});
  Step(6);  // several physics steps without the target
  EXPECT_EQ(c.actions->State, CS::Idle);
  EXPECT_TRUE(c.actions->IsMoving());
  directory->npcs[t.entity->ServerGuid()] = t.entity.get();
  Step(2);
  EXPECT_EQ(c.actions->State, CS::Combat);
  EXPECT_EQ(c.actions->Target.Get(), t.entity.get());
  EXPECT_FALSE(c.actions->IsMoving());

  // Work looks among the static entities.
  Character w = MakeCharacter(5, 7);
  // The same target is already listed among the npcs, and the action still waits: only the entry
  // in statics lets it through.
  w.actions->SetCharacterAction({CS::Work, t.entity->ServerGuid()});
  Step(3);
  EXPECT_EQ(w.actions->State, CS::Idle);
  directory->statics[t.entity->ServerGuid()] = t.entity.get();
  Step(2);
  EXPECT_EQ(w.actions->State, CS::Work);
}

TEST_F(CharacterActions, DeathDissolvesOutLaterUnlessTheCharacterIsAliveAgain) {
  Character c = MakeCharacter(5, 5);
  c.actions->SetDead(2);
  EXPECT_EQ(c.actions->State, CS::Dead);
  EXPECT_FALSE(c.collider->enabled());
  // 110 frames are 1.83 s, just short of the delay of 2 s; 15 more make 2.08 s, just past it.
  Step(110);
  EXPECT_TRUE(c.dissolve->calls.empty());
  Step(15);
  // Asserted first because lastColor is dereferenced below and is set by a dissolve.
  ASSERT_EQ(c.dissolve->calls, std::vector<std::string>{"out"});
  EXPECT_EQ(*c.dissolve->lastColor, CharacterActionsController::DeathColor);
  EXPECT_EQ(c.dissolve->lastDelay, 0);

  // A respawn teleport before the dissolve: the late dissolve-out is undone by the frame step.
  Character r = MakeCharacter(5, 5);
  r.actions->SetDead(2);
  r.dissolve->calls.clear();
  Send(r, CS::Idle);  // the respawn
  r.actions->Teleport({6, 6}, std::nullopt, 0, 0, false);
  EXPECT_EQ(r.actions->State, CS::Idle);
  EXPECT_TRUE(r.collider->enabled());
  // 130 frames are 2.17 s, so the dissolve-out scheduled by the death still comes due. The first
  // two ins belong to the respawn and the teleport, out is the late one, and the last in is the
  // frame step undoing it.
  Step(130);
  EXPECT_EQ(r.dissolve->calls, (std::vector<std::string>{"in", "in", "out", "in"}));
  EXPECT_FALSE(r.dissolve->dissolved);
}

TEST_F(CharacterActions, ATargetThatLeavesMidFightIsNeverReadAgain) {
  Character c = MakeCharacter(5, 5);
  Character t = MakeCharacter(6, 6);
  // The name would appear in the death event at the end if the target were still read.
  t.entity->AddController<TestNameController>(std::make_shared<TestNameController>("Grey Wolf"));
  players->local = c.entity.get();
  c.actions->StartAttack(t.entity.get());
  Step(2);
  ASSERT_EQ(c.actions->Target.Get(), t.entity.get());
  // The target's entity goes (it left the world) before any cancel of the fight arrives.
  t.entity->PrepareDestroy();
  t.entity->Destroy();
  // Frees the entity, so the handle in Target has to give null instead of a pointer to it.
  t.entity.reset();
  // The body stays in the scene and is moved from the diagonal to straight ahead. A character
  // still following it would turn, and the comparison of rotations would fail.
  t.body->transform().SetPosition({5, 0, 9});
  const engine::Quaternion facing = c.actions->ActiveTransform()->rotation();
  Step(3);  // the fight's frames face the target while Combat shows
  EXPECT_EQ(c.actions->State, CS::Combat);
  EXPECT_EQ(c.actions->Target.Get(), nullptr);
  EXPECT_TRUE(engine::Approximately(c.actions->ActiveTransform()->rotation(), facing));
  // Both calls deal with the target and have to cope with its absence: the first has nothing to
  // face, the second logs an empty name.
  c.actions->LookAtExistingTarget();
  c.actions->SetDead(2);
  EXPECT_EQ(analytics->events, std::vector<std::string>{"player_death:current_target="});
  players->local = nullptr;
}

TEST_F(CharacterActions, LocalDeathLogsItsTarget) {
  Character c = MakeCharacter(5, 5);
  players->local = c.entity.get();
  c.actions->SetDead(2);
  Character t = MakeCharacter(6, 6);
  t.entity->AddController<TestNameController>(std::make_shared<TestNameController>("Grey Wolf"));
  // The dead ignore an attack, so the character has to return to Idle before it can take a target.
  Send(c, CS::Idle);
  c.actions->StartAttack(t.entity.get());
  c.actions->SetDead(2);
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"player_death:current_target=",
                                                         "player_death:current_target=Grey Wolf"}));
  // The name is in the log although the target is cleared, so the death has to read it before it
  // lets go of the target.
  EXPECT_EQ(c.actions->Target.Get(), nullptr);
  players->local = nullptr;
}

TEST_F(CharacterActions, TileTypeFollowsTheGridOnceTheMapIsLoaded) {
  Character c = MakeCharacter(5, 5);
  c.actions->SetMapPosition({25, kGroundHeight, 5}, 0);
  // With the grid loaded the refresh has nothing to wait for and ends within StartRoutine, before
  // a frame has run.
  auto handle = c.actions->StartRoutine(c.actions->UpdateTileType());
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(c.actions->TileType, TileType::SafeZone);
  EXPECT_FALSE(c.actions->InBuilding);
  // On a map whose grid is not loaded the refresh waits.
  c.actions->SetMapPosition({5, kGroundHeight, 5}, 3);
  handle = c.actions->StartRoutine(c.actions->UpdateTileType());
  Step(3);
  EXPECT_TRUE(handle.IsRunning());
  // While the refresh waits, the tile type keeps its last value, here that of the tile at x = 25.
  EXPECT_EQ(c.actions->TileType, TileType::SafeZone);
  // Walking refreshes on every tile change.
  c.actions->SetMapPosition({18, kGroundHeight, 5}, 0);
  // Four tiles at speed 8 take 30 frames and the ten tiles back take 75, so 40 and 100 steps cover
  // the walks to their ends.
  c.actions->SetMovePath({{18, 5}, {22, 5}}, 8);
  Step(40);
  EXPECT_EQ(c.actions->TileType, TileType::SafeZone);
  c.actions->SetMovePath({{22, 5}, {12, 5}}, 8);
  Step(100);
  EXPECT_EQ(c.actions->TileType, TileType::Walkable);
}

TEST_F(CharacterActions, MeshCentreIsThatOfTheLargestSkinnedMesh) {
  Character c = MakeCharacter(5, 5);
  // With no skinned mesh on the body the answer falls back to the body's own position.
  EXPECT_EQ(c.actions->GetMeshCentre(), c.body->transform().position());
  auto& small = e.CreateObject("Hat", c.body).AddComponent<engine::SkinnedMeshRenderer>();
  // Measured by volume the hat is 1 and the torso 1 * 2 * 1 = 2, so the hat is out although it
  // sits highest.
  small.localBounds = engine::Bounds({0, 2, 0}, {1, 1, 1});
  auto& torso = e.CreateObject("Torso", c.body).AddComponent<engine::SkinnedMeshRenderer>();
  torso.localBounds = engine::Bounds({0, 1, 0}, {1, 2, 1});
  auto& legs = e.CreateObject("Legs", c.body).AddComponent<engine::SkinnedMeshRenderer>();
  legs.localBounds = engine::Bounds({0, 0.5f, 0}, {2, 1, 1});  // as large as the torso: the later wins
  // An inactive mesh still counts: the expected height of 0.5 is the centre of the legs, not the
  // torso's 1.
  legs.object().SetActive(false);
  EXPECT_TRUE(Approximately(c.actions->GetMeshCentre(),
                            c.body->transform().position() + engine::Vector3{0, 0.5f, 0}));
}

}  // namespace
}  // namespace varnhold
