/*
 * Drives the asynchronous operation wrappers through loading, completion, failure and release
 * against an in-process engine. Wrappers come from AddressableResources or are built around a live
 * object; the tests advance the engine and then read back state, callbacks, log text and live
 * handle counts. A valid load stays Loading until a frame runs or Wait forces it, so the position
 * of each frame call is part of what is checked. Wrappers have to be released before they are
 * destroyed, or they log a complaint.
 */
#include "core/assets/async_operation_wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets/addressable_resources.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "support/routine_host.h"

namespace varnhold {
namespace {

using Journal = std::vector<std::string>;

// Carries no data, since the tests look only at pointers, states and handle counts.
class Gem : public engine::DataAsset {};
using Host = testing::RoutineHost;

// An engine with a dispatcher, ten gems under the label "gems", a prefab and a scene.
class Wrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    e.CreateObject("Common").AddComponent<MainThreadDispatcher>();
    for (int i = 0; i < 10; ++i) {
      // Addresses run from Data/Gem0 to Data/Gem9, so names such as Data/Nope and Data/None are
      // unregistered.
      e.assets().RegisterAsset("Data/Gem" + std::to_string(i), [] { return std::make_shared<Gem>(); },
                               {"gems"});
    }
    e.assets().RegisterPrefab("Prefabs/Box",
                              [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
                                auto& box = s.CreateObject("Box", parent);
                                // Switched off so that the release test can see inactive children
                                // being tagged as well.
                                s.CreateObject("Lid", &box).SetActive(false);
                                return box;
                              });
    e.assets().RegisterScene("Scenes/Town", "Town", [](engine::Scene& s) { s.CreateObject("Well"); });
  }
  bool Logged(const std::string& text) { return e.log().Contains(text); }

  engine::Engine e;
};

TEST_F(Wrappers, UnknownAddressIsDoneAndInvalidAtOnce) {
  auto w = AddressableResources::LoadAssetAsync<Gem>("Data/Nope");
  EXPECT_TRUE(w->IsDone());
  EXPECT_EQ(w->State(), AsyncOperationState::Invalid);
  EXPECT_FALSE(w->IsValid());
  EXPECT_TRUE(
      Logged("Resource 'Data/Nope' was loaded with an invalid handle, possibly the resource path was "
             "incorrect or the resource doesn't exist in the bundle"));
  int calls = 0;
  // The operation is already over, so the callback runs inside this call, with no frame in
  // between.
  w->OnCallback([&](auto& self) {
    ++calls;
    EXPECT_TRUE(self.IsDone());
  });
  EXPECT_EQ(calls, 1);
  w->Release();
  EXPECT_EQ(w->State(), AsyncOperationState::Released);
}

TEST_F(Wrappers, CallbacksBeforeAndAfterCompletion) {
  Journal j;
  std::vector<float> progress;
  auto w = AddressableResources::LoadAssetAsync<Gem>("Data/Gem1");
  w->OnProgressCallback([&](float p) { progress.push_back(p); });
  w->OnCallback([&](auto&) { j.push_back("first"); });
  w->OnCallback([&](auto& self) { j.push_back(self.IsDone() ? "second, done" : "second, not done"); });
  EXPECT_EQ(w->State(), AsyncOperationState::Loading);
  e.Frame();
  EXPECT_EQ(j, Journal{"second, not done"});  // only the later registration, IsDone still false inside
  EXPECT_TRUE(w->IsDone());
  EXPECT_TRUE(w->IsValid());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.f);
  w->OnCallback([&](auto& self) { j.push_back(self.IsDone() ? "late, done" : "late"); });
  EXPECT_EQ(j, (Journal{"second, not done", "late, done"}));  // at once, exactly once
  // A callback that had been queued as well as run would show up in this extra frame as a third
  // entry.
  e.Frame();
  EXPECT_EQ(j.size(), 2u);
  w->Release();
}

TEST_F(Wrappers, RoutineWaitingOnDoneResumesAfterTheCallback) {
  Journal j;
  auto w = AddressableResources::LoadAssetAsync<Gem>("Data/Gem2");
  w->OnCallback([&](auto&) { j.push_back("callback"); });
  auto& host = e.CreateObject("host").AddComponent<Host>();
  // The wrapper is a parameter, not a capture: parameters are copied into the coroutine frame, so
  // the shared pointer keeps the wrapper alive while the routine is suspended. The journal is only
  // referenced and must outlive the routine.
  auto routine = [](std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<Gem>>> w,
                    Journal& j) -> engine::Routine {
    auto wait = w->WaitForDone();
    co_yield wait;
    j.push_back("resumed");
  };
  host.StartRoutine(routine(w, j));
  // The frame count leaves room for both steps; the journal fixes their order, not the frame each
  // one falls in.
  e.RunFrames(3);
  EXPECT_EQ(j, (Journal{"callback", "resumed"}));
  w->Release();
}

TEST_F(Wrappers, WaitBlocksAndReturnsTheResult) {
  auto w = AddressableResources::LoadAssetAsync<Gem>("Data/Gem3");
  // No frame has run yet, so Wait itself has to bring the load to its end.
  auto gem = w->Wait();
  EXPECT_NE(gem, nullptr);
  EXPECT_TRUE(w->IsDone());
  EXPECT_EQ(w->State(), AsyncOperationState::Ready);
  w->Release();
}

TEST_F(Wrappers, ReleaseInEveryState) {
  // An asset still loading finishes first and ends released.
  auto asset = AddressableResources::LoadAssetAsync<Gem>("Data/Gem4");
  asset->Release();
  EXPECT_EQ(asset->State(), AsyncOperationState::Released);
  // Zero before any frame has run: the handle was given back inside the Release call.
  EXPECT_EQ(e.assets().LiveHandles(), 0);
  asset->Release();  // twice
  EXPECT_TRUE(Logged("Resource 'Data/Gem4' is being release from an invalid state: State: 'Released'"));
  EXPECT_EQ(asset->State(), AsyncOperationState::Released);

  // An instance still loading is refused and left alone.
  auto& parent = e.CreateObject("Parent");
  auto instance = AddressableResources::InstantiateInstanceAsync("Prefabs/Box", &parent.transform());
  instance->Release();
  EXPECT_TRUE(
      Logged("Resource Instance 'Prefabs/Box' is being release from an invalid state: State: 'Loading'"));
  // The refused release did not cancel anything, so the instance still becomes Ready here.
  e.Frame();
  ASSERT_EQ(instance->State(), AsyncOperationState::Ready);
  // Refs can be tested after the object is destroyed, where a plain reference would dangle. The
  // lid is fetched now because it is reached through the living box.
  engine::Ref<engine::SceneObject> box(instance->Result());
  engine::Ref<engine::SceneObject> lid(box->GetChild(0));
  EXPECT_EQ(box->parent(), &parent);
  instance->Release();
  EXPECT_EQ(instance->State(), AsyncOperationState::Released);
  // Destruction is deferred, so the lid can still be read right after Release.
  EXPECT_EQ(lid->tag, "Destroyed");  // inactive parts too, before they go
  e.Frame();
  EXPECT_FALSE(box);

  // A scene stays Releasing until its unload completes.
  auto scene = AddressableResources::LoadSceneAsync("Scenes/Town", engine::LoadSceneMode::Additive, true);
  scene->Release();
  EXPECT_TRUE(
      Logged("Resource Scene 'Scenes/Town' is being release from an invalid state: State: 'Loading'"));
  e.Frame();
  ASSERT_EQ(scene->State(), AsyncOperationState::Ready);
  EXPECT_TRUE(e.scenes().IsLoaded("Town"));
  scene->Release();
  EXPECT_EQ(scene->State(), AsyncOperationState::Releasing);
  e.Frame();
  EXPECT_EQ(scene->State(), AsyncOperationState::Released);
  EXPECT_FALSE(e.scenes().IsLoaded("Town"));
  EXPECT_EQ(e.assets().LiveHandles(), 0);
  // One error each for the second release of Gem4, the instance released while loading and the
  // scene released while loading.
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 3);
}

TEST_F(Wrappers, WrapperAroundAnExistingObject) {
  auto& o = e.CreateObject("Existing");
  engine::Ref<engine::SceneObject> ref(o);
  // Nothing is loaded here: the wrapper starts out Ready, takes its debug name from the object and
  // reports a fake handle.
  AsyncInstanceOperationWrapper live(o);
  EXPECT_EQ(live.State(), AsyncOperationState::Ready);
  EXPECT_EQ(live.DebugName(), "Existing");
  EXPECT_TRUE(live.IsDone());
  EXPECT_TRUE(live.IsFakeHandle());
  // Releasing destroys the wrapped object even though the wrapper did not create it.
  live.Release();
  e.Frame();
  EXPECT_FALSE(ref);

  auto& gone = e.CreateObject("Gone");
  AsyncInstanceOperationWrapper stale(gone);
  // The object goes without the wrapper being told. Release then logs the state as Releasing, so
  // that state is set before the handle is checked, and it still ends in Released.
  e.Destroy(&gone);
  e.Frame();
  stale.Release();
  EXPECT_TRUE(Logged("Resource Scene 'Gone' is being release but the handle is invalid, State: Releasing"));
  EXPECT_EQ(stale.State(), AsyncOperationState::Released);
}

TEST_F(Wrappers, LabelProgressCountsAssetsAgainstKeys) {
  std::vector<float> progress;
  // One label resolves to ten assets, so progress measured against the single key is already full
  // at the first asset and stays at 1.
  auto w = AddressableResources::LoadAssetsAsync<Gem>({"gems"});
  w->OnProgressCallback([&](float p) { progress.push_back(p); });
  e.Frame();
  ASSERT_EQ(w->State(), AsyncOperationState::Ready);
  EXPECT_EQ(w->Result().size(), 10u);
  ASSERT_EQ(progress.size(), 11u);  // one per asset, then the completion
  for (float p : progress) EXPECT_EQ(p, 1.f);
  w->Release();
}

TEST_F(Wrappers, LeakReport) {
  {
    // The inner scope ends all three wrappers before the log is read: the ready and the invalid
    // one are reported, the released one is not.
    auto ready = AddressableResources::LoadAssetAsync<Gem>("Data/Gem5");
    ready->Wait();
    auto failed = AddressableResources::LoadAssetAsync<Gem>("Data/None");
    auto released = AddressableResources::LoadAssetAsync<Gem>("Data/Gem6");
    released->Release();
  }
  EXPECT_TRUE(Logged("Resource 'Data/Gem5' not Released and handle wrapper was destructed, State: 'Ready'"));
  EXPECT_TRUE(
      Logged("Resource 'Data/None' not Released and handle wrapper was destructed, State: 'Invalid'"));
  EXPECT_FALSE(Logged("Resource 'Data/Gem6' not Released"));
}

TEST_F(Wrappers, FailedLoadKeepsTheException) {
  // The address is registered but its load is made to fail, so the failure is looked for after a
  // frame, unlike that of an unknown address, which shows at once.
  e.assets().faults.failAddresses.insert("Data/Gem7");
  auto w = AddressableResources::LoadAssetAsync<Gem>("Data/Gem7");
  e.Frame();
  EXPECT_TRUE(w->IsDone());
  EXPECT_EQ(w->State(), AsyncOperationState::Invalid);
  EXPECT_NE(w->Exception(), nullptr);
  EXPECT_TRUE(Logged("Failed to load 'Data/Gem7'"));
  w->Release();
  EXPECT_EQ(w->State(), AsyncOperationState::Released);
  // A failed load must give its handle back on release too.
  EXPECT_EQ(e.assets().LiveHandles(), 0);
}

}  // namespace
}  // namespace varnhold
