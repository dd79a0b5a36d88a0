/*
 * Tests how MapObjectPool prepares bodies for a map, keeps or drops asset templates when the map
 * changes, and lends bodies out. TestMapPool supplies the placements and logs the hooks the base
 * calls, while the fixture counts asset loads per path. A test usually runs Load for a map, takes
 * and returns bodies, then loads another map and compares idle counts, held templates and live
 * asset handles. A template must outlive its bodies in use, and several tests watch that rule from
 * different sides.
 */
#include "entities/bodies/map_object_pool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scenes/scene_manager.h"
#include "entities/bodies/pool_fixture.h"

namespace varnhold {
namespace {

struct TestDef {
  std::int32_t id = 0;
  std::string path;
  std::int32_t amount = 1;
};

// A map pool over placements given by the test; records what the base asked of it.
class TestMapPool : public MapObjectPool<TestDef, TestMapPool> {
 public:
  struct Placement {
    std::shared_ptr<TestDef> def;
    std::int32_t mapId;
    TilePosition position;
  };
  std::vector<Placement> placements;
  int allCalls = 0;
  int filteredCalls = 0;
  std::vector<std::string> calls;  // "pooled", "take", "return", "destroy" with the body name

  std::string PooledTypes() const override { return "Things"; }
  Assets GetAssetsForMap(std::int32_t mapId, std::int32_t) override {
    // Counting the calls shows whether the base kept its table or asked for a new one.
    ++allCalls;
    return Collect(mapId, nullptr);
  }
  Assets GetFilteredAssetsForMap(std::int32_t mapId, std::int32_t, TilePosition position) override {
    ++filteredCalls;
    return Collect(mapId, &position);
  }
  std::int32_t GetPoolAmount(const TestDef& d) override { return d.amount; }
  std::string GetAssetPath(std::int32_t id) override {
    // Placements of one id share a definition in these tests, so the first match is enough. An
    // unknown id gives an empty path.
    for (const auto& p : placements) {
      if (p.def->id == id) return p.def->path;
    }
    return {};
  }
  void OnReturnToPool(Body& b) override { calls.push_back("return " + b.name); }
  void OnObjectPooled(Body& b) override { calls.push_back("pooled " + b.name); }
  void OnDestroyPooled(Body& b) override { calls.push_back("destroy " + b.name); }
  void OnTakeFromPool(Body& b) override { calls.push_back("take " + b.name); }

 private:
  // A null position means the whole map. Otherwise placements out of range are skipped: seen from
  // (0, 0) with range 256, the reed at (3, 3) stays and the stone at (400, 0) is left out.
  Assets Collect(std::int32_t mapId, const TilePosition* near) {
    Assets a;
    for (const auto& p : placements) {
      if (p.mapId != mapId) continue;
      if (near && !IsNearForPooling(p.position, *near, 256)) continue;
      a.Add(p.def->path, p.def);
    }
    return a;
  }
};

constexpr const char* kReed = "Assets/Prefabs/Test/Reed.prefab";
constexpr const char* kStone = "Assets/Prefabs/Test/Stone.prefab";
constexpr const char* kHut = "Assets/Prefabs/Test/Hut.prefab";

class MapObjectPoolTest : public PoolFixture {
 protected:
  MapObjectPoolTest() : pool(e.CreateObject("Pool").AddComponent<TestMapPool>()) {
    for (const char* path : {kReed, kStone, kHut}) {
      e.assets().RegisterAsset(path, [this, path] {
        // Runs once for each real load of the asset, which tells a fresh load from a template that
        // was kept.
        ++loads[path];
        std::string name = path;
        // Cuts the path down to the bare name: Assets/Prefabs/Test/Reed.prefab becomes
        // Reed.prefab, then Reed. Bodies are created as "Copy of Reed", so a body named Reed shows
        // that the pool renamed it.
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        return std::make_shared<engine::PrefabAsset>(
            name, [name](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
              return scene.CreateObject("Copy of " + name, parent);
            });
      });
    }
    reed = Def(1, kReed, 2);
    // One definition object serves the stones of both maps, so changing its amount in a test
    // affects both.
    stone = Def(2, kStone, 1);
    hut = Def(3, kHut, 1);
    // Map 0: reeds near the start, a stone far out; map 4: a hut and a stone.
    pool.placements = {{reed, 0, {3, 3}}, {stone, 0, {400, 0}}, {hut, 4, {1, 1}}, {stone, 4, {2, 2}}};
  }
  static std::shared_ptr<TestDef> Def(int id, const char* path, int amount) {
    return std::make_shared<TestDef>(TestDef{id, path, amount});
  }

  void Load(std::int32_t mapId, bool lazy = false, TilePosition at = {0, 0}) {
    RunToEnd(pool.LoadPool(mapId, 0, lazy, at));
  }
  // Null is a valid answer, so done and not got tells that the callback ran. The callback writes
  // to locals of this method, hence the wait until it has been called.
  engine::SceneObject* Take(const std::string& path) {
    engine::SceneObject* got = nullptr;
    bool done = false;
    auto handle = Start(pool.TakeFromPool(path, [&](engine::SceneObject* body) -> engine::Routine {
      got = body;
      done = true;
      return engine::Routine();
    }));
    EXPECT_TRUE(e.RunUntil([&] { return done; }, 50));
    return got;
  }

  TestMapPool& pool;
  std::shared_ptr<TestDef> reed, stone, hut;
  std::map<std::string, int> loads;
};

TEST_F(MapObjectPoolTest, MapZeroPreparesOnlyWhatIsNearAndOtherMapsEverything) {
  Load(0);
  ASSERT_TRUE(pool.PoolInitialized);
  EXPECT_EQ(pool.FilteredAssets()->size(), 1u);
  EXPECT_TRUE(pool.FilteredAssets()->Contains(kReed));
  EXPECT_EQ(pool.IdleCount(kReed), 2u);
  EXPECT_EQ(pool.IdleCount(kStone), 0u);
  EXPECT_FALSE(pool.HoldsTemplate(kStone));
  // The far stone is one of the map's templates although no body of it exists.
  EXPECT_TRUE(pool.HasPooled(2));
  EXPECT_FALSE(pool.HasPooled(3));

  Load(4);
  EXPECT_EQ(pool.FilteredAssets(), pool.AllAssetsForMap());  // one table
  EXPECT_EQ(pool.IdleCount(kHut), 1u);
  EXPECT_EQ(pool.IdleCount(kStone), 1u);
  EXPECT_FALSE(pool.HoldsTemplate(kReed));  // left the selection with its bodies
  // The load of map 0 accounts for this one call; map 4 used its full table without asking for a
  // selection.
  EXPECT_EQ(pool.filteredCalls, 1);
}

TEST_F(MapObjectPoolTest, TheSameMapAndConfigurationKeepTheWholeMapTable) {
  Load(4);
  Load(4);
  EXPECT_EQ(pool.allCalls, 1);
  // The map is the same but the configuration id changes from 0 to 1, so the kept table no longer
  // fits and is asked for again.
  RunToEnd(pool.LoadPool(4, 1, false, {0, 0}));
  EXPECT_EQ(pool.allCalls, 2);
  EXPECT_EQ(pool.ConfigId(), 1);
}

TEST_F(MapObjectPoolTest, ALazyLoadEndsInItsFrameAfterTheCleanup) {
  Load(4);
  engine::Ref<engine::SceneObject> idleHut(pool.object().children().front());
  auto handle = Start(pool.LoadPool(0, 0, true, {0, 0}));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(pool.PoolInitialized);
  EXPECT_FLOAT_EQ(pool.Progress, 1.f);
  EXPECT_EQ(pool.IdleCount(kHut), 0u);
  EXPECT_EQ(pool.IdleCount(kReed), 0u);  // nothing new is loaded
  // The idle queue was emptied at once, but the body itself is gone only after a frame.
  e.Frame();
  EXPECT_FALSE(idleHut);
}

TEST_F(MapObjectPoolTest, LoadingShowsProgressAndTheLoadingText) {
  // Created before the load starts, so that there is a scene manager to receive the loading text.
  auto& scenes = e.CreateObject("Scenes").AddComponent<SceneManager>();
  auto handle = Start(pool.LoadPool(4, 0, false, {0, 0}));
  EXPECT_TRUE(handle.IsRunning());
  EXPECT_FALSE(pool.PoolInitialized);
  ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 50));
  EXPECT_FLOAT_EQ(pool.Progress, 1.f);
  EXPECT_EQ(pool.CurrentMapId(), 4);
  EXPECT_EQ(scenes.LoadingText, "Loading Things.. 100%");
  // Bodies are named as their template and made at (0, -200, 0) under the pool.
  for (engine::SceneObject* body : pool.object().children()) {
    EXPECT_TRUE(body->name == "Hut" || body->name == "Stone") << body->name;
    EXPECT_EQ(body->transform().position(), (engine::Vector3{0, -200, 0}));
  }
}

TEST_F(MapObjectPoolTest, ATemplateWithoutBodiesIsReleasedAndLoadedAgain) {
  // With amount 0 the template is loaded but no body is made from it, so nothing ties the template
  // to the pool at the next cleanup.
  stone->amount = 0;
  Load(4);
  EXPECT_TRUE(pool.HoldsTemplate(kStone));
  EXPECT_EQ(pool.IdleCount(kStone), 0u);
  EXPECT_EQ(loads[kStone], 1);
  Load(4);
  EXPECT_EQ(loads[kStone], 2);
  // Two loads but one live handle: the first handle was released before the template was fetched
  // again.
  EXPECT_EQ(e.assets().LiveHandles(kStone), 1);
  EXPECT_EQ(loads[kHut], 1);  // the hut kept its idle body, so its template stayed
}

TEST_F(MapObjectPoolTest, ABodyInUseKeepsItsTemplateUntilItComesBack) {
  Load(4);
  engine::SceneObject* hutBody = Take(kHut);
  ASSERT_NE(hutBody, nullptr);
  engine::Ref<engine::SceneObject> inUse(hutBody);
  // The hut is neither placed on map 0 nor idle; the body in use is all that keeps its template
  // here.
  Load(0);  // the hut leaves the selection
  e.Frame();
  ASSERT_TRUE(inUse);
  EXPECT_TRUE(pool.HoldsTemplate(kHut));
  for (const auto& call : pool.calls) EXPECT_NE(call, "destroy Hut");

  // The body is given back by definition id, 3 for the hut, and not by path. Since the hut has
  // left the selection, the body is destroyed instead of queued, and with the last body gone the
  // template's handle is released too.
  pool.ReturnToPool(hutBody, 3);
  e.Frame();
  EXPECT_FALSE(inUse);
  EXPECT_EQ(pool.calls.back(), "destroy Hut");
  EXPECT_EQ(pool.IdleCount(kHut), 0u);
  EXPECT_FALSE(pool.HoldsTemplate(kHut));
  EXPECT_EQ(e.assets().LiveHandles(kHut), 0);
}

TEST_F(MapObjectPoolTest, TakeReturnAndTakeAgainUseTheHooksInOrder) {
  Load(4);
  // Loading has already logged the bodies it made, so the list is emptied to leave just the take
  // and return order.
  pool.calls.clear();
  engine::SceneObject* body = Take(kHut);
  ASSERT_NE(body, nullptr);
  pool.ReturnToPool(body, 3);
  EXPECT_EQ(Take(kHut), body);
  EXPECT_EQ(pool.calls, (std::vector<std::string>{"take Hut", "return Hut", "take Hut"}));
  // An empty queue means one more body.
  engine::SceneObject* second = Take(kHut);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, body);
  EXPECT_EQ(pool.calls.back(), "take Hut");
  // The hook for a new body comes before the hook for taking it, so a body is set up as pooled
  // before it is lent out.
  EXPECT_EQ(pool.calls[pool.calls.size() - 2], "pooled Hut");
  EXPECT_EQ(pool.HandedOutCount(kHut), 2u);
}

TEST_F(MapObjectPoolTest, FailingOrEmptyTemplatesGiveNullAndNothingHandedOut) {
  // A template that cannot load must not hold up the map: the pool still ends up initialized, and
  // requests for it are answered with null and leave no count of bodies handed out.
  e.assets().faults.failAddresses.insert(kHut);
  Load(4);
  EXPECT_TRUE(pool.PoolInitialized);
  EXPECT_FALSE(pool.HoldsTemplate(kHut));
  EXPECT_EQ(Take(kHut), nullptr);
  EXPECT_EQ(Take(""), nullptr);
  EXPECT_EQ(pool.HandedOutCount(kHut), 0u);
  e.assets().faults.failAddresses.clear();
  EXPECT_NE(Take(kHut), nullptr);  // tried again on demand
}

TEST_F(MapObjectPoolTest, TwoRequestsDuringALoadShareIt) {
  auto load = Start(pool.LoadPool(4, 0, false, {0, 0}));
  // The requests below have to arrive while this load is still going; otherwise the test would not
  // show them working side by side.
  ASSERT_TRUE(load.IsRunning());
  std::vector<engine::SceneObject*> got;
  auto keep = [&got](engine::SceneObject* b) -> engine::Routine {
    got.push_back(b);
    return engine::Routine();
  };
  Start(pool.TakeFromPool(kReed, keep));  // not in the map: loaded on demand
  Start(pool.TakeFromPool(kReed, keep));
  ASSERT_TRUE(e.RunUntil([&] { return got.size() == 2 && !load.IsRunning(); }, 50));
  EXPECT_NE(got[0], nullptr);
  EXPECT_NE(got[1], nullptr);
  EXPECT_NE(got[0], got[1]);
  // Both requests waited for the same load, and each still received a body of its own.
  EXPECT_EQ(loads[kReed], 1);
}

TEST_F(MapObjectPoolTest, UnloadDestroysEveryBodyThroughTheHook) {
  Load(4);
  engine::SceneObject* body = Take(kHut);
  ASSERT_NE(body, nullptr);
  // Emptied after the take, so the two calls counted below come from Unload alone.
  pool.calls.clear();
  pool.Unload();
  EXPECT_EQ(pool.calls.size(), 2u);  // the idle stone and the hut in use
  EXPECT_FALSE(pool.HasPooled(3));
  EXPECT_EQ(e.assets().LiveHandles(kHut), 0);
  EXPECT_EQ(e.assets().LiveHandles(kStone), 0);
}

}  // namespace
}  // namespace varnhold
