/*
 * Checks how the NPC and static object pools choose templates for a map, how many bodies they
 * build, and how they hand bodies out and take them back. A shared fixture supplies definitions, a
 * fake map and fake task spawns; each test places entities, creates a pool, runs its load routine
 * to the end and then looks at counts or bodies. The second half uses body parts that write to a
 * journal when they are switched, which exposes the order in which a pool puts a body to sleep and
 * wakes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "entities/bodies/map_sources_fakes.h"
#include "entities/bodies/pool_fixture.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_pool.h"
#include "entities/statics/static_object_pool.h"
#include "ui/framework/hud_manager.h"

namespace varnhold {
namespace {

constexpr const char* kWolf = "Assets/Prefabs/Npcs/Wolf.prefab";
constexpr const char* kHag = "Assets/Prefabs/Npcs/Hag.prefab";
constexpr const char* kTrader = "Assets/Prefabs/Npcs/Trader.prefab";
constexpr const char* kSeam = "Assets/Prefabs/Statics/Seam.prefab";
constexpr const char* kReeds = "Assets/Prefabs/Statics/Reeds.prefab";
constexpr const char* kSign = "Assets/Prefabs/Statics/Sign.prefab";
constexpr const char* kChest = "Assets/Prefabs/Statics/Chest.prefab";

// One fixture serves both pools, through the aliases NpcPoolTest and StaticObjectPoolTest, so each
// pool can also be shown entities that belong to the other.
class PoolsWithDefinitions : public PoolFixture {
 protected:
  PoolsWithDefinitions() {
    engine::SceneObject& managers = e.CreateObject("Managers");
    npcs = &managers.AddComponent<NpcDefinitionManager>();
    statics = &managers.AddComponent<StaticObjectDefinitionManager>();
    map = &managers.AddComponent<FakeMapEntities>();
    tasks = &managers.AddComponent<FakeTaskSpawns>();
    // The last argument of Make is the pool amount, the number of bodies wanted for a placement
    // before the caps apply. NPC 1014 is registered without a template.
    Definitions::SetNpcs(
        *npcs,
        {Definitions::Make<EnemyNpc>(1001, kWolf, 6), Definitions::Make<EnemyNpc>(1003, kHag, 1),
         Definitions::Make<MerchantNpc>(1011, kTrader, 5), Definitions::Make<BackgroundNpc>(1014, "")});
    // A spawner's last argument is the id it spawns: 2014 leads to NPC 1003 and 2016 to static
    // object 2003. The task spawners carry 0, as their target comes from the task spawns instead.
    Definitions::SetStatics(*statics, {Definitions::Make<DepletableStaticObject>(2001, kSeam, 2),
                                       Definitions::Make<ExhaustibleStaticObject>(2003, kReeds, 1),
                                       Definitions::Make<StaticObject>(2020, kSign, 1),
                                       Definitions::Make<ChargeableStaticObject>(2030, kChest, 1),
                                       Definitions::Spawner(2014, EntitySpawnerType::Enemy, 1003),
                                       Definitions::Spawner(2016, EntitySpawnerType::StaticEntity, 2003),
                                       Definitions::Spawner(2017, EntitySpawnerType::Task, 0),
                                       Definitions::Spawner(2018, EntitySpawnerType::PackItem, 150),
                                       Definitions::Spawner(2019, EntitySpawnerType::Task, 0)});
    tasks->spawned[2017] = 2030;  // 2019 is unknown to the task quests
    // Every path named by a definition above needs a template here before a pool can build its
    // bodies.
    for (const char* path : {kWolf, kHag, kTrader, kSeam, kReeds, kSign, kChest}) AddTemplate(path);
  }

  NpcDefinitionManager* npcs = nullptr;
  StaticObjectDefinitionManager* statics = nullptr;
  FakeMapEntities* map = nullptr;
  FakeTaskSpawns* tasks = nullptr;
};

// Turns a selection into lines such as "path x2", where the number is how many definitions were
// gathered under that path. The order of the entries is kept, so comparisons check it too.
std::vector<std::string> Paths(const AssetsByTemplate<Npc>& a) {
  std::vector<std::string> out;
  for (const auto& [path, defs] : a.Entries()) out.push_back(path + " x" + std::to_string(defs.size()));
  return out;
}
std::vector<std::string> Paths(const AssetsByTemplate<StaticObject>& a) {
  std::vector<std::string> out;
  for (const auto& [path, defs] : a.Entries()) out.push_back(path + " x" + std::to_string(defs.size()));
  return out;
}

using NpcPoolTest = PoolsWithDefinitions;

// The radius is inclusive. The squared limit is 128 * 128 = 16384: {90, 91} gives 8100 + 8281 =
// 16381 and is near, while {91, 91} gives 16562 and is not. A square box of 128 tiles would
// wrongly accept {91, 91}. The two huge coordinates have squares that overflow 32-bit integers,
// and they must still come out as far away.
TEST_F(NpcPoolTest, NearnessIsACircleOf128TilesInSinglePrecision) {
  struct Case {
    TilePosition at;
    bool near;
  };
  const std::vector<Case> cases = {
      {{128, 0}, true},  {{90, 91}, true},   {{129, 0}, false},        {{91, 91}, false},
      {{0, -128}, true}, {{-91, 91}, false}, {{2000000000, 0}, false}, {{-2147483647, 5}, false},
  };
  auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
  for (const Case& c : cases) {
    // One pool serves all the cases, so the near selection has to be read from the map again on
    // each call; a remembered result would fail as soon as the expected value changes.
    map->entities.clear();
    map->Place(0, EntityType::Npc, 1001, c.at);
    auto selected = pool.GetFilteredAssetsForMap(0, 0, {0, 0});
    EXPECT_EQ(selected.Contains(kWolf), c.near) << c.at.ToString();
  }
}

// Templates come in the order of their first placement, with one definition per entity. The wolf
// is placed at {1, 1} and {8, 8}, and spawner 2014 stands twice and leads to the hag, so both
// reach x2. The other four placements add nothing.
TEST_F(NpcPoolTest, TheSelectionListsNpcsAndEnemySpawnersOncePerEntity) {
  map->Place(3, EntityType::Npc, 1001, {1, 1});
  map->Place(3, EntityType::EntitySpawner, 2014, {2, 2});  // enemy spawner: its NPC
  map->Place(3, EntityType::EntitySpawner, 2014, {3, 3});
  map->Place(3, EntityType::EntitySpawner, 2018, {4, 4});  // pack item: nothing
  map->Place(3, EntityType::EntitySpawner, 2001, {5, 5});  // not a spawner: nothing
  map->Place(3, EntityType::Npc, 1014, {6, 6});            // no template: nothing
  map->Place(3, EntityType::StaticEntity, 2001, {7, 7});   // not the NPC pool's
  map->Place(3, EntityType::Npc, 1001, {8, 8});
  auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
  EXPECT_EQ(Paths(pool.GetAssetsForMap(3, 0)),
            (std::vector<std::string>{std::string(kWolf) + " x2", std::string(kHag) + " x2"}));
}

// A placement counts for at most 3 bodies and a template for at most 10. Four placements of 3 want
// 12 and get 10; three placements of 5 are cut to 3 each and get 9; five placements of 5 want 15
// after the first cap and get 10. An amount of 0 builds no bodies.
TEST_F(NpcPoolTest, PoolAmountsAreCappedPerPlacementAndPerTemplate) {
  struct Case {
    int placements;
    int poolAmount;
    std::size_t bodies;
  };
  const std::vector<Case> cases = {{4, 3, 10}, {2, 3, 6}, {3, 5, 9}, {5, 5, 10}, {2, 0, 0}};
  for (const Case& c : cases) {
    // Replaces the fixture's definitions, so the trader has the pool amount of the current case.
    Definitions::SetNpcs(*npcs, {Definitions::Make<MerchantNpc>(1011, kTrader, c.poolAmount)});
    map->entities.clear();
    for (int i = 0; i < c.placements; ++i) map->Place(5, EntityType::Npc, 1011, {i, 0});
    auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
    RunToEnd(pool.LoadPool(5, 0, false, {0, 0}));
    EXPECT_EQ(pool.IdleCount(kTrader), c.bodies) << c.placements << " x " << c.poolAmount;
    // Removes the pool at once, so that no pool from an earlier case is still there when the next
    // one loads.
    engine::DestroyImmediate(&pool.object());
  }
}

// A request returns a routine, and the callback receives its results while that routine runs.
// Without RunToEnd the captured definition and body would stay null.
TEST_F(NpcPoolTest, TheRequestByIdHandsDefinitionAndBody) {
  map->Place(5, EntityType::Npc, 1011, {0, 0});
  auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
  RunToEnd(pool.LoadPool(5, 0, false, {0, 0}));
  EXPECT_TRUE(pool.HasPooled(1011));
  // The wolf has a definition but no placement on map 5, so the load leaves it out.
  EXPECT_FALSE(pool.HasPooled(1001));
  std::shared_ptr<Npc> definition;
  engine::SceneObject* body = nullptr;
  RunToEnd(pool.TakeFromPool(1011, [&](std::shared_ptr<Npc> d, engine::SceneObject* b) -> engine::Routine {
    definition = std::move(d);
    body = b;
    return engine::Routine();
  }));
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->ServerId(), 1011);
  ASSERT_NE(body, nullptr);
  // The pool keeps a record of the parts of bodies it built; sleeping and waking rely on it.
  EXPECT_TRUE(pool.HasBodyData(*body));
  // No template: null body, the definition still given.
  RunToEnd(pool.TakeFromPool(1014, [&](std::shared_ptr<Npc> d, engine::SceneObject* b) -> engine::Routine {
    definition = std::move(d);
    body = b;
    return engine::Routine();
  }));
  // The body variable still held the trader's body from the first request, so the null check also
  // proves that the callback ran again and overwrote it.
  EXPECT_EQ(definition->ServerId(), 1014);
  EXPECT_EQ(body, nullptr);
}

// This overload passes the entity through to the callback as well, so the receiver gets back the
// same object it asked with.
TEST_F(NpcPoolTest, TheRequestByEntityHandsDefinitionEntityAndBody) {
  map->Place(5, EntityType::Npc, 1001, {0, 0});
  auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
  RunToEnd(pool.LoadPool(5, 0, false, {0, 0}));
  auto spawn = std::make_shared<ServerSpawnNpcPacket>();
  spawn->NpcId = 1001;
  auto entity = std::make_shared<NpcEntity>(spawn);
  std::shared_ptr<NpcEntity> given;
  std::shared_ptr<Npc> definition;
  engine::SceneObject* body = nullptr;
  RunToEnd(pool.TakeFromPool(
      entity,
      [&](std::shared_ptr<Npc> d, std::shared_ptr<NpcEntity> n, engine::SceneObject* b) -> engine::Routine {
        definition = std::move(d);
        given = std::move(n);
        body = b;
        return engine::Routine();
      }));
  EXPECT_EQ(given, entity);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->ServerId(), 1001);
  ASSERT_NE(body, nullptr);
  // A body counts as handed out from the request until its return. ReturnToPool takes the NPC id
  // along with the body, and the count goes from 1 back to 0.
  EXPECT_EQ(pool.HandedOutCount(kWolf), 1u);
  pool.ReturnToPool(body, entity->NpcId);
  EXPECT_EQ(pool.HandedOutCount(kWolf), 0u);
  entity->Destroy();
}

using StaticObjectPoolTest = PoolsWithDefinitions;

// The fourth constructor argument, 2001, is the static object id, and it alone leads to the Seam
// template here. The body's name confirms which template was used.
TEST_F(StaticObjectPoolTest, TheRequestByEntityUsesItsStaticObjectId) {
  map->Place(5, EntityType::StaticEntity, 2001, {0, 0});
  auto& pool = e.CreateObject("Statics").AddComponent<StaticObjectPool>();
  RunToEnd(pool.LoadPool(5, 0, false, {0, 0}));
  auto entity =
      std::make_shared<StaticEntity>(Guid(), TilePosition{0, 0}, 5, 2001, Guid(), 0.f, std::nullopt);
  engine::SceneObject* body = nullptr;
  std::shared_ptr<StaticObject> definition;
  RunToEnd(pool.TakeFromPool(entity,
                             [&](std::shared_ptr<StaticObject> d, std::shared_ptr<StaticEntity>,
                                 engine::SceneObject* b) -> engine::Routine {
                               definition = std::move(d);
                               body = b;
                               return engine::Routine();
                             }));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(definition->ServerId(), 2001);
  EXPECT_EQ(body->name, "Seam");
  entity->Destroy();
}

// Resolving takes up to two steps: spawner 2016 leads to 2003 and so to the reeds, while 2017 goes
// through the task spawns to 2030 and so to the chest. A label counts like a placed static object.
// The teleport position carries id 2001 but adds nothing, which is why the seam stays at x1.
TEST_F(StaticObjectPoolTest, TheSelectionFollowsSpawnerKindsAndLabels) {
  map->Place(3, EntityType::StaticEntity, 2001, {1, 1});
  map->Place(3, EntityType::EntitySpawner, 2016, {2, 2});  // resource spawner: what it spawns
  map->Place(3, EntityType::EntitySpawner, 2017, {3, 3});  // task spawner: what the task quests name
  map->Place(3, EntityType::EntitySpawner, 2019, {3, 4});  // task spawner unknown to them: nothing
  map->Place(3, EntityType::EntitySpawner, 2014, {4, 4});  // enemy spawner: the NPC pool's
  map->Place(3, EntityType::EntitySpawner, 2018, {5, 5});  // pack item: nothing
  map->Place(3, EntityType::Label, 2020, {6, 6});
  map->Place(3, EntityType::Npc, 1001, {7, 7});
  map->Place(3, EntityType::TeleportPosition, 2001, {8, 8});
  auto& pool = e.CreateObject("Statics").AddComponent<StaticObjectPool>();
  EXPECT_EQ(Paths(pool.GetAssetsForMap(3, 0)),
            (std::vector<std::string>{std::string(kSeam) + " x1", std::string(kReeds) + " x1",
                                      std::string(kChest) + " x1", std::string(kSign) + " x1"}));
}

// From {0, 0} the seam at {10, 10} is within 128 tiles and the sign at {300, 10} is not. From
// {300, 0} this turns around: the seam is about 290 tiles away and the sign 10.
TEST_F(StaticObjectPoolTest, TheNearSelectionOnMapZeroMovesWithThePlayer) {
  map->Place(0, EntityType::StaticEntity, 2001, {10, 10});
  map->Place(0, EntityType::Label, 2020, {300, 10});
  auto& pool = e.CreateObject("Statics").AddComponent<StaticObjectPool>();
  RunToEnd(pool.LoadPool(0, 0, false, {0, 0}));
  // One placement with a pool amount of 2 gives two seam bodies.
  EXPECT_EQ(pool.IdleCount(kSeam), 2u);
  EXPECT_EQ(pool.IdleCount(kSign), 0u);
  // HasPooled answers for the whole map, so it is true for the sign although no body of it has
  // been built yet.
  EXPECT_TRUE(pool.HasPooled(2020));
  // Zone entry far away: a lazy load trims the pool to the new surroundings and loads nothing.
  RunToEnd(pool.LoadPool(0, 0, true, {300, 0}));
  EXPECT_EQ(pool.IdleCount(kSeam), 0u);
  EXPECT_FALSE(pool.HoldsTemplate(kSeam));
  EXPECT_FALSE(pool.HoldsTemplate(kSign));
  // The whole map's table was asked for once; the near selection on every load.
  EXPECT_EQ(map->asked, 3);
}

// ---- body data ----------------------------------------------------------------------------

std::vector<std::string>* gJournal = nullptr;
// Does nothing while gJournal is null, so the recording parts can be switched during fixture
// teardown without writing anywhere.
void Note(const std::string& what) {
  if (gJournal) gJournal->push_back(what);
}

// Wraps an engine component so that it is still found as its base type but records each switch.
// The base hook runs first, so the entry is written after the real work is done.
template <class Base>
class Rec : public Base {
 public:
  explicit Rec(std::string tag) : _tag(std::move(tag)) {}
  void OnEnable() override {
    Base::OnEnable();
    Note(_tag + " on");
  }
  void OnDisable() override {
    Base::OnDisable();
    Note(_tag + " off");
  }

 private:
  std::string _tag;
};

// Stands in for the parts a pool recognises by role and not by class. One class can therefore play
// the controller, the marker and the nameplate, told apart by their tags.
class RolePart : public engine::Component, public IPooledBodyPart {
 public:
  RolePart(BodyPartRole role, std::string tag) : _role(role), _tag(std::move(tag)) {}
  BodyPartRole PooledRole() const override { return _role; }
  void OnEnable() override { Note(_tag + " on"); }
  void OnDisable() override { Note(_tag + " off"); }

 private:
  BodyPartRole _role;
  std::string _tag;
};

class RecActions : public QuietActions {
 public:
  void OnEnable() override { Note("actions on"); }
  void OnDisable() override { Note("actions off"); }
};

// The return type is written with its namespace because the method has the same name as the class
// and hides it in this scope.
class RecStaticController : public IStaticEntityController {
 public:
  std::shared_ptr<varnhold::StaticObject> StaticObject() const override { return nullptr; }
  void OnEnable() override { Note("controller on"); }
  void OnDisable() override { Note("controller off"); }
};

class RecDissolve : public engine::Component, public IPooledDissolve {
 public:
  void SetupInstant() override { Note("dissolve setup"); }
};

// The parts are added in an order that matches neither the sleep nor the wake order expected
// later, so a pool that simply walked the components would fail. Plate is child 0 and Cape is
// child 1, which the test relies on when it looks up the cape.
void BuildRecordingNpc(engine::SceneObject& o) {
  o.AddComponent<Rec<engine::Canvas>>("canvas");
  o.AddComponent<RecActions>();
  o.AddComponent<RolePart>(BodyPartRole::NpcController, "npc");
  o.AddComponent<Rec<engine::Animator>>("animator");
  o.AddComponent<RolePart>(BodyPartRole::MinimapMarker, "marker");
  o.AddComponent<Rec<engine::SphereCollider>>("collider");
  o.AddComponent<engine::Rigidbody>();
  o.AddComponent<Rec<engine::Renderer>>("renderer body");
  o.AddComponent<RecDissolve>();
  engine::SceneObject& plate = o.scene().CreateObject("Plate", &o);
  plate.AddComponent<RolePart>(BodyPartRole::Nameplate, "nameplate");
  plate.AddComponent<Rec<UiFaceCamera>>("face");
  engine::SceneObject& hidden = o.scene().CreateObject("Cape", &o);
  // The object is inactive before its renderer is added, so switching that renderer writes no
  // journal entry. The test reads its enabled flag instead.
  hidden.SetActive(false);
  hidden.AddComponent<Rec<engine::Renderer>>("renderer cape");
}

// Loads a single recording body and follows it through two full rounds of waking and sleeping. One
// placement with a pool amount of 1 ensures that each request gets the same body.
TEST_F(NpcPoolTest, ABodySleepsAndWakesPartByPartInOrder) {
  std::vector<std::string> journal;
  gJournal = &journal;
  const char* kRec = "Assets/Prefabs/Npcs/Recording.prefab";
  AddTemplate(kRec, BuildRecordingNpc);
  Definitions::SetNpcs(*npcs, {Definitions::Make<QuestNpc>(1010, kRec, 1)});
  map->Place(5, EntityType::Npc, 1010, {0, 0});
  auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
  RunToEnd(pool.LoadPool(5, 0, false, {0, 0}));
  ASSERT_EQ(pool.IdleCount(kRec), 1u);
  // Idle bodies are children of the pool's object, and here there is just one.
  engine::SceneObject* body = pool.object().children().front();
  auto* animator = body->GetComponent<engine::Animator>();
  EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
  EXPECT_EQ(animator->updateMode, engine::AnimatorUpdateMode::UnscaledTime);
  // A sleeping body is parked 200 units below the origin, with collision detection switched off.
  EXPECT_EQ(body->transform().position(), (engine::Vector3{0, -200, 0}));
  EXPECT_FALSE(body->GetComponent<engine::Rigidbody>()->detectCollisions());

  // Waking is not sleeping in reverse: the animator goes off fifth but comes on first, and the
  // collider comes on last, after the visible parts.
  const std::vector<std::string> sleep = {"canvas off",    "actions off",  "npc off",
                                          "nameplate off", "animator off", "marker off",
                                          "collider off",  "face off",     "renderer body off"};
  const std::vector<std::string> wake = {"animator on", "canvas on",        "npc on",
                                         "actions on",  "nameplate on",     "marker on",
                                         "face on",     "renderer body on", "collider on"};
  // The dissolve effect is prepared once, before the body first sleeps.
  auto setup = std::find(journal.begin(), journal.end(), "dissolve setup");
  ASSERT_NE(setup, journal.end());
  // Sleeping writes nine entries, so the setup must stand before the last nine in the journal.
  EXPECT_LT(setup - journal.begin(), static_cast<long>(journal.size() - sleep.size()));
  // Building the body may write entries of its own, so only the tail of the journal is compared
  // with the sleep order.
  auto made = std::vector<std::string>(journal.end() - static_cast<long>(sleep.size()), journal.end());
  EXPECT_EQ(made, sleep);

  auto cape = body->GetChild(1)->GetComponent<engine::Renderer>();
  // The second round shows that returning a body leaves it fit for reuse, with no part skipped or
  // switched twice.
  for (int round = 0; round < 2; ++round) {
    journal.clear();
    engine::SceneObject* taken = nullptr;
    RunToEnd(pool.TakeFromPool(kRec, [&](engine::SceneObject* b) -> engine::Routine {
      taken = b;
      return engine::Routine();
    }));
    ASSERT_EQ(taken, body);
    EXPECT_EQ(journal, wake);
    EXPECT_TRUE(cape->enabled());  // switched with the others though its object is inactive
    EXPECT_TRUE(body->GetComponent<engine::Rigidbody>()->detectCollisions());
    // Moves the body away from its parking place, so the position check after the return proves
    // that the pool put it back.
    body->transform().SetPosition({7, 0, 7});
    EXPECT_EQ(body->transform().position(), (engine::Vector3{7, 0, 7}));
    journal.clear();
    pool.ReturnToPool(body, 1010);
    EXPECT_EQ(journal, sleep);
    EXPECT_FALSE(cape->enabled());
    EXPECT_EQ(body->transform().position(), (engine::Vector3{0, -200, 0}));
  }
  journal.clear();
  pool.Unload();
  // Unloading also forgets the recorded parts of the bodies the pool built.
  EXPECT_FALSE(pool.HasBodyData(*body));
  gJournal = nullptr;
}

// The pool has loaded nothing and has no part record for this object. It still files it under the
// template of id 1001, so the wolf's idle count becomes 1, but it leaves the renderer on because
// it has no list of parts to switch.
TEST_F(NpcPoolTest, ABodyThePoolDidNotMakeKeepsItsParts) {
  auto& pool = e.CreateObject("Npcs").AddComponent<NpcPool>();
  engine::SceneObject& stranger = e.CreateObject("Stranger");
  auto& renderer = stranger.AddComponent<engine::Renderer>();
  pool.ReturnToPool(&stranger, 1001);
  EXPECT_TRUE(renderer.enabled());
  EXPECT_EQ(pool.IdleCount(kWolf), 1u);
}

// A static body has its own order and treats its canvas differently: the first sleep turns the
// canvas off and waking does not turn it on again. The next sleep therefore has no canvas entry,
// because nothing changes there.
TEST_F(StaticObjectPoolTest, AStaticBodySleepsAndWakesWithItsParticlesAndCanvas) {
  std::vector<std::string> journal;
  gJournal = &journal;
  const char* kRec = "Assets/Prefabs/Statics/Recording.prefab";
  AddTemplate(kRec, [](engine::SceneObject& o) {
    o.AddComponent<RecStaticController>();
    auto& particles = o.AddComponent<engine::ParticleSystem>();
    // A looping system does not end by itself, so whether it plays depends on the pool alone. The
    // child system below checks that nested particles are switched too.
    particles.loop = true;
    engine::SceneObject& child = o.scene().CreateObject("Sparks", &o);
    child.AddComponent<engine::ParticleSystem>().loop = true;
    engine::SceneObject& plate = o.scene().CreateObject("Name", &o);
    plate.AddComponent<Rec<engine::Canvas>>("canvas");
    plate.AddComponent<Rec<UiFaceCamera>>("face");
  });
  Definitions::SetStatics(*statics, {Definitions::Make<WorkStaticObject>(2002, kRec, 1)});
  map->Place(5, EntityType::StaticEntity, 2002, {0, 0});
  auto& pool = e.CreateObject("Statics").AddComponent<StaticObjectPool>();
  RunToEnd(pool.LoadPool(5, 0, false, {0, 0}));
  // The size is asserted first because stepping back three entries from the end of a shorter
  // journal would be undefined.
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
            (std::vector<std::string>{"canvas off", "controller off", "face off"}));
  engine::SceneObject* body = pool.object().children().front();
  auto* particles = body->GetComponent<engine::ParticleSystem>();
  // Sparks was created before the name plate, so it is child 0.
  auto* sparks = body->GetChild(0)->GetComponent<engine::ParticleSystem>();

  journal.clear();
  // The callback ignores its arguments: the single body is already known from the pool's children,
  // and only the effects of waking matter here.
  RunToEnd(
      pool.TakeFromPool(2002, [](std::shared_ptr<StaticObject>, engine::SceneObject*) -> engine::Routine {
        return engine::Routine();
      }));
  EXPECT_EQ(journal, (std::vector<std::string>{"controller on", "face on"}));  // the canvas stays off
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());

  journal.clear();
  pool.ReturnToPool(body, 2002);
  EXPECT_EQ(journal, (std::vector<std::string>{"controller off", "face off"}));
  // Returning the body stops its own particles and those of the child object, and the position
  // check below shows that it is parked like an NPC body.
  EXPECT_FALSE(particles->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_EQ(body->transform().position(), (engine::Vector3{0, -200, 0}));
  gJournal = nullptr;
}

}  // namespace
}  // namespace varnhold
