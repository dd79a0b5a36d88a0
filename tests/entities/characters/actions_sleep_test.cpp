/*
 * Checks when a character's actions component may sleep and what wakes it, using bodies from
 * CharacterWorld whose dissolve effect reports its changes. One table lists single changes made to
 * a sleeping body or to its neighbour and whether the body wakes. The other tests walk a sleeper
 * beside a body that stays awake and demand equal positions, so that sleeping leaves no trace in
 * the movement. Bodies need a few frames of standing before they sleep, so each test steps the
 * world first and asserts the sleep before it relies on it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/routine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_world.h"

namespace varnhold {

namespace {

using CS = varnhold::CharacterState;

// A dissolve effect that tells of every change, as the bodies' own effect does: a body carrying it may
// sleep while it stands (one with the plain fake never does).
class NotifyingDissolve : public FakeDissolve {
 public:
  bool NotifiesChanges() const override { return true; }
  // In each override the fake records the change before the notice goes out, so a listener already
  // reads the new state.
  void DissolveMesh(Callback done, std::optional<engine::Color> color, float delay) override {
    FakeDissolve::DissolveMesh(std::move(done), color, delay);
    NotifyChanged();
  }
  void ReMaterialize(Callback done, std::optional<engine::Color> color, float delay) override {
    FakeDissolve::ReMaterialize(std::move(done), color, delay);
    NotifyChanged();
  }
  void Hide() override {
    FakeDissolve::Hide();
    NotifyChanged();
  }
  void Show() override {
    FakeDissolve::Show();
    NotifyChanged();
  }
  void ResetSetup() override {
    FakeDissolve::ResetSetup();
    NotifyChanged();
  }
};

// A mount that leaves a standing rider alone.
struct StillMount : engine::Component, IMountController {
  engine::Transform& MountTransform() override { return transform(); }
  void SetMoveVector(engine::Vector3, engine::Vector3, float) override {}
  // Keeps the mount itself from being a reason to stay awake; the table tests only the act of
  // setting it.
  bool StandsStill() const override { return true; }
};

// The helpers are made public because the lambdas in the tables below live outside the class and
// reach them through a reference.
class ActionsSleep : public CharacterWorld {
 public:
  using Character = CharacterWorld::Character;
  using CharacterWorld::e;

  // A body whose dissolve tells of its changes, standing on (x, z).
  Character Sleeper(int x, int z) {
    // The effect is added while the body is being built, then looked up and stored, so that the
    // tests act on this dissolve through c.dissolve.
    Character c = MakeCharacter(x, z, false, [](engine::SceneObject& body) { body.AddComponent<NotifyingDissolve>(); });
    c.dissolve = c.body->GetComponent<NotifyingDissolve>();
    return c;
  }
};

// The change gets the body under test and a second one four tiles away; wakes tells whether the
// first is awake directly afterwards.
struct WakeCase {
  const char* name;
  std::function<void(ActionsSleep&, ActionsSleep::Character& body, ActionsSleep::Character& other)> change;
  bool wakes;
};

const WakeCase kWakeCases[] = {
    {"ANewPath", [](auto&, auto& c, auto&) { c.actions->SetMovePath({{5, 5}, {9, 5}}, 3); }, true},
    {"ATargetSet", [](auto&, auto& c, auto& o) { c.actions->Target = EntityHandle(o.entity.get()); }, true},
    {"ATargetDropped", [](auto&, auto& c, auto&) { c.actions->Target.Reset(); }, true},
    {"AMountSet",
     [](auto& w, auto& c, auto&) { c.actions->MountController = &w.e.CreateObject("Mount").template AddComponent<StillMount>(); },
     true},
    {"AStateShown", [](auto&, auto& c, auto&) { c.animation->SetCharacterState(CS::Work, true); }, true},
    {"AnAnimationStep",
     [](auto&, auto& c, auto&) { c.animation->Move(c.body->transform().position(), {1, 0, 0}, 3, true, true); },
     true},
    {"AnAnimationReset", [](auto&, auto& c, auto&) { c.animation->Reset(); }, true},
    {"AShownStateWritten", [](auto&, auto& c, auto&) { c.animation->CharacterState = CS::Walk; }, true},
    {"APlaybackSpeedWritten", [](auto&, auto& c, auto&) { c.animation->Animator()->speed = 2; }, true},
    {"AWatchedMountSpeedWritten",
     [](auto&, auto& c, auto& o) {
       // Registers the sleeping body with the other's animation, as a rider would watch its mount.
       // AnUnwatchedPlaybackSpeed makes the same write without this line and must not wake it.
       o.animation->WakeOnStillnessChange(c.actions);
       o.animation->Animator()->speed = 2;
     },
     true},
    {"AShownBoolWritten", [](auto&, auto& c, auto&) { c.animator->SetBool("Idle", false); }, true},
    {"AnUnwatchedPlaybackSpeed", [](auto&, auto&, auto& o) { o.animation->Animator()->speed = 2; }, false},
    {"AWatchedMountAnimation",
     [](auto&, auto& c, auto& o) {
       o.animation->WakeOnStillnessChange(c.actions);
       o.animation->SetCharacterState(CS::Combat, true);
     },
     true},
    {"ADissolveHidden", [](auto&, auto& c, auto&) { c.dissolve->Hide(); }, true},
    {"AnEnableAgain",
     [](auto&, auto& c, auto&) {
       // Both calls come without a frame between them, so it is the enabling itself that has to
       // leave the body awake.
       c.actions->SetEnabled(false);
       c.actions->SetEnabled(true);
     },
     true},
    {"AnotherBodysPath", [](auto&, auto&, auto& o) { o.actions->SetMovePath({{5, 9}, {9, 9}}, 3); }, false},
    {"AnUnwatchedAnimation", [](auto&, auto&, auto& o) { o.animation->SetCharacterState(CS::Combat, true); }, false},
    {"AWorkSkillBool", [](auto&, auto& c, auto&) { c.animation->SetWorkSkill(SkillType::Fishing); }, false},
    {"APlacement", [](auto&, auto& c, auto&) { c.actions->SetMapPosition({7, CharacterWorld::kGroundHeight, 7}, 0); }, false},
};

TEST_F(ActionsSleep, AStandingBodySleepsAndWhatItsUpdateReadsWakesIt) {
  for (const WakeCase& k : kWakeCases) {
    auto c = Sleeper(5, 5);
    auto other = Sleeper(5, 9);
    Step(3);
    ASSERT_TRUE(c.actions->asleep()) << k.name;
    // No frame runs between the change and the check: the wake has to come from the change itself,
    // not from a later update.
    k.change(*this, c, other);
    EXPECT_EQ(!c.actions->asleep(), k.wakes) << k.name;
    // The next case stands its bodies on the same tiles, so this pair is switched off first.
    c.body->SetActive(false);
    other.body->SetActive(false);
  }
}

TEST_F(ActionsSleep, ABodyBackToStandingSleepsAgainAndARemainingDissolveIsUndoneFirst) {
  auto c = Sleeper(5, 5);
  // Two tiles at speed 4 take half a second, or 30 frames of 1/60 s. After 2 frames the body is
  // still walking; 60 more are ample to arrive and fall asleep.
  c.actions->SetMovePath({{5, 5}, {7, 5}}, 4);
  Step(2);
  EXPECT_FALSE(c.actions->asleep());  // walking
  Step(60);
  EXPECT_FALSE(c.actions->IsMoving());
  EXPECT_TRUE(c.actions->asleep());
  c.dissolve->Hide();
  // One frame is enough for all of it: the hide has woken the body, its update re-materialises it
  // and it sleeps again.
  Step();
  EXPECT_EQ(c.dissolve->calls, (std::vector<std::string>{"hide", "in"}));
  EXPECT_TRUE(c.actions->asleep());
}

// Moments at which a path reaches a body that has slept for a while.
struct ResumeCase {
  const char* name;
  // Gives both bodies their path, now or later in a frame it runs.
  std::function<void(ActionsSleep&, const std::function<void()>& givePaths)> deliver;
};

// The function is taken by value because a coroutine keeps its parameters across the yield, while
// a reference could outlive what it refers to.
engine::Routine AfterTheUpdates(std::function<void()> run) {
  co_yield engine::NextFrame{};
  run();
}

const ResumeCase kResumeCases[] = {
    {"BetweenFrames", [](ActionsSleep&, const auto& give) { give(); }},
    {"InARoutineAfterTheUpdates",
     [](ActionsSleep& w, const auto& give) {
       w.grid->StartRoutine(AfterTheUpdates(give));
       w.Step();
     }},
};

TEST_F(ActionsSleep, AWokenBodyStepsAsOneThatNeverSlept) {
  for (const ResumeCase& k : kResumeCases) {
    auto sleeper = Sleeper(5, 5);
    auto awake = MakeCharacter(5, 10);  // its dissolve tells nothing: it never sleeps
    // 90 frames are 1.5 s. If the first step counted that time, the sleeper would jump 4.5 tiles
    // ahead at speed 3.
    Step(90);
    ASSERT_TRUE(sleeper.actions->asleep()) << k.name;
    ASSERT_FALSE(awake.actions->asleep()) << k.name;
    k.deliver(*this, [&] {
      sleeper.actions->SetMovePath({{5, 5}, {15, 5}}, 3);
      awake.actions->SetMovePath({{5, 10}, {15, 10}}, 3);
    });
    for (int i = 0; i < 20; ++i) {
      Step();
      // Compared exactly and not within a tolerance, since even a slightly different step time
      // would be a difference in behaviour. The paths differ only in z, so x can be compared
      // directly.
      EXPECT_EQ(sleeper.body->transform().position().x, awake.body->transform().position().x) << k.name << i;
    }
    // Guards against two bodies that agree because neither moved: 20 frames at speed 3 cover about
    // one tile.
    EXPECT_GT(sleeper.body->transform().position().x, 5.5f) << k.name;
    sleeper.body->SetActive(false);
    awake.body->SetActive(false);
  }
}

TEST_F(ActionsSleep, ABodyDisabledWhileAsleepCountsItsFirstStepFromItsLastFrameAsAnAwakeOne) {
  auto sleeper = Sleeper(5, 5);
  auto awake = MakeCharacter(5, 10);
  Step(30);
  ASSERT_TRUE(sleeper.actions->asleep());
  sleeper.actions->SetEnabled(false);
  awake.actions->SetEnabled(false);
  // While disabled neither body steps, so these 12 frames pile up and the next step covers 13: 3 *
  // 13 / 60 = 0.65 tiles, to x = 5.65.
  Step(12);
  sleeper.actions->SetEnabled(true);
  awake.actions->SetEnabled(true);
  sleeper.actions->SetMovePath({{5, 5}, {15, 5}}, 3);
  awake.actions->SetMovePath({{5, 10}, {15, 10}}, 3);
  Step();
  // Thirteen frames' time in one step, as for a body that never slept.
  EXPECT_NEAR(awake.body->transform().position().x, 5 + 3 * 13 / 60.f, 0.01f);
  EXPECT_EQ(sleeper.body->transform().position().x, awake.body->transform().position().x);
}

}  // namespace
}  // namespace varnhold
