// Projectile flights on the engine's clock, and the player's and an NPC's shots through the item pool.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/services/network_entity_component.h"
#include "engine/engine.h"
#include "engine/fx/trail_renderer.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/characters/ammunition_source.h"
#include "engine/anim/animator.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/bodies/projectile.h"
#include "entities/network/controller.h"
#include "entities/network/network_entity.h"
#include "shared/items/item_data.h"
#include "support/local_player_stub.h"

namespace varnhold {
namespace {

// Each address is also the key of made, the name given to the copies and the argument of
// IdleCount, so a test can tell from a body's name which ammunition is flying.
constexpr const char* kArrow = "Assets/Prefabs/Items/Arrow.prefab";
constexpr const char* kBolt = "Assets/Prefabs/Items/Bolt.prefab";
constexpr std::int32_t Arrow = 501, Bolt = 502;

// The worn weapon and ammunition as the equipment controller answers them.
class FakeEquipment : public Controller, public IAmmunitionSource {
 public:
  std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes) const override { return nullptr; }
  std::shared_ptr<IItem> EquippedWeapon() const override { return weapon; }
  std::shared_ptr<IItem> AmmoItem() const override { return ammo; }
  bool ItemValidToUse(const std::shared_ptr<EquipmentInventorySlot>&, bool) const override { return true; }
  void Activate() override {}
  void Deactivate() override {}
  // Tests write both directly; a null ammo stands for nothing equipped.
  std::shared_ptr<IItem> weapon, ammo;
};

// Sets up a whole shot: item definitions, a loaded pool, a shooter with an emitter on its hand,
// and a target ten units away along x. The tests fire through the emitter and then watch the
// bodies the pool hands out.
class ProjectileTest : public ::testing::Test {
 protected:
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    // Steps of 0.05 s make the flight times whole frames: ten units take 0.2 s, which is four
    // frames.
    o.frameSeconds = 0.05f;
    return o;
  }
  ProjectileTest() : e(Options()) {
    auto& defs = e.CreateObject("Definitions").AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    for (auto [id, path] : {std::pair{Arrow, kArrow}, std::pair{Bolt, kBolt}}) {
      auto item = std::make_shared<Item>();
      item->ServerData().ServerId = id;
      item->TemplatePath = path;
      group.Objects.push_back(item);
      ammo[id] = item;
      // The closure keeps its own string because it runs when a copy is wanted, after the loop
      // variable is gone, and because the comparison with kBolt below is then one of text and not
      // of pointers.
      e.assets().RegisterPrefab(path, [this, p = std::string(path)](engine::Scene& scene,
                                                                    engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = scene.CreateObject(p, parent);
        o.AddComponent<NetworkEntityComponent>();
        auto& projectile = o.AddComponent<Projectile>();
        projectile.HasArc = p == kBolt;
        bodies.emplace_back(&projectile);
        scene.CreateObject("Trail", &o).AddComponent<engine::TrailRenderer>();
        // A count that stays put over several shots shows that the pool reused a body instead of
        // making another.
        ++made[p];
        return o;
      });
    }
    defs.BuildTables(group);
    pool = &e.CreateObject("Pools").AddComponent<ItemObjectPool>();
    // Loading is a routine, so frames have to run for it to end; the wait gives up after 50 of
    // them.
    auto load = pool->StartRoutine(pool->LoadPool());
    e.RunUntil([&] { return !load.IsRunning(); }, 50);

    shooter = std::make_unique<vhtest::LocalPlayerStub>(Guid::NewGuid());
    equipment = shooter->AddController<FakeEquipment>(std::make_shared<FakeEquipment>());
    shooter->Activate();
    engine::SceneObject& body = e.CreateObject("Shooter");
    body.AddComponent<NetworkEntityComponent>();
    actions = &body.AddComponent<CharacterActionsController>();
    shooter->SetBody(&body);
    engine::SceneObject& hand = e.CreateObject("Hand", &body);
    emitter = &hand.AddComponent<ProjectileEmitter>();
    // The firer sits on the body and the emitter on the hand below it, so the link between them is
    // set here by hand.
    emitter->_projectileFirer = engine::Ref<IProjectileFirer>(&body.AddComponent<PlayerProjectileFirer>());

    target = std::make_unique<vhtest::LocalPlayerStub>(Guid::NewGuid());
    target->Activate();
    engine::SceneObject& targetBody = e.CreateObject("Target");
    targetBody.AddComponent<NetworkEntityComponent>();
    targetBody.AddComponent<CharacterActionsController>();
    targetBody.transform().SetPosition({10, 0, 0});
    target->SetBody(&targetBody);
    actions->Target = EntityHandle(target.get());
    e.RunFrames(1);
  }
  ~ProjectileTest() override {
    // A destructor's body runs before the members go, so both entities are destroyed while the
    // engine and their bodies still exist.
    shooter->Destroy();
    target->Destroy();
  }

  // A bow: ammunition used, required or not, its first entry the arrow.
  std::shared_ptr<IItem> Bow(bool required) {
    auto bow = std::make_shared<EquipableItem>();
    ItemData data;
    data.Type = ItemTypes::MainHand;
    data.UsesAmmo = true;
    AmmoItemDefinition entry(Arrow);
    entry.Required = required;
    data.Ammo = {entry};
    bow->SetItemData(data);
    return std::static_pointer_cast<Item>(bow);
  }
  // Walks the copies in the order they were made and returns the first one in flight, or null when
  // there is none. The Ref is tested before the body is read.
  Projectile* Flying() {
    for (auto& p : bodies)
      if (p && p->Flying()) return p.get();
    return nullptr;
  }

  // Declared first so that it is destroyed last: members go in reverse order, and the Refs and raw
  // pointers below refer to objects made through it.
  engine::Engine e;
  ItemObjectPool* pool = nullptr;
  std::map<std::int32_t, std::shared_ptr<Item>> ammo;
  std::map<std::string, int> made;
  std::vector<engine::Ref<Projectile>> bodies;
  std::unique_ptr<vhtest::LocalPlayerStub> shooter, target;
  FakeEquipment* equipment = nullptr;
  CharacterActionsController* actions = nullptr;
  ProjectileEmitter* emitter = nullptr;
};

TEST_F(ProjectileTest, StraightAndArcFlightsTakeTheirTimesAndLegs) {
  engine::SceneObject& launch = e.CreateObject("Launch");
  engine::SceneObject& straightBody = e.CreateObject("Straight");
  auto& straight = straightBody.AddComponent<Projectile>();
  auto& trail = e.CreateObject("Trail", &straightBody).AddComponent<engine::TrailRenderer>();
  // Off beforehand, so that the check after Fire can only pass if the flight switched it on.
  trail.emitting = false;
  // The trail was added after the projectile, so Awake is called by hand once the child is there.
  straight.Awake();
  straight.Fire(launch.transform(), {10, 0, 0}, kArrow);
  EXPECT_FLOAT_EQ(straight.Duration(), 0.2f);
  EXPECT_TRUE(trail.emitting);
  e.RunFrames(2);
  // Two frames are 0.1 s of 0.2 s, so the body is halfway, at x = 5.
  EXPECT_NEAR(straightBody.transform().position().x, 5, 1e-3f);
  e.RunFrames(2);
  EXPECT_NEAR(straightBody.transform().position().x, 10, 1e-3f);
  EXPECT_FALSE(straight.Flying());
  EXPECT_FALSE(trail.emitting);

  // The arc leaves along the launch direction (forward, +z) for a quarter of the time and distance.
  engine::SceneObject& arcBody = e.CreateObject("Arc");
  auto& arc = arcBody.AddComponent<Projectile>();
  arc.HasArc = true;
  arc.Fire(launch.transform(), {10, 0, 0}, kBolt);
  e.RunFrames(1);
  // One frame is 0.05 s of 0.2 s: a quarter of ten units is 2.5 along z, with no progress towards
  // the target yet. The other three frames bring the body from there to x = 10 and z back to 0.
  EXPECT_NEAR(arcBody.transform().position().z, 2.5f, 1e-3f);
  EXPECT_NEAR(arcBody.transform().position().x, 0, 1e-3f);
  e.RunFrames(3);
  EXPECT_NEAR(arcBody.transform().position().x, 10, 1e-3f);
  EXPECT_NEAR(arcBody.transform().position().z, 0, 1e-3f);
  EXPECT_FALSE(arc.Flying());
}

TEST_F(ProjectileTest, AFlightOfNoLengthOrNoSpeedLandsAtOnce) {
  engine::SceneObject& launch = e.CreateObject("Launch");
  engine::SceneObject& body = e.CreateObject("Still");
  auto& p = body.AddComponent<Projectile>();
  // Launch point and target coincide, so the distance is zero and the flight is over when Fire
  // returns; this test runs no frames.
  p.Fire(launch.transform(), {0, 0, 0}, kArrow);
  EXPECT_FALSE(p.Flying());
  // Three units at speed zero would never end, so the body is put on the target at once and the
  // log says why.
  p.SpeedPerSecond = 0;
  p.Fire(launch.transform(), {3, 0, 0}, kArrow);
  EXPECT_FALSE(p.Flying());
  EXPECT_EQ(body.transform().position().x, 3);
  EXPECT_TRUE(e.log().Contains("has no speed"));
}

TEST_F(ProjectileTest, ThePlayersShotTakesTheAmmunitionItsWeaponAsksFor) {
  // A weapon that needs equipped ammunition fires nothing without it.
  equipment->weapon = Bow(true);
  emitter->Fire();
  e.RunFrames(3);
  EXPECT_EQ(made[kArrow], 0);

  // With a bolt equipped it fires the bolt.
  equipment->ammo = ammo[Bolt];
  emitter->Fire();
  // The body arrives some frames after the shot, so the test waits for it instead of counting
  // frames.
  ASSERT_TRUE(e.RunUntil([&] { return Flying() != nullptr; }, 20));
  ASSERT_NE(Flying(), nullptr);
  EXPECT_EQ(Flying()->object().name, kBolt);
  // Ten frames are 0.5 s, well over the 0.2 s that ten units take, which leaves time to land and
  // return to the pool.
  e.RunFrames(10);
  EXPECT_EQ(Flying(), nullptr);
  EXPECT_EQ(pool->IdleCount(kBolt), 1u);

  // Not required: the weapon's own first ammunition, nothing equipped.
  equipment->ammo = nullptr;
  equipment->weapon = Bow(false);
  // The frames inside the loop bring each arrow back before the next shot; shots fired together
  // could not share one body.
  for (int shot = 0; shot < 3; ++shot) {
    emitter->Fire();
    e.RunFrames(10);
  }
  EXPECT_EQ(made[kArrow], 1);  // the pool's body serves every later shot
  EXPECT_EQ(pool->IdleCount(kArrow), 1u);
}

TEST_F(ProjectileTest, ABodyWhoseTargetWentWhileItLoadedGoesBackAtOnce) {
  equipment->weapon = Bow(false);
  emitter->Fire();
  actions->Target.Reset();  // before the body is ready
  e.RunFrames(3);
  // Losing the target does not stop the load: the copy is still made, then goes back idle without
  // having flown, and no body stays handed out.
  EXPECT_EQ(made[kArrow], 1);
  EXPECT_EQ(Flying(), nullptr);
  EXPECT_EQ(pool->IdleCount(kArrow), 1u);
  EXPECT_EQ(pool->HandedOutCount(kArrow), 0u);

  // An NPC's shot uses the ammunition fixed on its body.
  engine::SceneObject& npcBody = e.CreateObject("Archer");
  npcBody.AddComponent<NetworkEntityComponent>();
  auto& npcActions = npcBody.AddComponent<CharacterActionsController>();
  auto npc = std::make_unique<vhtest::LocalPlayerStub>(Guid::NewGuid());
  npc->Activate();
  npc->SetBody(&npcBody);
  npcActions.Target = EntityHandle(target.get());
  auto& firer = npcBody.AddComponent<NpcProjectileFirer>();
  // This shooter has no equipment controller, so the bolt can only come from this field.
  firer._ammoItem = AmmoItemDefinition(Bolt);
  auto& npcEmitter = e.CreateObject("Bow", &npcBody).AddComponent<ProjectileEmitter>();
  npcEmitter._projectileFirer = engine::Ref<IProjectileFirer>(&firer);
  npcEmitter.Fire();
  ASSERT_TRUE(e.RunUntil([&] { return Flying() != nullptr; }, 20));
  EXPECT_EQ(Flying()->object().name, kBolt);
  npc->Destroy();
}

// The firer of a launch point, counting what it is asked.
class CountingFirer : public IProjectileFirer {
 public:
  void Fire(ProjectileEmitter&) override { ++shots; }
  int shots = 0;
};

TEST_F(ProjectileTest, TheRangedAttacksClipEventFiresEveryLaunchPointOfTheBody) {
  engine::SceneObject& body = e.CreateObject("Archer");
  auto& animator = body.AddComponent<engine::Animator>();
  body.AddComponent<CharacterAnimationController>();
  auto& firer = body.AddComponent<CountingFirer>();
  // Both launch points share one firer, so a single clip event has to raise its count by two.
  for (const char* hand : {"Left", "Right"})
    e.CreateObject(hand, &body).AddComponent<ProjectileEmitter>()._projectileFirer = engine::Ref<IProjectileFirer>(&firer);
  e.RunFrames(1);
  animator.RaiseClipEvent({"Fire", 0, 0, ""});
  EXPECT_EQ(firer.shots, 2);
  animator.RaiseClipEvent({"Unknown", 0, 0, ""});
  EXPECT_EQ(firer.shots, 2);
}

}  // namespace
}  // namespace varnhold
