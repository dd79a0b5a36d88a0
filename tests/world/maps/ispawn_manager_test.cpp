/*
 * Tests the registry that holds one spawn manager per kind and addresses them as a group. A fake
 * manager writes its calls to a log shared through the fixture, so the order across managers can
 * be read from one list. The tests cover that order, the combined safety answer and the emptying
 * of slots.
 */
#include "world/maps/ispawn_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace varnhold {
namespace {

class Manager : public engine::Component, public ISpawnManager {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  bool safe = true;
  // The frame between the two entries is what makes the test telling: if the managers ran side by
  // side, another's entry would land between them.
  engine::Routine EnablePending(bool pending) override {
    log->push_back(name + (pending ? " hold" : " release"));
    co_yield engine::NextFrame{};
    log->push_back(name + " done");
  }
  bool AreEntitiesInSafePositions() const override { return safe; }
  void FixHeights() override { log->push_back(name + " heights"); }
};

class SpawnManagers : public ::testing::Test {
 protected:
  Manager& Add(SpawnManagerKind kind, const std::string& name) {
    auto& manager = engine.CreateObject(name).AddComponent<Manager>();
    manager.log = &log;
    manager.name = name;
    ISpawnManager::Register(kind, manager);
    return manager;
  }
  engine::Engine engine;
  std::vector<std::string> log;
};

TEST_F(SpawnManagers, RunInLoadOrderOneAfterAnother) {
  // Registered out of order on purpose: the expected log follows the kinds, not the calls to Add.
  Add(SpawnManagerKind::Chests, "chests");
  Add(SpawnManagerKind::Players, "players");
  Add(SpawnManagerKind::Npcs, "npcs");
  bool done = false;
  // Only runs the routine. It is not registered and has no log, so its own spawn methods must not
  // be called.
  auto& host = engine.CreateObject("Host").AddComponent<Manager>();
  // The flag comes in as a parameter because a coroutine keeps its parameters in its own frame,
  // whereas captures stay in the lambda object.
  auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
    co_yield r;
    *flag = true;
  };
  host.StartRoutine(run(ISpawnManager::EnablePendingAll(false), &done));
  ASSERT_TRUE(engine.RunUntil([&] { return done; }, 50));
  EXPECT_EQ(log, (std::vector<std::string>{"players release", "players done", "npcs release", "npcs done",
                                           "chests release", "chests done"}));
  log.clear();
  ISpawnManager::FixAllHeights();
  EXPECT_EQ(log, (std::vector<std::string>{"players heights", "npcs heights", "chests heights"}));
}

TEST_F(SpawnManagers, SafeOnlyWhenEveryManagerIsAndGoneManagersDropOut) {
  // With no manager registered the answer is true.
  EXPECT_TRUE(ISpawnManager::AllEntitiesInSafePositions());
  Add(SpawnManagerKind::Players, "players");
  Manager& statics = Add(SpawnManagerKind::StaticEntities, "statics");
  statics.safe = false;
  EXPECT_FALSE(ISpawnManager::AllEntitiesInSafePositions());

  // Another component cannot empty a slot that is not its own.
  Manager& other = engine.CreateObject("Other").AddComponent<Manager>();
  ISpawnManager::Unregister(SpawnManagerKind::StaticEntities, other);
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::StaticEntities), static_cast<ISpawnManager*>(&statics));

  // The unsafe manager leaves with its object, so the combined answer turns true again although
  // its safe flag was never reset.
  engine.Destroy(&statics.object());
  engine.Frame();
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::StaticEntities), nullptr);
  EXPECT_EQ(ISpawnManager::All().size(), 1u);
  EXPECT_TRUE(ISpawnManager::AllEntitiesInSafePositions());
}

}  // namespace
}  // namespace varnhold
