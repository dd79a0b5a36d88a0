/*
 * Checks the life of pooled bodies: taking and returning moves them between idle and handed out,
 * and unloading or cleanup destroys them. Templates are registered with the fixture under asset
 * paths, and its count of objects made per path shows whether a body was reused or built anew.
 * Player bodies are built ahead by the load, while mounts and pets are built at a request and
 * tracked by item id, and several ids can share one template. Each test runs LoadPool before it
 * asks for a body.
 */
#include "entities/players/player_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/definitions/character_data_manager.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/anim/animator.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_fixture.h"

namespace varnhold {
namespace {

class Actions : public QuietActions {};

class Slots : public engine::Component, public IPooledPlayerSlots {
 public:
  void ClearOverrides() override { overrides.clear(); }
  std::vector<std::string> overrides;
};

constexpr const char* kPlayer = "Assets/Prefabs/Player/Player.prefab";

class PlayerPoolTest : public PoolFixture {
 protected:
  PlayerPoolTest() {
    AddTemplate(kPlayer, [](engine::SceneObject& o) {
      o.AddComponent<Actions>();
      o.AddComponent<engine::Animator>();
      // The slots sit on a child, so the pool has to search below the root to find them. The
      // starting "Helmet" shows whether a newly made body is cleared as well as a returned one.
      engine::SceneObject& rig = o.scene().CreateObject("Rig", &o);
      rig.AddComponent<Slots>().overrides = {"Helmet"};
    });
    e.CreateObject("CharacterData").AddComponent<CharacterCreationData>().PlayerTemplate = kPlayer;
    pool = &e.CreateObject("Players").AddComponent<PlayerPool>();
  }
  static engine::SceneObject& ObjectOf(ICharacterActionsController* body) { return body->object(); }
  // The flag takes in inactive objects, which matters because pooled bodies are asleep when asked.
  // The body must come from the template above, or there is no Slots to dereference.
  static Slots& SlotsOf(ICharacterActionsController* body) {
    return *ObjectOf(body).GetComponentInChildren<Slots>(true);
  }

  PlayerPool* pool = nullptr;
};

TEST_F(PlayerPoolTest, TheFirstLoadMakesTwoBodiesAFrame) {
  auto handle = Start(pool->LoadPool());
  // Both lists get one sample before the first frame and one after each frame, so equal indexes
  // describe the same moment.
  std::vector<float> seen{pool->Progress};
  std::vector<std::size_t> idle{pool->IdleCount()};
  while (handle.IsRunning()) {
    e.Frame();
    seen.push_back(pool->Progress);
    idle.push_back(pool->IdleCount());
    // Ends the test if the load never finishes; the loop would otherwise spin forever.
    ASSERT_LT(seen.size(), 20u);
  }
  // The template loads first; then bodies 0, 2, 4, 6 and 8 each end a frame.
  std::vector<float> distinct;
  // Progress can stay at one value over several frames, as it does while the template loads, so
  // repeats are folded into one.
  for (float p : seen) {
    if (distinct.empty() || distinct.back() != p) distinct.push_back(p);
  }
  EXPECT_EQ(distinct, (std::vector<float>{0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f}));
  // Only the last six samples are compared, since the frames spent on the template come before
  // them. Body 0 ends the first frame with 1 idle, bodies 1 and 2 bring it to 3, and so on up to
  // 9; body 9 then completes the ten.
  EXPECT_EQ(std::vector<std::size_t>(idle.end() - 6, idle.end()),
            (std::vector<std::size_t>{1, 3, 5, 7, 9, 10}));
  EXPECT_TRUE(pool->PoolInitialized);
  EXPECT_EQ(made[kPlayer], 10);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlayerPoolTest, AnEleventhBodyIsMadeOnDemandAndKept) {
  RunToEnd(pool->LoadPool());
  std::vector<ICharacterActionsController*> bodies;
  // Ten takes empty the pool and the eleventh has to build, so the last in the list is the extra
  // body.
  for (int i = 0; i < 11; ++i) bodies.push_back(pool->TakeFromPool());
  EXPECT_EQ(made[kPlayer], 11);
  EXPECT_EQ(pool->HandedOutCount(), 11u);
  engine::SceneObject& taken = ObjectOf(bodies.back());
  // Taking does not wake or move a body; that is left to the taker.
  EXPECT_FALSE(taken.activeSelf());
  EXPECT_EQ(taken.transform().position(), (engine::Vector3{0, -200, 0}));
  EXPECT_EQ(taken.GetComponent<engine::Animator>()->cullingMode,
            engine::AnimatorCullingMode::CullUpdateTransforms);
  for (auto* b : bodies) pool->ReturnToPool(b);
  EXPECT_EQ(pool->IdleCount(), 11u);
  EXPECT_EQ(pool->HandedOutCount(), 0u);
}

TEST_F(PlayerPoolTest, AReturnedBodyHasLostItsOverridesAndSleepsBelowTheWorld) {
  RunToEnd(pool->LoadPool());
  ICharacterActionsController* body = pool->TakeFromPool();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(SlotsOf(body).overrides.empty());  // cleared when the body was made
  engine::SceneObject& o = ObjectOf(body);
  // Place, active state and overrides are all changed first, so each check after the return can
  // fail on its own.
  o.transform().SetPosition({3, 0, 4});
  o.SetActive(true);
  SlotsOf(body).overrides = {"Cape", "Boots"};
  pool->ReturnToPool(body);
  EXPECT_TRUE(SlotsOf(body).overrides.empty());
  EXPECT_FALSE(o.activeSelf());
  EXPECT_EQ(o.transform().position(), (engine::Vector3{0, -200, 0}));
}

TEST_F(PlayerPoolTest, ASecondLoadCallsEveryBodyBackAndMakesNone) {
  RunToEnd(pool->LoadPool());
  // These three are never given back, so only the second load can bring them home.
  for (int i = 0; i < 3; ++i) ObjectOf(pool->TakeFromPool()).SetActive(true);
  RunToEnd(pool->LoadPool());
  EXPECT_EQ(pool->IdleCount(), 10u);
  EXPECT_EQ(pool->HandedOutCount(), 0u);
  EXPECT_EQ(made[kPlayer], 10);
  for (auto* child : pool->object().children()) EXPECT_FALSE(child->activeSelf());
}

TEST_F(PlayerPoolTest, AForeignBodyIsIgnored) {
  RunToEnd(pool->LoadPool());
  engine::SceneObject& stranger = e.CreateObject("Stranger");
  // The stranger has the same component type as the pooled bodies, so refusing it depends on the
  // pool knowing its own bodies and not on the type.
  auto& actions = stranger.AddComponent<Actions>();
  stranger.transform().SetPosition({1, 2, 3});
  pool->ReturnToPool(&actions);
  EXPECT_EQ(pool->IdleCount(), 10u);
  EXPECT_TRUE(stranger.activeSelf());
  EXPECT_EQ(stranger.transform().position(), (engine::Vector3{1, 2, 3}));
}

TEST_F(PlayerPoolTest, UnloadDestroysEveryBodyAndKeepsTheFlag) {
  RunToEnd(pool->LoadPool());
  ICharacterActionsController* out = pool->TakeFromPool();
  // Taken while the body lives: the raw pointer must not be followed after the destruction, but
  // the Ref can still be asked.
  engine::Ref<engine::SceneObject> outRef(ObjectOf(out));
  pool->Unload();
  EXPECT_FALSE(pool->HasBodyData(out));
  // The frame carries out the destruction, so the checks on the objects come after it.
  e.Frame();
  EXPECT_FALSE(outRef);
  EXPECT_EQ(pool->object().childCount(), 0);
  EXPECT_TRUE(pool->PoolInitialized);
  // The template is still held: bodies can be made again.
  EXPECT_NE(pool->TakeFromPool(), nullptr);
}

TEST_F(PlayerPoolTest, WithoutATemplateTheLoadEndsAndRequestsAreRefused) {
  e.assets().faults.failAddresses.insert(kPlayer);
  RunToEnd(pool->LoadPool());
  // The flag says that the load has ended, not that there are bodies, so a taker must still expect
  // null.
  EXPECT_TRUE(pool->PoolInitialized);
  EXPECT_EQ(pool->TakeFromPool(), nullptr);
  EXPECT_FALSE(Errors().empty());
}

// ---- mounts and pets --------------------------------------------------------------------------

class Mount : public engine::Component, public IPooledMount {
 public:
  void SetMountId(std::int32_t id) override { mountId = id; }
  std::int32_t mountId = 0;
};
class Pet : public engine::Component, public IPooledPet {
 public:
  void SetPetId(std::int32_t id) override { petId = id; }
  std::int32_t petId = 0;
};

constexpr const char* kStriderPrefab = "Assets/Prefabs/Mounts/Strider.prefab";
constexpr const char* kNewt = "Assets/Prefabs/Pets/Newt.prefab";

class MountAndPetPoolTest : public PoolFixture {
 protected:
  MountAndPetPoolTest() {
    auto& items = e.CreateObject("Items").AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    // Two mount ids share one prefab, so grouping by template gives one group holding 130 and 131,
    // while the pet pool finds just 210.
    for (auto [id, type, path] :
         {std::tuple{130, ItemTypes::MountItem, kStriderPrefab}, std::tuple{131, ItemTypes::MountItem, kStriderPrefab},
          std::tuple{210, ItemTypes::PetItem, kNewt}}) {
      auto item = std::make_shared<EquipableItem>();
      item->ServerData().ServerId = id;
      item->ItemData().Type = type;
      item->TemplatePath = path;
      group.Objects.push_back(item);
    }
    items.BuildTables(group);
    AddTemplate(kStriderPrefab, [](engine::SceneObject& o) {
      o.AddComponent<Mount>();
      o.AddComponent<engine::Animator>();
    });
    AddTemplate(kNewt, [](engine::SceneObject& o) {
      o.AddComponent<Pet>();
      o.AddComponent<engine::Animator>();
    });
    mounts = &e.CreateObject("Mounts").AddComponent<MountPool>();
    pets = &e.CreateObject("Pets").AddComponent<PetPool>();
  }
  template <class Pool, class T>
  T* Take(Pool& pool, int id) {
    // Stays null if the callback is not called or gets a component of another type. Capturing it
    // by reference works because the routine runs to its end before Take returns.
    T* got = nullptr;
    RunToEnd(pool.TakeFromPool(id, [&got](auto* v) -> engine::Routine {
      got = dynamic_cast<T*>(v);
      return engine::Routine();
    }));
    return got;
  }

  MountPool* mounts = nullptr;
  PetPool* pets = nullptr;
};

TEST_F(MountAndPetPoolTest, BothPoolsAreLazyAndGroupTheirItemsByTemplate) {
  RunToEnd(mounts->LoadPool());
  RunToEnd(pets->LoadPool());
  EXPECT_TRUE(mounts->PoolInitialized);
  EXPECT_TRUE(pets->PoolInitialized);
  EXPECT_EQ(made[kStriderPrefab], 0);
  auto groups = mounts->GetTemplatesToPool();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].first, kStriderPrefab);
  EXPECT_EQ(groups[0].second, (std::vector<std::int32_t>{130, 131}));
  EXPECT_EQ(pets->GetTemplatesToPool().size(), 1u);
}

TEST_F(MountAndPetPoolTest, ARiddenMountSurvivesTheCleanupAndAnIdleOneDoesNot) {
  RunToEnd(mounts->LoadPool());
  Mount* ridden = Take<MountPool, Mount>(*mounts, 130);
  Mount* idle = Take<MountPool, Mount>(*mounts, 131);
  ASSERT_TRUE(ridden && idle);
  EXPECT_EQ(ridden->mountId, 130);
  EXPECT_TRUE(ridden->GetComponent<engine::Animator>()->enabled());
  // Both mounts come from one template, so the cleanup has to judge each by whether it is handed
  // out and not by its prefab.
  mounts->ReturnToPool(idle, 131);
  EXPECT_FALSE(idle->GetComponent<engine::Animator>()->enabled());
  engine::Ref<engine::Component> idleRef(idle), riddenRef(ridden);
  mounts->CleanupPool();
  e.Frame();
  EXPECT_TRUE(riddenRef);
  EXPECT_FALSE(idleRef);
  // Mount 130 is still out, so its template stays held even though the idle mount is gone.
  EXPECT_TRUE(mounts->HoldsTemplate(kStriderPrefab));
}

TEST_F(MountAndPetPoolTest, APetGivenBackIsTakenAgainWithoutALoad) {
  RunToEnd(pets->LoadPool());
  Pet* pet = Take<PetPool, Pet>(*pets, 210);
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->petId, 210);
  // Zeroed so that the 210 seen later must have been written by the second take.
  pet->petId = 0;
  pets->ReturnToPool(pet, 210);
  EXPECT_FALSE(pet->enabled());
  EXPECT_FALSE(pet->GetComponent<engine::Animator>()->enabled());
  Pet* again = Take<PetPool, Pet>(*pets, 210);
  EXPECT_EQ(again, pet);
  EXPECT_EQ(pet->petId, 210);
  EXPECT_TRUE(pet->enabled());
  // One object made and one live handle after two takes show that the second neither built nor
  // loaded anything.
  EXPECT_EQ(made[kNewt], 1);
  EXPECT_EQ(e.assets().LiveHandles(kNewt), 1);
}

}  // namespace
}  // namespace varnhold
