/*
 * Tests the mount controller with the real mount pool and a fake mount body. Server messages go
 * straight to the player's packet observer; the controller then takes a body from the pool, which
 * can need several frames, and seats the rider. The fake records the calls it gets and leaves the
 * end of a dismount to the test, so the steps back to the pool can be checked one at a time.
 * Cooldowns depend on the world's UTC clock, which the tests move by hand.
 */
#include "entities/players/player_mount_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item_definition_manager.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_body_parts.h"
#include "entities/players/mount_body.h"
#include "entities/players/player_world.h"
#include "entities/zones/map_collection.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {
namespace {

constexpr std::int32_t kStrider = 130;
constexpr std::int32_t kBoar = 131;
constexpr std::int32_t kNoBody = 132;  // an item whose template fails to load
constexpr const char* kStriderPath = "Assets/Prefabs/Mounts/Strider.prefab";
constexpr const char* kBoarPath = "Assets/Prefabs/Mounts/Boar.prefab";
constexpr const char* kBrokenPath = "Assets/Prefabs/Mounts/Broken.prefab";

// A mount body that records what it is asked and ends its sequences when the test says so.
class FakeMount : public engine::Component, public IPooledMount, public IMountBody, public IDissolve {
 public:
  void SetMountId(std::int32_t id) override { mountId = id; }
  // Becomes visible at once and does not use the callback, so a mount counts as seated here
  // without a finished animation.
  void Mount(PlayerEntity&, IMountBody::Callback, bool instant) override {
    calls.push_back(instant ? "mount instant" : "mount");
    visible = true;
  }
  // With dissolve the body stays visible until the test clears the flag, as during a fade; without
  // it the body vanishes at once. The callback is kept for EndDismount in both cases.
  void Dismount(PlayerEntity&, IMountBody::Callback onDismounted, bool instant, bool dissolve) override {
    calls.push_back(std::string(instant ? "dismount instant" : "dismount") + (dissolve ? " dissolve" : ""));
    if (!dissolve) visible = false;
    pending = std::move(onDismounted);
  }
  bool IsVisible() const override { return visible; }
  // The riding rig's end of the dismount.
  void EndDismount() {
    // The callback is taken out and cleared before it runs, so a second EndDismount does nothing
    // and a callback that starts another dismount does not have its new one erased.
    auto callback = std::move(pending);
    pending = nullptr;
    if (callback) callback(this);
  }

  void DissolveMesh(IDissolve::Callback, std::optional<engine::Color>, float) override {}
  void ReMaterialize(IDissolve::Callback, std::optional<engine::Color>, float) override {}
  void Hide() override { calls.push_back("hide"); }
  void Show() override { calls.push_back("show"); }
  // Follows the visible flag, which lets a test decide the moment a fade is over.
  bool IsDissolved() const override { return !visible; }
  void ResetSetup() override {}

  std::int32_t mountId = 0;
  bool visible = false;
  IMountBody::Callback pending;
  std::vector<std::string> calls;
};

class PlayerMountTest : public PlayerWorld {
 protected:
  // Prepares two mounts with working prefabs and a third whose item exists but whose prefab load
  // fails. The item tables are built before the pool loads, and the active map allows riding, so a
  // refusal comes from whatever a test changes.
  PlayerMountTest() {
    auto& items = world.Common().AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    for (auto [id, path] :
         {std::pair{kStrider, kStriderPath}, std::pair{kBoar, kBoarPath}, std::pair{kNoBody, kBrokenPath}}) {
      auto item = std::make_shared<EquipableItem>();
      item->ServerData().ServerId = id;
      item->ItemData().Type = ItemTypes::MountItem;
      item->TemplatePath = path;
      group.Objects.push_back(item);
    }
    items.BuildTables(group);
    for (const char* path : {kStriderPath, kBoarPath}) {
      world.Engine().assets().RegisterPrefab(
          path, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& o = scene.CreateObject("Mount", parent);
            o.AddComponent<FakeMount>();
            return o;
          });
    }
    world.Engine().assets().faults.failAddresses.insert(kBrokenPath);
    mounts = &world.Common().AddComponent<MountPool>();
    maps = &world.Common().AddComponent<MapCollection>();
    maps->ActiveMap = std::make_shared<MapDefinition>();
    maps->ActiveMap->MapDataDefinition = std::make_shared<MapDataDefinition>();
    maps->ActiveMap->MapDataDefinition->AllowMounting = true;
    // EXPECT is used because googletest's fatal ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(world.Run(mounts->LoadPool()));
  }

  // A mount id other than 0 creates a player who is already riding. Events are recorded from
  // inside the setup callback, early enough to catch those raised by the spawn itself. The mount
  // pointer moves to the newest rider, so Body and Seated refer to that player from then on.
  Player Rider(bool local, std::int32_t ridingMountId = 0) {
    auto add = [this, ridingMountId](PlayerEntity& p) {
      p.AddController(std::make_shared<PlayerMountController>(ridingMountId));
      Record(p, "",
             {EventType::ToggleMountCoolDownStart, EventType::ToggleMountCoolDownComplete,
              EventType::MountStateUpdated});
    };
    Player p = local ? MakeLocal(add) : MakeRemote(add);
    mount = &Mounts(p);
    return p;
  }
  static PlayerMountController& Mounts(const Player& p) {
    return *p.entity->GetController<PlayerMountController>();
  }
  // Null while the player is on foot and also while a mount is still waiting for its body, so
  // IsMounted can be true when this is null.
  FakeMount* Body() const { return dynamic_cast<FakeMount*>(mount->CurrentMount()); }

  void Receive(const Player& p, std::shared_ptr<ServerPacket> message) {
    p.entity->PacketInstanceObserver()->Invoke(std::move(message));
  }
  // An id of 0 means no mount, so it takes a rider off.
  void MountMessage(const Player& p, std::int32_t id, bool instant = false) {
    auto message = std::make_shared<ServerUpdateMountPacket>();
    message->MountId = id;
    message->Instant = instant;
    Receive(p, message);
  }
  // Frames until the body taken for the mount is seated.
  bool Seated() {
    return world.PumpUntil([this] { return Body() != nullptr; }, 30);
  }
  // Gives one entry per toggle packet in sending order, holding its ForceDismount flag. An empty
  // result means that nothing was sent.
  std::vector<bool> TogglesSent() const {
    std::vector<bool> sent;
    for (const auto& packet : world.Sent()) {
      if (auto toggle = std::dynamic_pointer_cast<ClientToggleMountPacket>(packet))
        sent.push_back(toggle->ForceDismount);
    }
    return sent;
  }
  // Moves only the clock; no frames run.
  void Wait(double seconds) { world.UtcClock().Advance(TimeSpan::FromSeconds(seconds)); }

  MountPool* mounts = nullptr;
  MapCollection* maps = nullptr;
  PlayerMountController* mount = nullptr;
};

// Event numbers as recorded: 68 cooldown start, 67 cooldown complete, 74 mount state.
const std::string kStart = " 68", kComplete = " 67", kState = " 74";

TEST_F(PlayerMountTest, APlayerWhoSpawnsRidingIsSeatedInstantly) {
  Rider(false, kStrider);
  EXPECT_TRUE(mount->IsMounted());
  ASSERT_TRUE(Seated());
  // The body is hidden before the rider is seated, and the mounting is instant because the player
  // was already riding when spawned.
  EXPECT_EQ(Body()->calls, (std::vector<std::string>{"hide", "mount instant"}));
  EXPECT_EQ(Body()->mountId, kStrider);
  EXPECT_EQ(events, (std::vector<std::string>{kStart, kState}));
}

TEST_F(PlayerMountTest, AMountMessageWithinThreeSecondsOfTheLastMountIsIgnored) {
  Player p = Rider(true);
  MountMessage(p, kStrider);
  ASSERT_TRUE(Seated());
  EXPECT_EQ(Body()->calls.back(), "mount");
  // Kept in a variable because the controller lets go of its current mount on dismounting, after
  // which Body returns null.
  FakeMount* strider = Body();
  // The three-second limit does not hold back a dismount, only the next mount.
  MountMessage(p, 0, true);  // off again at once
  EXPECT_FALSE(mount->IsMounted());
  EXPECT_EQ(strider->calls.back(), "dismount instant dissolve");

  world.UtcClock().SetUtcNow(world.UtcClock().UtcNow());  // the frames above moved the clock a little
  Wait(1.5);
  MountMessage(p, kBoar);
  EXPECT_FALSE(mount->IsMounted());
  // The total is now 1.5 + 1.6 = 3.1 seconds, just past the limit. The message ignored at 1.5
  // seconds did not restart the wait, or this one would be refused too.
  Wait(1.6);
  MountMessage(p, kBoar);
  EXPECT_TRUE(mount->IsMounted());
  ASSERT_TRUE(Seated());
  EXPECT_EQ(Body()->mountId, kBoar);
}

TEST_F(PlayerMountTest, AMountMessageWhileRidingDismountsAsTheMessageSays) {
  Player p = Rider(false, kStrider);
  ASSERT_TRUE(Seated());
  FakeMount* strider = Body();
  events.clear();
  // Naming another mount does not swap: the rider only gets off the strider, and the boar is not
  // mounted.
  MountMessage(p, kBoar, false);
  EXPECT_FALSE(mount->IsMounted());
  EXPECT_EQ(mount->CurrentMount(), nullptr);
  EXPECT_EQ(strider->calls.back(), "dismount dissolve");
  // Only the cooldown event has come so far. The state event follows when the body has finished
  // dissolving.
  EXPECT_EQ(events, (std::vector<std::string>{kStart}));
  MountMessage(p, 0);  // on foot: nothing
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(PlayerMountTest, TheBodyGoesBackToThePoolOnlyOnceItsDissolveHasEnded) {
  Player p = Rider(false, kStrider);
  ASSERT_TRUE(Seated());
  FakeMount* strider = Body();
  events.clear();
  MountMessage(p, 0);
  // The dismount has ended but the mesh is still visible, so the body must stay out of the pool.
  // Both conditions are needed, since reusing it now would cut the fade short.
  strider->EndDismount();
  world.Pump(5);
  EXPECT_EQ(mounts->IdleCount(kStrider), 0u);  // still fading
  EXPECT_TRUE(events == (std::vector<std::string>{kStart}));
  strider->visible = false;
  ASSERT_TRUE(world.PumpUntil([&] { return mounts->IdleCount(kStrider) == 1; }, 10));
  EXPECT_EQ(events, (std::vector<std::string>{kStart, kState}));
}

// One situation and the expected answer, which applies to CanMount and ToggleMount alike.
struct ToggleCase {
  std::string name;
  CharacterState state;
  bool inBuilding, mapAllows, accepted;
};

class ToggleMount : public PlayerMountTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleMount, IsSentOnlyWhenStandingIdleOutdoorsOnARidingMap) {
  const ToggleCase& t = GetParam();
  Player p = Rider(true);
  p.actions->State = t.state;
  p.actions->InBuilding = t.inBuilding;
  maps->ActiveMap->MapDataDefinition->AllowMounting = t.mapAllows;
  EXPECT_EQ(mount->CanMount(), t.accepted);
  EXPECT_EQ(mount->ToggleMount(), t.accepted);
  // An accepted toggle sends one packet without the force flag; a refused one sends nothing.
  EXPECT_EQ(TogglesSent(), t.accepted ? std::vector<bool>{false} : std::vector<bool>{});
  EXPECT_FALSE(mount->IsMounted());  // only the server's answer mounts
}

// The refused cases each differ from the accepted Idle case in a single condition, so a failure
// points to that condition. The case names become test names, for which googletest allows no
// spaces.
INSTANTIATE_TEST_SUITE_P(States, ToggleMount,
                         ::testing::Values(ToggleCase{"Idle", CharacterState::Idle, false, true, true},
                                           ToggleCase{"Walking", CharacterState::Walk, false, true, false},
                                           ToggleCase{"Running", CharacterState::Run, false, true, false},
                                           ToggleCase{"Fighting", CharacterState::Combat, false, true, false},
                                           ToggleCase{"Working", CharacterState::Work, false, true, false},
                                           ToggleCase{"InABuilding", CharacterState::Idle, true, true, false},
                                           ToggleCase{"MapWithoutRiding", CharacterState::Idle, false, false,
                                                      false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PlayerMountTest, ForceDismountActsLocallyAndOnlyTheLocalPlayerTellsTheServer) {
  Player remote = Rider(false, kStrider);
  ASSERT_TRUE(Seated());
  FakeMount* strider = Body();
  mount->ForceDismount(false);
  EXPECT_FALSE(mount->IsMounted());
  EXPECT_EQ(strider->calls.back(), "dismount dissolve");
  EXPECT_TRUE(TogglesSent().empty());

  // From here on mount refers to the local player, so the calls below no longer touch the remote
  // rider.
  Player local = Rider(true, kBoar);
  ASSERT_TRUE(Seated());
  mount->ForceDismount(true);
  // The packet carries the force flag, unlike the one from an ordinary toggle.
  EXPECT_EQ(TogglesSent(), std::vector<bool>{true});
  mount->ForceDismount(true);  // on foot: nothing
  EXPECT_EQ(TogglesSent().size(), 1u);
}

TEST_F(PlayerMountTest, WithoutABodyTheMountIsLoggedAndThePlayerStaysOnFoot) {
  Player p = Rider(false);
  MountMessage(p, kNoBody);
  // The player counts as mounted while the body is being loaded and falls back to being on foot
  // when that fails.
  ASSERT_TRUE(world.PumpUntil([&] { return !mount->IsMounted(); }, 30));
  // Also proves that the message was acted on, since an ignored one would leave the player on foot
  // as well.
  EXPECT_TRUE(world.Engine().log().Contains("No mount body for mount 132"));
  EXPECT_EQ(events, (std::vector<std::string>{kStart, kState}));
  // Passes the three-second limit, so the next message tests recovery from the failure and not the
  // cooldown.
  Wait(3.1);
  MountMessage(p, kStrider);
  ASSERT_TRUE(Seated());
  EXPECT_TRUE(mount->IsMounted());
}

TEST_F(PlayerMountTest, AtDespawnTheRiderIsTakenOffInstantlyAndTheBodyPooled) {
  Player p = Rider(false, kStrider);
  ASSERT_TRUE(Seated());
  FakeMount* strider = Body();
  p.entity->PrepareDestroy();
  // No dissolve at despawn: the body is hidden at once, so it can return to the pool as soon as
  // the dismount ends, with no frames in between.
  EXPECT_EQ(strider->calls.back(), "dismount instant");
  strider->EndDismount();
  EXPECT_EQ(mounts->IdleCount(kStrider), 1u);
}

TEST_F(PlayerMountTest, TheServersCooldownsBecomeEvents) {
  Player p = Rider(true);
  // The start value of -1 would mean that no event arrived, and -2 that it came without cooldown
  // data. Both differ from the 4.5 that is sent.
  float seconds = -1;
  p.entity->EventInstanceObserver()->Subscribe(EventType::ToggleMountCoolDownStart,
                                               [&](const std::shared_ptr<IEventData>& d) {
                                                 auto c = std::dynamic_pointer_cast<CooldownEventData>(d);
                                                 seconds = c ? c->CooldownSeconds : -2;
                                               });
  auto start = std::make_shared<ServerToggleMountCoolDownStartPacket>();
  start->CooldownSeconds = 4.5f;
  Receive(p, start);
  Receive(p, std::make_shared<ServerToggleMountCoolDownCompletePacket>());
  EXPECT_EQ(seconds, 4.5f);
  EXPECT_EQ(events, (std::vector<std::string>{kStart, kComplete}));
}

}  // namespace
}  // namespace varnhold
