/*
 * Exercises mounting and dismounting on a rig built by hand, and then with a mount body drawn from
 * a pool. Rider builds a player with an animator, cloth and cloak bone, Mount builds the animal
 * with its seat and side trigger, and the two meet in MountController::Mount and Dismount. Both
 * take an instant flag; without it the work ends only when the test plays the clip's events
 * through the rider's Start_ and End_ calls. The dissolve, the weapons and the callbacks write to
 * one log, so the order of the steps is checked too.
 */
#include "entities/players/mount_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item_definition_manager.h"
#include "engine/anim/animator.h"
#include "engine/physics/cloth.h"
#include "entities/appearance/bone_scales.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/riding_rig.h"
#include "entities/players/player_mount_controller.h"
#include "entities/players/player_world.h"
#include "entities/players/riding_parts.h"

namespace varnhold {
namespace {

using Log = std::vector<std::string>;

// Stands in for the mount's dissolve effect and writes down each request instead of animating. It
// begins dissolved, so a mount counts as visible only after ReMaterialize. Show and ResetSetup
// leave no trace in the log.
class LoggedDissolve : public engine::Component, public IDissolve, public IPooledDissolve {
 public:
  void DissolveMesh(Callback, std::optional<engine::Color>, float delay) override {
    // The delay is logged in whole tenths of a second: a DissolveDelay of 0.3 becomes "dissolve
    // 3".
    log->push_back("dissolve " + std::to_string(static_cast<int>(delay * 10)));
    dissolved = true;
  }
  void ReMaterialize(Callback, std::optional<engine::Color> color, float delay) override {
    // The word "coloured" appears only when a colour was passed, so the log also shows whether the
    // effect was tinted.
    log->push_back(std::string("materialize ") + (color ? "coloured " : "") + std::to_string(static_cast<int>(delay * 10)));
    dissolved = false;
  }
  void Hide() override {
    log->push_back("hide");
    dissolved = true;
  }
  void Show() override {}
  bool IsDissolved() const override { return dissolved; }
  void ResetSetup() override {}
  void SetupInstant() override { log->push_back("setup"); }
  Log* log = nullptr;
  bool dissolved = true;
};

// Reports each visibility change to the log, which shows when in the sequence the rider's weapons
// go away and return.
class LoggedWeapons : public Controller, public IWeaponVisibility {
 public:
  explicit LoggedWeapons(Log* log) : log(log) {}
  void Activate() override {}
  void Deactivate() override {}
  void SetWeaponVisibility(bool visible) override { log->push_back(visible ? "weapons shown" : "weapons hidden"); }
  Log* log;
};

class MountBodyTest : public PlayerWorld {
 protected:
  // Builds the player and leaves pointers to its parts in the fixture, so a second call makes
  // rider, cloth and cloak point at the newer player. With ridingMountId left at 0 the tests mount
  // by hand; the pooled test passes a mount's id and waits for the controller to fetch the body.
  Player Rider(bool local, std::int32_t ridingMountId = 0) {
    auto add = [this, ridingMountId](PlayerEntity& p) {
      p.AddController(std::make_shared<LoggedWeapons>(&log));
      p.AddController(std::make_shared<PlayerMountController>(ridingMountId));
    };
    Player p = local ? MakeLocal(add) : MakeRemote(add);
    p.body->AddComponent<engine::Animator>();
    rider = &p.body->AddComponent<SimpleRider>();
    cloth = &world.Engine().CreateObject("Cape", p.body).AddComponent<engine::Cloth>();
    // The cloth starts with one collider of its own, so a test can tell a list that was replaced
    // from one that was left as it was.
    cloth->capsuleColliders = {&world.Engine().CreateObject("Leg").AddComponent<engine::CapsuleCollider>()};
    engine::SceneObject& skeleton = world.Engine().CreateObject("Skeleton", p.body);
    cloak = &world.Engine().CreateObject("Cloak1", &skeleton).transform();
    // The skeleton is inactive while the helper is added and its bone assigned, so the bone is
    // already in place when the object becomes active.
    skeleton.SetActive(false);
    skeleton.AddComponent<SkeletonHelper>().CloakBone1 = cloak;
    skeleton.SetActive(true);
    return p;
  }

  // Builds a complete mount with its seat 1.4 above the origin. With withCapsule false the rider
  // adjustment has no collider, and the capsule member keeps whatever an earlier call left there.
  MountController& Mount(bool withCapsule = true) {
    engine::SceneObject& o = world.Engine().CreateObject("Strider");
    o.AddComponent<engine::Animator>();
    auto& rig = o.AddComponent<SimpleMount>();
    rig.Animal = &o.transform();
    rig.MountPoint = &world.Engine().CreateObject("Seat", &o).transform();
    rig.MountPoint->SetLocalPosition({0, 1.4f, 0});
    auto& trigger = world.Engine().CreateObject("Side", &o).AddComponent<RiderMountTrigger>();
    trigger.MountID = 1;
    rig.MountTriggers = {&trigger};
    RiderAdjustments adjustments;
    adjustments.Gender = GenderType::Male;
    if (withCapsule) {
      capsule = &world.Engine().CreateObject("Saddle", &o).AddComponent<engine::CapsuleCollider>();
      adjustments.MountCollider = capsule;
    }
    rig.RiderAdjustmentsList = {adjustments};
    o.AddComponent<LoggedDissolve>().log = &log;
    o.AddComponent<CharacterAnimationController>();
    auto& mount = o.AddComponent<MountController>();
    // The two delays differ so that the log can tell them apart: 0.2 shows as "materialize
    // coloured 2" and 0.3 as "dissolve 3".
    mount.MaterializeDelay = 0.2f;
    mount.DissolveDelay = 0.3f;
    return mount;
  }

  // The returned callback captures the fixture and ignores the mount it is given; only the moment
  // it runs matters.
  IMountBody::Callback Note(const std::string& what) {
    return [this, what](IMountBody*) { log.push_back(what); };
  }

  Log log;
  SimpleRider* rider = nullptr;
  engine::Cloth* cloth = nullptr;
  engine::CapsuleCollider* capsule = nullptr;
  engine::Transform* cloak = nullptr;
};

TEST_F(MountBodyTest, AMountHandsTheMovementOverAndBack) {
  // Both ways must end in the same state. Each pass builds a new player and mount, so nothing
  // carries over but the log, which is cleared.
  for (bool instant : {true, false}) {
    log.clear();
    Player p = Rider(true);
    MountController& mount = Mount();
    // Moved before mounting, so that the mount, which was built elsewhere, has to take over the
    // player's position.
    p.body->transform().SetPosition({3, 0, 4});
    mount.Mount(*p.entity, Note("mounted"), instant);
    if (!instant) {
      // The rig's clip has not begun: the mount already carries the player, the callback waits.
      EXPECT_EQ(rider->RiderState(), RiderState::Mounting);
      EXPECT_EQ(log, (Log{"setup", "materialize coloured 2", "weapons hidden"}));
      rider->Start_Mounting();
      rider->End_Mounting();
    }
    EXPECT_EQ(log, (Log{"setup", "materialize coloured 2", "weapons hidden", "mounted"}));
    EXPECT_EQ(p.actions->ActiveTransform(), &mount.transform());
    EXPECT_TRUE(engine::Approximately(mount.transform().position(), {3, 0, 4}));
    EXPECT_EQ(rider->RiderState(), RiderState::Mounted);
    // The saddle's capsule takes the place of the cloth's own collider while riding.
    EXPECT_EQ(cloth->capsuleColliders, (std::vector<engine::CapsuleCollider*>{capsule}));
    // The handler waiting for the clip must have removed itself, or a later mounting would run
    // this callback again.
    EXPECT_EQ(rider->OnEndMounting.ListenerCount(), 0u);
    EXPECT_TRUE(mount.IsVisible());

    // Carried by the mount's own movement.
    mount.SetMoveVector({6, 0, 4}, {1, 0, 0}, 3);
    EXPECT_TRUE(engine::Approximately(mount.transform().position(), {6, 0, 4}));
    // The body hangs from the seat, so moving the mount moves the rider with it.
    EXPECT_EQ(p.body->transform().parent(), rider->Montura()->MountPoint);

    log.clear();
    // The bone is tilted by 30 degrees first; otherwise the identity rotation expected after the
    // dismount would prove nothing.
    cloak->SetLocalRotation(engine::Quaternion::Euler(-30, 0, 0));
    // The last argument chooses how the mount disappears: true dissolves it after DissolveDelay,
    // false hides it at once, as the weapon cases below show.
    mount.Dismount(*p.entity, Note("dismounted"), instant, true);
    if (!instant) {
      // The dissolve begins together with the clip, while the weapons and the callback wait for
      // its end.
      EXPECT_EQ(log, (Log{"dissolve 3"}));
      rider->Start_Dismounting();
      rider->End_Dismounting();
    }
    EXPECT_EQ(log, (Log{"dissolve 3", "weapons shown", "dismounted"}));
    EXPECT_EQ(p.actions->ActiveTransform(), &p.body->transform());
    EXPECT_TRUE(cloth->capsuleColliders.empty());
    EXPECT_EQ(rider->RiderState(), RiderState::Dismounted);
    EXPECT_EQ(rider->Montura(), nullptr);
    EXPECT_EQ(rider->OnEndDismounting.ListenerCount(), 0u);
    EXPECT_TRUE(engine::Approximately(cloak->localRotation(), engine::Quaternion::identity()));
    EXPECT_FALSE(mount.IsVisible());
  }
}

// Each case switches off one of the two conditions. The weapons are the only thing that depends on
// them: the mount is hidden and the rider's MountController cleared in all three.
TEST_F(MountBodyTest, WeaponsComeBackOnlyWhileTheMountAndTheRidersControllerLive) {
  struct WeaponCase {
    const char* name;
    bool mountActive, controllerGoing, shown;
  };
  const WeaponCase cases[] = {
      {"both live", true, false, true},
      {"mount switched off", false, false, false},
      {"controller going", true, true, false},
  };
  for (const WeaponCase& c : cases) {
    Player p = Rider(false);
    MountController& mount = Mount(false);
    mount.Mount(*p.entity, nullptr, true);
    EXPECT_EQ(cloth->capsuleColliders.size(), 1u) << c.name;  // no saddle capsule: the cloth keeps its own
    log.clear();
    if (!c.mountActive) mount.object().SetActive(false);
    // Marks the controller as going away without removing it, so the dismount still finds it and
    // has to look at the flag.
    if (c.controllerGoing) p.entity->GetController<PlayerMountController>()->IsDestroying = true;
    mount.Dismount(*p.entity, nullptr, true, false);
    EXPECT_EQ(log, c.shown ? (Log{"hide", "weapons shown"}) : (Log{"hide"})) << c.name;
    EXPECT_EQ(p.actions->MountController, nullptr) << c.name;
  }
}

TEST_F(MountBodyTest, ARiderGoneBeforeItsDismountEndsIsLeftAloneAndTheMountsCallbackStillRuns) {
  Player p = Rider(false);
  MountController& mount = Mount();
  mount.Mount(*p.entity, nullptr, true);
  // Not instant, so the callback and the end of the dismount stay pending until the clip's events
  // are played below.
  mount.Dismount(*p.entity, Note("dismounted"), false, true);
  ASSERT_EQ(rider->RiderState(), RiderState::Dismounting);
  // Drops the dissolve entry, so what follows is only what happens after the player has gone. No
  // "weapons shown" may appear there.
  log.clear();
  Despawn(p);
  // The clip ends on the body the freed player left.
  rider->Start_Dismounting();
  rider->End_Dismounting();
  EXPECT_EQ(log, Log{"dismounted"});
  EXPECT_EQ(rider->OnEndDismounting.ListenerCount(), 0u);
  EXPECT_EQ(rider->OnEndMounting.ListenerCount(), 0u);
}

// While a rider stands still on its mount, a change of the mount's animation (its shown state, its
// animator's playback speed) wakes the rider's actions; once the rider is off, taken off at once or by
// the clip after its player left, nothing the old mount's animation does wakes them.
TEST_F(MountBodyTest, ADismountedRiderIsNotWokenByItsOldMount) {
  for (bool playerLeftFirst : {false, true}) {
    SCOPED_TRACE(playerLeftFirst ? "the player left before the dismount ended" : "taken off at once");
    Player p = Rider(false);
    CharacterActionsController* actions = p.actions;
    MountController& mount = Mount();
    auto* animation = mount.GetComponent<CharacterAnimationController>();
    auto* animator = mount.GetComponent<engine::Animator>();
    mount.Mount(*p.entity, nullptr, true);
    // Mounting leaves the actions awake for a while. They must fall asleep before each change, or
    // the check after it would pass without any wake-up.
    ASSERT_TRUE(world.PumpUntil([&] { return actions->asleep(); }, 100));
    animator->speed = 2;
    EXPECT_FALSE(actions->asleep());
    ASSERT_TRUE(world.PumpUntil([&] { return actions->asleep(); }, 100));
    animation->SetCharacterState(CharacterState::Combat, true);
    EXPECT_FALSE(actions->asleep());
    // Back to Idle, so that the switch to Combat after the dismount is again a real change of
    // state.
    animation->SetCharacterState(CharacterState::Idle, true);

    if (playerLeftFirst) {
      mount.Dismount(*p.entity, nullptr, false, true);
      Despawn(p);
      rider->Start_Dismounting();
      rider->End_Dismounting();
    } else {
      mount.Dismount(*p.entity, nullptr, true, true);
    }
    ASSERT_TRUE(world.PumpUntil([&] { return actions->asleep(); }, 100));
    // The same kinds of change that woke the rider above, plus a movement, now have to leave it
    // asleep.
    animator->speed = 3;
    animation->SetCharacterState(CharacterState::Combat, true);
    animation->Move(mount.transform().position(), {1, 0, 0}, 3, true, true);
    EXPECT_TRUE(actions->asleep());
    mount.object().SetActive(false);
  }
}

// One id ties the pieces together: the item definition carries it as ServerId, the rider is
// created with it, and the pool counts its idle bodies under it.
constexpr std::int32_t kStrider = 130;
constexpr const char* kStriderPath = "Assets/Prefabs/Mounts/Strider.prefab";

// Riders whose own mount controller takes the mount body from the pool.
class PooledMountTest : public MountBodyTest {
 protected:
  // The item definition has to be in the tables and its prefab registered before LoadPool runs,
  // since the pool is loaded from them.
  PooledMountTest() {
    auto& items = world.Common().AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    auto item = std::make_shared<EquipableItem>();
    item->ServerData().ServerId = kStrider;
    item->ItemData().Type = ItemTypes::MountItem;
    item->TemplatePath = kStriderPath;
    group.Objects.push_back(item);
    items.BuildTables(group);
    // The prefab is built by Mount(), so a pooled body has the same logging parts as the
    // hand-built ones. Each body made this way also resets the fixture's capsule pointer.
    world.Engine().assets().RegisterPrefab(
        kStriderPath, [this](engine::Scene&, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& body = Mount().object();
          if (parent) body.transform().SetParent(parent, false);
          return body;
        });
    mounts = &world.Common().AddComponent<MountPool>();
    EXPECT_TRUE(world.Run(mounts->LoadPool()));
  }

  MountPool* mounts = nullptr;
};

TEST_F(PooledMountTest, ARiderWhoLeavesMidDismountIsTakenOffAtOnceAndTheMountGoesBack) {
  Player p = Rider(false, kStrider);
  auto* riding = p.entity->GetController<PlayerMountController>();
  // The mount does not arrive with the player; it takes some pumps before the controller has it.
  ASSERT_TRUE(world.PumpUntil([&] { return riding->CurrentMount() != nullptr; }, 30));
  ASSERT_EQ(rider->RiderState(), RiderState::Mounted);
  // Any mount message while riding takes the player off, here with the animated dismount.
  p.entity->PacketInstanceObserver()->Invoke(std::make_shared<ServerUpdateMountPacket>());
  ASSERT_EQ(rider->RiderState(), RiderState::Dismounting);
  // The body is still out with its rider while the clip runs.
  ASSERT_EQ(mounts->IdleCount(kStrider), 0u);

  // Despawning finishes the pending dismount at once and removes the clip's listener, without
  // waiting for the end event.
  Despawn(p);
  EXPECT_EQ(rider->RiderState(), RiderState::Dismounted);
  EXPECT_EQ(rider->OnEndDismounting.ListenerCount(), 0u);
  ASSERT_TRUE(world.PumpUntil([&] { return mounts->IdleCount(kStrider) == 1; }, 30));
  // A late end of the clip on the body it left reaches no one.
  rider->Start_Dismounting();
  rider->End_Dismounting();
  world.Pump(3);
  // Still one and not two: the late clip must not hand the same body back a second time.
  EXPECT_EQ(mounts->IdleCount(kStrider), 1u);
}

}  // namespace
}  // namespace varnhold
