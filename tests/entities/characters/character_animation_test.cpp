/*
 * Drives a character body's animation controller through movement, state changes, weapon and work
 * settings, then reads the outcome from the engine animator's bools, playback speed and call
 * history. Most tests get a bare body from Body(), which points the shared animator member at the
 * newest body, so every later expectation is about that one. One test uses a full character from
 * CharacterWorld instead, where Step moves the clock and the engine together. The later tests
 * raise clip events or enter animator states directly, and record what comes out through
 * subscribed callbacks and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/npc.h"
#include "entities/characters/animation_event.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_world.h"
#include "entities/npcs/npc_animation_controller.h"

namespace varnhold {
namespace {

using CS = CharacterState;

// Holds no definition until a test assigns npc; before that NpcDefinition() returns null.
class FakeNpcBody : public engine::Component, public INpcBody {
 public:
  const Npc* NpcDefinition() const override { return npc.get(); }
  std::shared_ptr<Npc> npc;
};

// Returns its own object's transform, so in these tests the mount and the animated body are one
// object.
class FakeMount : public engine::Component, public IMountController {
 public:
  engine::Transform& MountTransform() override { return transform(); }
  void SetMoveVector(engine::Vector3, engine::Vector3, float) override {}
};

// Logs each call as the slot number and a sign, so disabling slot 6 becomes "6-". One list keeps
// the order across slots.
class FakeSlots : public engine::Component, public IPlayerSlots {
 public:
  void SetBodyMeshSlotEnabled(BodyPartLocation location, bool enabled) override {
    calls.push_back(std::to_string(static_cast<int>(location)) + (enabled ? "+" : "-"));
  }
  std::vector<std::string> calls;
};

engine::AnimationClipEvent Clip(std::string name, int parameter = 0) {
  engine::AnimationClipEvent clip;
  clip.functionName = std::move(name);
  clip.intParameter = parameter;
  return clip;
}

// Npc and HumanoidNpc get the same components and differ only in the animator's controller name.
// Enemy differs by its definition type, which carries a run speed of its own.
enum class Kind { Player, Npc, Enemy, HumanoidNpc, Mount };

class Animation : public CharacterWorld {
 protected:
  // A bare body of the given kind with an animator that knows the state bools.
  CharacterAnimationController& Body(Kind kind, float npcSpeed = 4, float runSpeed = 5) {
    auto& o = e.CreateObject("Body");
    animator = &o.AddComponent<engine::Animator>();
    // The name is in place before the animation controller is added below, so that component
    // cannot see the animator without it.
    if (kind == Kind::HumanoidNpc) animator->controllerName = "Npc Humanoid Animator v2";
    if (kind == Kind::Npc || kind == Kind::Enemy || kind == Kind::HumanoidNpc) {
      auto& npcBody = o.AddComponent<FakeNpcBody>();
      if (kind == Kind::Enemy) {
        auto enemy = std::make_shared<EnemyNpc>();
        enemy->EnemyNpcData.NpcRunSpeed = runSpeed;
        npcBody.npc = enemy;
      } else {
        npcBody.npc = std::make_shared<BankNpc>();
      }
      // Written through the base type, so the walking speed applies to enemies and other NPCs
      // alike. runSpeed is used for Kind::Enemy alone.
      npcBody.npc->NpcData().NpcSpeed = npcSpeed;
    }
    if (kind == Kind::Mount) o.AddComponent<FakeMount>();
    auto& animation = o.AddComponent<CharacterAnimationController>();
    // Leaves the body showing Idle, which is the starting point the tests rely on.
    animation.Reset();
    return animation;
  }

  // Keeps the order of the names given. Comparing the result with a list of one name therefore
  // proves two things: that bool is raised and the others asked for are not.
  std::vector<std::string> TrueBools(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const auto& n : names) {
      if (animator->GetBool(n)) out.push_back(n);
    }
    return out;
  }
  static std::vector<std::string> StateNames() {
    return {"Idle", "Walk", "Run", "Combat", "Work", "FollowAndAttack", "Dead"};
  }

  engine::Animator* animator = nullptr;
};

// Playback is the movement speed divided by the speed the clip is made for. A player running at 6
// gives 6 / 8 = 0.75, an enemy with run speed 5 moving at 7.5 gives 1.5, and another NPC at 9
// gives 9 / 6 = 1.5. The humanoid NPC row has the same speed and result as the player row,
// although its body carries an NPC definition.
TEST_F(Animation, MovementSpeedChoosesTheClipAndItsPlaybackSpeed) {
  struct Case {
    const char* name;
    Kind kind;
    float speed;
    bool multiplier;
    CS shown;
    float playback;
  } cases[] = {
      {"PlayerRunsAtSix", Kind::Player, 6, true, CS::Run, 0.75f},
      {"PlayerWalksAtFour", Kind::Player, 4, true, CS::Walk, 1},
      {"PlayerWalkingWithoutTheMultiplier", Kind::Player, 2, false, CS::Walk, 1},
      {"NpcWalksAtItsOwnSpeed", Kind::Npc, 4, true, CS::Walk, 1},
      {"EnemyRunsAgainstItsRunSpeed", Kind::Enemy, 7.5f, true, CS::Run, 1.5f},
      {"OtherNpcRunsAgainstSix", Kind::Npc, 9, true, CS::Run, 1.5f},
      {"HumanoidNpcUsesThePlayerSpeeds", Kind::HumanoidNpc, 6, true, CS::Run, 0.75f},
      {"MountWalksAgainstThree", Kind::Mount, 3, true, CS::Walk, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CharacterAnimationController& a = Body(k.kind);
    a.Move({1, 0, 0}, {1, 0, 0}, k.speed, k.multiplier, true);
    EXPECT_EQ(a.CharacterState, k.shown);
    EXPECT_FLOAT_EQ(animator->speed, k.playback);
    // The animator bool has the same name as the enum value, and no other state bool may stay
    // raised next to it.
    EXPECT_EQ(TrueBools(StateNames()), std::vector<std::string>{EnumName(k.shown)});
    // Standing again shows Idle at normal speed.
    a.Move({1, 0, 0}, {}, k.speed, k.multiplier, true);
    EXPECT_EQ(a.CharacterState, CS::Idle);
    // The playback speed has to return to 1 here, or Idle would go on at the 0.75 or 1.5 of the
    // run before it.
    EXPECT_EQ(animator->speed, 1);
    EXPECT_FALSE(animator->applyRootMotion);
    EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
  }
}

// A body whose animator comes after its first steps (its model loads later): the next step finds it,
// however it came.
TEST_F(Animation, AnAnimatorThatComesAfterTheFirstStepsIsFoundByTheNext) {
  enum class Way { AddedToTheBody, AddedToAChild, OnAnObjectPutUnderTheBody };
  for (Way way : {Way::AddedToTheBody, Way::AddedToAChild, Way::OnAnObjectPutUnderTheBody}) {
    SCOPED_TRACE(static_cast<int>(way));
    auto& body = e.CreateObject("Body");
    auto& model = e.CreateObject("Model", &body);
    auto& loose = e.CreateObject("Loose");
    // In the third way the animator exists from the start but outside the body's hierarchy, so the
    // first steps must not find it.
    engine::Animator* later =
        way == Way::OnAnObjectPutUnderTheBody ? &loose.AddComponent<engine::Animator>() : nullptr;
    auto& a = body.AddComponent<CharacterAnimationController>();
    a.Reset();
    // Two steps without an animator: neither may fail, and a search that found nothing must not be
    // taken as final.
    for (int step = 0; step < 2; ++step) a.Move({1, 0, 0}, {1, 0, 0}, 4, true, true);
    ASSERT_EQ(a.Animator(), nullptr);
    switch (way) {
      case Way::AddedToTheBody:
        later = &body.AddComponent<engine::Animator>();
        break;
      case Way::AddedToAChild:
        later = &model.AddComponent<engine::Animator>();
        break;
      case Way::OnAnObjectPutUnderTheBody:
        // No component is added in this case, only a parent changes, so watching for new
        // components on the body would not be enough.
        loose.SetParent(&model);
        break;
    }
    a.Move({1, 0, 0}, {1, 0, 0}, 4, true, true);
    EXPECT_EQ(a.Animator(), later);
    // The movement is the same as in the two earlier steps, so the pose must reach the new
    // animator even though the state to show has not changed.
    EXPECT_TRUE(later->GetBool("Walk"));
  }
}

TEST_F(Animation, MovingEndsTheActionPoseAndStoppingBringsItBackFacingTheTarget) {
  Character c = MakeCharacter(5, 5);
  Character t = MakeCharacter(9, 5);
  c.animator->recordHistory = true;
  for (const std::string& name : StateNames())
    c.animator->DeclareParameter(name);  // as its controller asset does
  c.actions->StartAttack(t.entity.get());
  EXPECT_EQ(c.animation->CharacterState, CS::Combat);
  // Three tiles at speed 3. The 81 frames stepped below are 1.35 seconds, enough to arrive and
  // turn back to the target.
  c.actions->SetMovePath({{5, 5}, {5, 8}}, 3);
  // Drops the writes made by the attack, so that entry 0 is the first write of the moving frame.
  c.animator->history.clear();
  Step();
  EXPECT_EQ(c.animation->CharacterState, CS::Walk);
  // Idle first, then Walk, within the one frame.
  ASSERT_GE(c.animator->history.size(), 2u);
  EXPECT_EQ(c.animator->history[0], "SetBool:Idle=true");
  EXPECT_NE(std::find(c.animator->history.begin(), c.animator->history.end(), "SetBool:Walk=true"),
            c.animator->history.end());
  Step(80);
  EXPECT_FALSE(c.actions->IsMoving());
  EXPECT_EQ(c.actions->State, CS::Combat);
  EXPECT_EQ(c.animation->CharacterState, CS::Combat);
  // Facing (9, 5) again from (5, 8).
  const float yaw = std::atan2(4.f, -3.f) * 180.f / 3.14159265f;
  EXPECT_NEAR(c.body->transform().rotation().eulerAngles().y, yaw, 0.5);
}

TEST_F(Animation, StateBoolsPerBodyKind) {
  CharacterAnimationController& player = Body(Kind::Player);
  EXPECT_EQ(TrueBools(StateNames()), std::vector<std::string>{"Idle"});
  player.SetCharacterState(CS::Work, true);
  EXPECT_EQ(TrueBools(StateNames()), std::vector<std::string>{"Work"});
  player.SetCharacterState(CS::FollowAndAttack, true);
  // This state has no bool on a player body. The Work bool is still lowered, and the controller
  // remembers the state.
  EXPECT_TRUE(TrueBools(StateNames()).empty());
  EXPECT_EQ(player.CharacterState, CS::FollowAndAttack);
  player.SetCharacterState(CS::Dead, true);
  player.Move({0, 0, 0}, {0, 0, 1}, 8, true, true);
  EXPECT_EQ(player.CharacterState, CS::Dead);  // a dead body shows no movement
  EXPECT_EQ(animator->speed, 1);

  // From here on animator, and with it TrueBools, refers to the NPC body.
  CharacterAnimationController& npc = Body(Kind::Npc);
  animator->recordHistory = true;
  npc.SetCharacterState(CS::Work, true);
  EXPECT_TRUE(TrueBools(StateNames()).empty());
  // The history would also show a Work bool that was raised and lowered again within the call,
  // which the final values cannot.
  for (const std::string& h : animator->history) EXPECT_EQ(h.find("Work=true"), std::string::npos) << h;
  npc.SetCharacterState(CS::Combat, true);
  EXPECT_EQ(TrueBools(StateNames()), std::vector<std::string>{"Combat"});
  // Shown already: one bool read, nothing set.
  animator->history.clear();
  npc.SetCharacterState(CS::Combat, true);
  EXPECT_TRUE(animator->history.empty());
}

TEST_F(Animation, WeaponAndWorkBools) {
  auto& managers = e.CreateObject("Definitions");
  auto& weapons = managers.AddComponent<WeaponTypeDefinitionManager>();
  auto define = [&](WeaponTypes type, const std::string& animation) {
    auto d = std::make_shared<WeaponTypeDefinitionObject>();
    d->WeaponTypeDefinitionData.WeaponType = type;
    d->WeaponTypeDefinitionData.AnimationName = animation;
    weapons.WeaponTypeDefinitions[type] = d;
  };
  define(WeaponTypes::Sword, "OneHanded");
  // Shares its animation name with Sword, so going from one to the other must leave the bool
  // raised.
  define(WeaponTypes::Axe, "OneHanded");
  define(WeaponTypes::Bow, "Bow");
  define(WeaponTypes::PickAxe, "Tool");
  CharacterAnimationController& a = Body(Kind::Player);
  const std::vector<std::string> bools{"OneHanded", "Bow", "Tool"};
  struct Case {
    WeaponTypes type;
    std::vector<std::string> raised;
  } cases[] = {{WeaponTypes::Sword, {"OneHanded"}},
               {WeaponTypes::Axe, {"OneHanded"}},
               {WeaponTypes::Bow, {"Bow"}},
               {WeaponTypes::PickAxe, {"Tool"}},
               {WeaponTypes::Hammer, {}}};
  // One controller runs through all rows, so each row also checks that the bool of the weapon
  // before it was lowered. Hammer has no definition: it lowers "Tool" and raises nothing.
  for (const Case& k : cases) {
    a.SetEquippedWeapon(k.type);
    EXPECT_EQ(TrueBools(bools), k.raised) << static_cast<int>(k.type);
  }
  const std::vector<std::string> work{"Geology", "Fishing", "Woodcutting", "Gathering"};
  a.SetWorkSkill(SkillType::Fishing);
  EXPECT_EQ(TrueBools(work), std::vector<std::string>{"Fishing"});
  // A skill without a work bool still clears the one raised before it.
  a.SetWorkSkill(SkillType::Strength);
  EXPECT_TRUE(TrueBools(work).empty());

  // An NPC body takes its resting pose and weapon whenever it is switched on.
  auto& o = e.CreateObject("Npc");
  // Switched off while it is put together, so that the weapon type is already set when the
  // components are enabled.
  o.SetActive(false);
  auto& npcAnimator = o.AddComponent<engine::Animator>();
  o.AddComponent<FakeNpcBody>();
  o.AddComponent<CharacterAnimationController>();
  o.AddComponent<NpcAnimationController>().WeaponType = WeaponTypes::Bow;
  o.SetActive(true);
  EXPECT_TRUE(npcAnimator.GetBool("Bow"));
  EXPECT_TRUE(npcAnimator.GetBool("Idle"));
}

TEST_F(Animation, TurnsTwelvePercentOfTheWayPerFrameAtSixtyFramesPerSecond) {
  CharacterAnimationController& a = Body(Kind::Player);
  engine::Transform& t = a.transform();
  e.Frame();  // frame time 1/60
  const engine::Quaternion goal = engine::Quaternion::LookRotation({1, 0, 0});
  a.Move({1, 0, 2}, {1, 0, 0}, 4, true, true);
  // The body starts unrotated, so one step is 12 percent of the way from the identity to the goal.
  EXPECT_TRUE(engine::Approximately(t.rotation(), engine::Quaternion::Lerp({}, goal, 0.12f)));
  EXPECT_EQ(t.position(), engine::Vector3(1, 0, 2));
  // Without rotation the body is left where it is.
  a.Move({5, 0, 5}, {1, 0, 0}, 4, true, false);
  EXPECT_EQ(t.position(), engine::Vector3(1, 0, 2));
  // A purely vertical movement neither turns nor places the body.
  const engine::Quaternion before = t.rotation();
  a.Move({7, 3, 7}, {0, 1, 0}, 4, true, true);
  EXPECT_EQ(t.position(), engine::Vector3(1, 0, 2));
  EXPECT_EQ(t.rotation(), before);
}

TEST_F(Animation, EventBehaviourFiresOncePerLoopAndAgainAfterReEntry) {
  CharacterAnimationController& a = Body(Kind::Player);
  (void)a;
  auto& child = e.CreateObject("Effects", &animator->object());
  child.SetActive(false);  // found even when inactive
  auto& other = child.AddComponent<AnimationEvent>();
  other.EventId = "Splash";
  // Second on the same object, behind a component with another id, so the right one has to be
  // picked by EventId and not by position.
  auto& strike = child.AddComponent<AnimationEvent>();
  strike.EventId = "Strike";
  std::vector<float> firedAt;
  // For a looping state the normalized time counts whole loops plus the fraction, so 1.5 is the
  // middle of the second loop.
  strike.PlayEvent += [&] { firedAt.push_back(animator->GetCurrentAnimatorStateInfo().normalizedTime); };
  auto behaviour = std::make_shared<AnimationEventBehaviour>();
  behaviour->EventId = "Strike";
  behaviour->Interval = 0.5f;
  animator->SetStateLength("Mining", 1.0f, true);
  animator->AddBehaviour("Mining", behaviour);
  animator->Play("Mining");
  const float frame = 1.f / 60;
  for (int i = 0; i < 170; ++i) e.Frame();  // about 2.83 loops
  ASSERT_EQ(firedAt.size(), 3u);
  // The state lasts one second, so a frame is 1/60 of normalized time. The event comes in the
  // first frame at or past each middle, hence a tolerance of just over one frame around 0.5, 1.5
  // and 2.5.
  for (std::size_t i = 0; i < firedAt.size(); ++i)
    EXPECT_NEAR(firedAt[i], 0.5f + static_cast<float>(i), frame * 1.01f);
  animator->Play("Idle");
  animator->Play("Mining");
  firedAt.clear();
  // 40 frames reach about 0.67, past the middle once. The event fires again only if entering the
  // state anew cleared what was remembered of the loops before.
  for (int i = 0; i < 40; ++i) e.Frame();
  ASSERT_EQ(firedAt.size(), 1u);
  EXPECT_NEAR(firedAt[0], 0.5f, frame * 1.01f);
}

TEST_F(Animation, WeaponMeshesHideForTheStateAndComeBackAfterIt) {
  CharacterAnimationController& a = Body(Kind::Player);
  (void)a;
  auto& slots = animator->object().AddComponent<FakeSlots>();
  // Both behaviours sit on the same state: this one acts on entering it, the next on leaving it.
  animator->AddBehaviour("Fishing", std::make_shared<DisableWeaponMeshesBehaviour>());
  animator->AddBehaviour("Fishing", std::make_shared<EnableWeaponMeshesBehaviour>());
  animator->AddBoolTransition("Fishing", "Fishing");
  // Raising the bool enters the state at once, so no frame is needed before the calls are checked.
  animator->SetBool("Fishing", true);
  EXPECT_EQ(slots.calls, (std::vector<std::string>{"6-", "5-"}));
  animator->Play("Idle");
  EXPECT_EQ(slots.calls, (std::vector<std::string>{"6-", "5-", "6+", "5+"}));
}

TEST_F(Animation, ClipEventsReachOnlyTheirFixedOperations) {
  // Building the world may already have logged errors, so later counts are compared with this one.
  const int errors = e.log().Count(engine::LogType::Error);
  CharacterAnimationController& a = Body(Kind::Player);
  auto& effect = animator->object().AddComponent<AnimationEvent>();
  int played = 0;
  effect.PlayEvent += [&] { ++played; };
  animator->RaiseClipEvent(Clip("Play"));
  EXPECT_EQ(played, 1);
  animator->RaiseClipEvent(Clip("PlayActionAudio", 0));
  EXPECT_EQ(e.log().Count(engine::LogType::Error), errors);
  animator->RaiseClipEvent(Clip("PlayActionAudio", 42));
  EXPECT_TRUE(e.log().Contains("Work Action not in audio events dictionary"));
  animator->RaiseClipEvent(Clip("Destroy"));
  EXPECT_TRUE(e.log().Contains("Animation clip event Destroy has no receiver; ignored"));
  EXPECT_EQ(played, 1);
  a.PlayActionAudio(static_cast<AnimationWorkAction>(-1));
  // Three calls have been turned down by now, 42, Destroy and -1, yet the count rises by two: one
  // of the messages is not logged as an error.
  EXPECT_EQ(e.log().Count(engine::LogType::Error), errors + 2);
  EXPECT_STREQ(CharacterAnimationController::WorkActionAudio(AnimationWorkAction::FishingHitWater),
               "sfx_fishing_plop");
}

}  // namespace
}  // namespace varnhold
