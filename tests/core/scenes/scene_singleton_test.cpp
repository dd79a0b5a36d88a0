#include "core/scenes/scene_singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {
namespace {

class TestManager : public SceneSingleton<TestManager> {
 public:
  int awakeTail = 0;
  void Awake() override {
    SceneSingleton::Awake();
    ++awakeTail;  // still runs for a rejected duplicate
  }
};

// Stands for a manager that survives scene changes: later copies take their whole object away, silently.
class QuietManager : public SceneSingleton<QuietManager> {
 public:
  void Awake() override {
    SetErrorOnDuplicate(false);
    SetDestroySceneObject(true);
    SceneSingleton::Awake();
  }
};

TEST(SceneSingleton, FirstBecomesInstanceAndADuplicateRemovesItself) {
  engine::Engine e;
  EXPECT_EQ(TestManager::Instance(), nullptr);
  auto& first = e.CreateObject("First").AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), &first);

  auto& dupObject = e.CreateObject("Second");
  engine::Ref<TestManager> dup(dupObject.AddComponent<TestManager>());
  EXPECT_EQ(dup->awakeTail, 1);
  auto entries = e.log().Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, engine::LogType::Error);
  EXPECT_EQ(entries[0].message,
            "Can only have one instance of singleton type varnhold::(anonymous namespace)::TestManager"
            " - Deleting this one :: Second");
  e.Frame();
  EXPECT_FALSE(dup);
  EXPECT_EQ(dupObject.GetComponent<TestManager>(), nullptr);  // the object stays
  EXPECT_EQ(TestManager::Instance(), &first);
}

// A single-mode load builds the new scene while the old one's objects are still being destroyed: the new
// scene's manager takes over, and the game is never left without one.
TEST(SceneSingleton, AnInstanceOfAnUnloadedSceneMakesRoomForTheNewScenes) {
  engine::Engine e;
  e.scenes().Register(
      "Game", [](engine::Scene& scene) { scene.CreateObject("Manager").AddComponent<TestManager>(); });
  e.scenes().Load("Game", engine::LoadSceneMode::Single);
  TestManager* first = TestManager::Instance();
  ASSERT_NE(first, nullptr);
  e.scenes().Load("Game", engine::LoadSceneMode::Single);
  TestManager* second = TestManager::Instance();
  EXPECT_NE(second, first);
  e.Frame();
  EXPECT_EQ(TestManager::Instance(), second);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

TEST(SceneSingleton, ADestroyedInstanceMakesRoomWithoutAMessage) {
  engine::Engine e;
  auto& first = e.CreateObject("First");
  first.AddComponent<TestManager>();
  e.Destroy(&first);
  e.Frame();
  EXPECT_EQ(TestManager::Instance(), nullptr);
  auto& next = e.CreateObject("Next").AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), &next);
  EXPECT_EQ(e.log().Entries().size(), 0u);
}

TEST(SceneSingleton, QuietDuplicateTakesItsWholeObject) {
  engine::Engine e;
  auto& keeper = e.CreateObject("Keeper").AddComponent<QuietManager>();
  engine::Ref<engine::SceneObject> later(e.CreateObject("Later"));
  later->AddComponent<QuietManager>();
  e.Frame();
  EXPECT_FALSE(later);
  EXPECT_EQ(QuietManager::Instance(), &keeper);
  EXPECT_EQ(e.log().Entries().size(), 0u);
}

// An interface registered by a component of another class: the kept look-up follows every new slot, the
// component's destruction and another engine's slots.
class ITestService {
 public:
  virtual ~ITestService() = default;
};
class TestService : public engine::Component, public ITestService {};

TEST(SceneSingleton, AKeptLookUpFollowsEveryNewSlotTheDestroyAndTheClass) {
  {
    engine::Engine e;
    engine::SingletonSlots& slots = e.singletons();
    EXPECT_EQ(slots.GetKept<ITestService>(), nullptr);
    auto& first = e.CreateObject("First").AddComponent<TestService>();
    slots.Set(typeid(ITestService), engine::Ref<engine::Component>(&first));
    EXPECT_EQ(slots.GetKept<ITestService>(), static_cast<ITestService*>(&first));
    auto& second = e.CreateObject("Second").AddComponent<TestService>();
    slots.Set(typeid(ITestService), engine::Ref<engine::Component>(&second));
    EXPECT_EQ(slots.GetKept<ITestService>(), static_cast<ITestService*>(&second));
    e.Destroy(&second.object());
    e.Frame();
    EXPECT_EQ(slots.GetKept<ITestService>(), nullptr);
    // A component of another class in the slot is not taken for the interface.
    auto& other = e.CreateObject("Other").AddComponent<TestManager>();
    slots.Set(typeid(ITestService), engine::Ref<engine::Component>(&other));
    EXPECT_EQ(slots.GetKept<ITestService>(), nullptr);
    slots.Set(typeid(ITestService), engine::Ref<engine::Component>(&first));
    EXPECT_EQ(slots.GetKept<ITestService>(), static_cast<ITestService*>(&first));
  }
  engine::Engine fresh;
  EXPECT_EQ(fresh.singletons().GetKept<ITestService>(), nullptr);
}

TEST(SceneSingleton, SlotsBelongToTheirEngine) {
  {
    engine::Engine e;
    e.CreateObject("a").AddComponent<TestManager>();
    ASSERT_NE(TestManager::Instance(), nullptr);
  }
  engine::Engine fresh;
  EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST(SceneSingleton, WaitOnInstance) {
  engine::Engine e;
  struct Host : engine::Component {};
  auto& host = e.CreateObject("host").AddComponent<Host>();

  auto waiting = host.StartRoutine(TestManager::WaitOnInstance());
  e.RunFrames(2);
  EXPECT_TRUE(waiting.IsRunning());
  e.CreateObject("m").AddComponent<TestManager>();
  e.Frame();
  EXPECT_FALSE(waiting.IsRunning());

  // Already there: finishes inside the start call, no frame needed.
  EXPECT_FALSE(host.StartRoutine(TestManager::WaitOnInstance()).IsRunning());
}

}  // namespace
}  // namespace varnhold
