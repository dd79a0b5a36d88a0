/*
 * Exercises ObjectPool with integer keys and a Model component that records what the pool did to
 * it. Keys lead to template paths, and keys 1 and 2 share the wolf, so tests can tell per-key
 * queues from per-template loads. LoadPool runs first in each test, lazily or with copies made
 * ahead; requests then go through the routine of TakeFromPool, and its callback receives the copy
 * or null. Copies return through ReturnToPool or a second LoadPool, while CleanupPool and Unload
 * decide what is destroyed and which templates are released.
 */
#include "entities/bodies/object_pool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "entities/bodies/pool_fixture.h"

namespace varnhold {
namespace {

// The component that stands for a copy; counts what the pool did to it.
class Model : public engine::Component {
 public:
  int added = 0;
  int taken = 0;
  // Holds -1 until a copy is first taken; the keys used in the tests are positive.
  int lastKey = -1;
};

class TestPool : public ObjectPool<int, Model, TestPool> {
 public:
  // Tests that want copies made ahead set this to false and fill templates and SpawnAmount before
  // LoadPool, which reads them when it runs.
  bool lazy = true;
  std::map<int, std::string> paths;
  TemplateKeys templates;

  bool LazyLoad() const override { return lazy; }
  TemplateKeys GetTemplatesToPool() override { return templates; }
  void OnAddToPool(Model* value) override { ++value->added; }
  void OnTakeFromPool(Model* value, const int& key) override {
    ++value->taken;
    value->lastKey = key;
  }
  std::string GetTemplatePath(const int& key) override { return paths[key]; }
  std::string PooledTypes() const override { return "Models"; }
};

constexpr const char* kWolf = "Assets/Prefabs/Test/Wolf.prefab";
constexpr const char* kHeron = "Assets/Prefabs/Test/Heron.prefab";

class ObjectPoolTest : public PoolFixture {
 protected:
  ObjectPoolTest() : pool(e.CreateObject("Pool").AddComponent<TestPool>()) {
    AddTemplate(kWolf, [](engine::SceneObject& o) { o.AddComponent<Model>(); });
    AddTemplate(kHeron, [](engine::SceneObject& o) { o.AddComponent<Model>(); });
    pool.paths = {{1, kWolf}, {2, kWolf}, {3, kHeron}};
  }

  // Starts a request that keeps what it receives.
  engine::RoutineHandle Take(int key, std::vector<Model*>& into) {
    // The callback keeps a reference to the vector, so the vector must outlive the request.
    return Start(pool.TakeFromPool(key, [&into](Model* m) -> engine::Routine {
      into.push_back(m);
      return engine::Routine();
    }));
  }
  // Waits for the routine because a template may still have to load. Null means that the load
  // failed or that no answer came; the expectation catches a request that is still running after
  // 50 frames.
  Model* TakeNow(int key) {
    std::vector<Model*> got;
    auto handle = Take(key, got);
    EXPECT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 50));
    return got.empty() ? nullptr : got[0];
  }

  TestPool& pool;
};

TEST_F(ObjectPoolTest, AnIdleKeyIsAnsweredInTheSameFrame) {
  pool.lazy = false;
  pool.SpawnAmount = 2;
  pool.templates = {{kWolf, {1}}};
  RunToEnd(pool.LoadPool());
  ASSERT_TRUE(pool.PoolInitialized);
  ASSERT_EQ(pool.IdleCount(1), 2u);

  std::vector<Model*> got;
  auto handle = Take(1, got);
  // The callback already ran inside Start, which is possible because a copy was idle. Of the 2
  // copies, 1 is now out and 1 idle.
  ASSERT_FALSE(handle.IsRunning());  // no frame passed
  ASSERT_EQ(got.size(), 1u);
  Model* m = got[0];
  EXPECT_TRUE(m->enabled());
  EXPECT_EQ(m->taken, 1);
  EXPECT_EQ(m->lastKey, 1);
  EXPECT_EQ(pool.IdleCount(1), 1u);
  EXPECT_EQ(pool.HandedOutCount(1), 1u);
  EXPECT_EQ(made[kWolf], 2);  // nothing new was made
}

TEST_F(ObjectPoolTest, TwoRequestsForAnUnloadedTemplateShareOneLoad) {
  RunToEnd(pool.LoadPool());
  std::vector<Model*> first, second;
  auto a = Take(1, first);
  auto b = Take(2, second);  // another key of the same template
  ASSERT_TRUE(e.RunUntil([&] { return !a.IsRunning() && !b.IsRunning(); }, 50));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_NE(first[0], nullptr);
  ASSERT_NE(second[0], nullptr);
  EXPECT_NE(first[0], second[0]);
  EXPECT_EQ(second[0]->lastKey, 2);
  // One live handle for two keys: the template belongs to the path, while each request still gets
  // its own copy.
  EXPECT_EQ(e.assets().LiveHandles(kWolf), 1);
  EXPECT_EQ(made[kWolf], 2);
}

TEST_F(ObjectPoolTest, ATemplateThatFailsToLoadGivesNullAndIsTriedAgain) {
  RunToEnd(pool.LoadPool());
  e.assets().faults.failAddresses.insert(kHeron);
  std::vector<Model*> got;
  auto handle = Take(3, got);
  ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 50));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], nullptr);
  EXPECT_EQ(pool.HandedOutCount(3), 0u);
  // A failed request leaves no trace: no empty list for the key, no held template and no open
  // handle, so the next request starts afresh.
  EXPECT_FALSE(pool.HasHandedOutList(3));
  EXPECT_FALSE(pool.HoldsTemplate(kHeron));
  EXPECT_EQ(e.assets().LiveHandles(kHeron), 0);

  e.assets().faults.failAddresses.clear();
  EXPECT_NE(TakeNow(3), nullptr);
  EXPECT_TRUE(pool.HoldsTemplate(kHeron));
}

TEST_F(ObjectPoolTest, ASecondLoadPoolCallsEveryCopyBack) {
  RunToEnd(pool.LoadPool());
  Model* a = TakeNow(1);
  Model* b = TakeNow(1);
  Model* c = TakeNow(3);
  ASSERT_TRUE(a && b && c);
  engine::SceneObject& elsewhere = e.CreateObject("Rider");
  // Moved under another object and away from its place, so the checks below show that the recall
  // restores both parent and position.
  a->object().SetParent(&elsewhere);
  a->transform().SetPosition({5, 0, 5});

  RunToEnd(pool.LoadPool());
  EXPECT_EQ(pool.IdleCount(1), 2u);
  EXPECT_EQ(pool.IdleCount(3), 1u);
  EXPECT_EQ(pool.HandedOutCount(1), 0u);
  for (Model* m : {a, b, c}) {
    EXPECT_FALSE(m->enabled());
    // The value 1 comes from the recall; making a copy for a waiting request did not call the
    // hook.
    EXPECT_EQ(m->added, 1);
    EXPECT_EQ(m->object().parent(), &pool.object());
    EXPECT_EQ(m->transform().position(), (engine::Vector3{0, -200, 0}));
  }
  EXPECT_TRUE(pool.PoolInitialized);
  EXPECT_FLOAT_EQ(pool.Progress, 1.f);
}

TEST_F(ObjectPoolTest, CleanupKeepsHandedOutCopiesAndTheirTemplates) {
  RunToEnd(pool.LoadPool());
  Model* a = TakeNow(1);
  Model* c = TakeNow(3);
  ASSERT_TRUE(a && c);
  // Neither copy is idle, so the cleanup finds nothing to drop, and the templates stay because
  // their copies are still in use.
  pool.CleanupPool();
  e.Frame();
  EXPECT_FALSE(a->IsDestroyed());
  EXPECT_FALSE(c->IsDestroyed());
  EXPECT_TRUE(pool.HoldsTemplate(kWolf));
  EXPECT_TRUE(pool.HoldsTemplate(kHeron));
}

TEST_F(ObjectPoolTest, CleanupDropsIdleCopiesAndKeepsTemplatesOfKeysWithAList) {
  pool.lazy = false;
  pool.SpawnAmount = 1;
  pool.templates = {{kWolf, {1}}, {kHeron, {3}}};
  RunToEnd(pool.LoadPool());
  Model* wolf = TakeNow(1);
  ASSERT_NE(wolf, nullptr);
  // Back in the queue the copy counts as idle, which makes it fair game for the cleanup below.
  pool.ReturnToPool(wolf, 1);
  engine::Ref<engine::Component> wolfRef(wolf);
  pool.CleanupPool();
  e.Frame();
  EXPECT_FALSE(wolfRef);
  EXPECT_EQ(pool.IdleCount(1), 0u);
  EXPECT_EQ(pool.IdleCount(3), 0u);
  // The eager load gave every key a (still empty) list of handed-out copies, so both templates stay
  // and showing them again loads nothing.
  EXPECT_TRUE(pool.HoldsTemplate(kWolf));
  EXPECT_TRUE(pool.HoldsTemplate(kHeron));
  EXPECT_NE(TakeNow(3), nullptr);
  // Still one handle, so the new heron came from the template that was kept.
  EXPECT_EQ(e.assets().LiveHandles(kHeron), 1);
}

TEST_F(ObjectPoolTest, ReturnToPoolTakesTheCopyBackFromWhereverItWas) {
  RunToEnd(pool.LoadPool());
  Model* m = TakeNow(1);
  ASSERT_NE(m, nullptr);
  engine::SceneObject& rider = e.CreateObject("Rider");
  m->object().SetParent(&rider);
  // The copy was taken with key 1. The key passed here picks the queue, so the copy now answers
  // requests for key 2.
  pool.ReturnToPool(m, 2);  // a key with no queue yet gets one
  EXPECT_EQ(m->object().parent(), &pool.object());
  EXPECT_EQ(m->transform().position(), (engine::Vector3{0, -200, 0}));
  EXPECT_FALSE(m->enabled());
  EXPECT_EQ(pool.IdleCount(2), 1u);
  EXPECT_EQ(TakeNow(2), m);
}

TEST_F(ObjectPoolTest, AnEagerLoadMakesSpawnAmountCopiesPerKeyAndReportsProgress) {
  pool.lazy = false;
  pool.SpawnAmount = 3;
  pool.templates = {{kWolf, {1, 2}}, {kHeron, {3}}};
  auto handle = Start(pool.LoadPool());
  EXPECT_FALSE(pool.PoolInitialized);
  ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 50));
  EXPECT_TRUE(pool.PoolInitialized);
  EXPECT_EQ(pool.IdleCount(1), 3u);
  EXPECT_EQ(pool.IdleCount(2), 3u);
  EXPECT_EQ(pool.IdleCount(3), 3u);
  // Copies are made per key and not per template: the wolf has two keys with 3 copies each, so 6
  // in all.
  EXPECT_EQ(made[kWolf], 6);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ObjectPoolTest, AnEagerTemplateThatFailsOrMatchesNoPathCountsAsFinished) {
  const char* kStray = "Assets/Prefabs/Test/Stray.prefab";
  // Its template is named after another file, so it cannot be matched back to its path.
  e.assets().RegisterAsset(kStray, [] {
    return std::make_shared<engine::PrefabAsset>(
        "Elsewhere", [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& o = scene.CreateObject("Stray", parent);
          o.AddComponent<Model>();
          return o;
        });
  });
  e.assets().faults.failAddresses.insert(kHeron);
  pool.lazy = false;
  pool.SpawnAmount = 1;
  pool.paths[4] = kStray;
  pool.templates = {{kWolf, {1}}, {kHeron, {3}}, {kStray, {4}}};
  // One template loads, one fails and one cannot be matched, yet the load must end. If a bad
  // template were not counted as finished, the pool would wait for it without end.
  RunToEnd(pool.LoadPool());
  EXPECT_TRUE(pool.PoolInitialized);
  EXPECT_EQ(pool.IdleCount(1), 1u);
  EXPECT_FALSE(pool.HasHandedOutList(3));
  EXPECT_FALSE(pool.HasHandedOutList(4));
  EXPECT_FALSE(pool.HoldsTemplate(kStray));
  // The stray template did load, so its handle has to be given back even though no key can use it.
  EXPECT_EQ(e.assets().LiveHandles(kStray), 0);
  bool logged = false;
  // The message is searched for the template's own name, since that is the part which doesn't fit
  // the path.
  for (const auto& error : Errors()) logged |= error.find("Elsewhere") != std::string::npos;
  EXPECT_TRUE(logged);

  // Keys without a queue load on demand.
  e.assets().faults.failAddresses.clear();
  EXPECT_NE(TakeNow(3), nullptr);
}

TEST_F(ObjectPoolTest, UnloadDestroysEveryCopyAndReleasesEveryTemplate) {
  RunToEnd(pool.LoadPool());
  // One copy stays handed out and one is returned, so Unload is tested against both states.
  engine::Ref<engine::Component> out(TakeNow(1));
  Model* idle = TakeNow(3);
  pool.ReturnToPool(idle, 3);
  engine::Ref<engine::Component> idleRef(idle);
  pool.Unload();
  e.Frame();
  EXPECT_FALSE(out);
  EXPECT_FALSE(idleRef);
  EXPECT_EQ(e.assets().LiveHandles(kWolf), 0);
  EXPECT_EQ(e.assets().LiveHandles(kHeron), 0);
  // The flag stays set after unloading; it does not tell whether the pool still holds anything.
  EXPECT_TRUE(pool.PoolInitialized);
}

}  // namespace
}  // namespace varnhold
