/*
 * Runs the scene manager against the sample data pack with small builders in place of real scenes.
 * The fixture configures the assets, registers the scenes and creates the manager; a test then
 * runs its routines through a host component, frame by frame. Most tests run Initialize first,
 * since it fills the layer slots that later loads record into. Slots and engine scenes are checked
 * separately because they change at different moments: a slot can be set or cleared frames before
 * the scene itself follows. Many tests end by searching the log for handles that were not
 * released.
 */
#include "core/scenes/scene_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/assets/core_data_assets.h"
#include "core/scenes/loading_progress.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "shared/text/text_utils.h"
#include "support/routine_host.h"

namespace varnhold {
namespace {

using Host = testing::RoutineHost;

// The map-change loading view of the scene "LoadingSimple".
class FakeStreamer : public ILoadingStreamer {
 public:
  void Awake() override {
    // Runs when the loading scene is built, which is how the manager gets to know its view;
    // without a manager the view stays unattached.
    if (auto* m = SceneManager::Instance()) m->LoadingStreamer = engine::Ref<ILoadingStreamer>(this);
  }
  void Show(bool logo, std::function<float()> progress) override {
    shown = true;
    showLogo = logo;
    source = std::move(progress);
  }
  bool IsCanvasActive() const override { return shown; }
  void HideNow() {
    // Cleared before onDone, so a listener that asks IsCanvasActive already gets false.
    shown = false;
    onDone.Invoke();
  }
  engine::Routine Hide() override {
    HideNow();
    co_return;
  }
  bool shown = false;
  // Starts as true so that a test can see Show set it to false.
  bool showLogo = true;
  std::function<float()> source;
};

// A bare component, needed only as the owner of a registered figure.
class Figure : public engine::Component {};

// The sample pack with a builder for every scene of its collection.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    // A skip in SetUp keeps the test body from running, so the null manager and host are not used.
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    RegisterCoreDataAssets(e.dataAssets());
    e.assets().Configure({std::filesystem::path(source) / "data", {}, {}, nullptr});
    auto init = e.assets().InitializeAsync();
    init.WaitForCompletion();
    ASSERT_EQ(init.Status(), engine::OpStatus::Succeeded);
    for (const char* name : {"Common", "LoginMenu", "GameScene", "HUD", "LoadScene", "CreateCharacter"}) {
      // Copies the pointer, not the text; that holds because the names are string literals.
      e.scenes().Register(
          name, [name](engine::Scene& s) { s.CreateObject(std::string(name) + "Root"); },
          std::string("Assets/Scenes/") + name + ".scene");
    }
    e.scenes().Register(
        "LoadingSimple", [](engine::Scene& s) { s.CreateObject("Loading").AddComponent<FakeStreamer>(); },
        "Assets/Scenes/LoadingSimple.scene");
    // Registered by name alone, with no asset path, unlike the scenes above.
    e.scenes().Register("LoadGame", [](engine::Scene& s) { s.CreateObject("Boot"); });
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    manager = &common.AddComponent<SceneManager>();
    host = &e.CreateObject("host").AddComponent<Host>();
  }

  // Runs the routine to its end; false when it did not end within the frames.
  bool Run(engine::Routine r, int maxFrames = 200) {
    auto handle = host->StartRoutine(std::move(r));
    // True means only that the routine ended: a group with a failing scene also ends and returns
    // true.
    return e.RunUntil([&] { return !handle.IsRunning(); }, maxFrames);
  }

  engine::Engine e;
  SceneManager* manager = nullptr;
  Host* host = nullptr;
};

TEST_F(Scenes, InitializeMakesOneSlotPerLayerInCollectionOrder) {
  ASSERT_TRUE(Run(manager->Initialize()));
  ASSERT_TRUE(manager->LoadedScenes);
  EXPECT_EQ(manager->LoadedScenes->Layers(),
            (std::vector<std::string>{"Common", "LoginMenu", "GameScene", "HUD", "Loading", "Main", "Menu"}));
  // An unknown layer throws and does not add a slot.
  EXPECT_THROW((void)(*manager->LoadedScenes)["Nope"], std::out_of_range);
  // A valid collection is not loaded again; the collection handle is the only one held.
  auto wrapper = manager->CollectionWrapper();
  ASSERT_TRUE(Run(manager->TryInitializeSceneDefinitions()));
  // The same wrapper pointer shows that no second load was started.
  EXPECT_EQ(manager->CollectionWrapper(), wrapper);
}

TEST_F(Scenes, AReplacedCollectionHandleIsReleasedFirst) {
  // Makes the collection load fail. Initialize still ends, leaving a null collection and a
  // LoadedScenes with no layers.
  e.assets().faults.failAddresses.insert(SceneCollectionDefinition::kAddress);
  ASSERT_TRUE(Run(manager->Initialize()));
  EXPECT_EQ(manager->Collection(), nullptr);
  EXPECT_EQ(manager->LoadedScenes->size(), 0u);
  e.assets().faults.failAddresses.clear();
  // Keeps the failed handle alive so that its state can be read after the manager has replaced it.
  auto failed = manager->CollectionWrapper();
  ASSERT_TRUE(Run(manager->Initialize()));
  EXPECT_NE(manager->Collection(), nullptr);
  EXPECT_EQ(failed->State(), AsyncOperationState::Released);
  failed.reset();
  EXPECT_FALSE(e.log().Contains("not Released"));
}

TEST_F(Scenes, StartupAndLoginGroupsLoadOnTheirLayers) {
  ASSERT_TRUE(Run(manager->Initialize()));
  ASSERT_TRUE(Run(manager->LoadOnStartup()));
  EXPECT_EQ(manager->Progress, 1.f);
  EXPECT_TRUE(e.scenes().IsLoaded("Common"));
  EXPECT_TRUE(manager->IsSceneLoaded("LoginMenu"));
  EXPECT_EQ(e.scenes().Active()->name, "LoginMenu");

  ASSERT_TRUE(Run(manager->LoadOnLogin()));
  EXPECT_TRUE(manager->IsSceneLoaded("GameScene"));
  EXPECT_TRUE(manager->IsSceneLoaded("HUD"));
  EXPECT_TRUE(manager->IsSceneLoaded("LoadGame"));  // recorded without a handle
  EXPECT_EQ(e.scenes().Active()->name, "GameScene");
}

TEST_F(Scenes, AGroupRecordsEachSceneOnceItHasLoadedAndKeepsTheLoadingScreen) {
  ASSERT_TRUE(Run(manager->Initialize()));
  // Registered again with a last argument of 20, HUD is still loading after the 12 frames below
  // while GameScene is done, which opens the window this test looks into.
  e.scenes().Register(
      "HUD", [](engine::Scene& s) { s.CreateObject("HUDRoot"); }, "Assets/Scenes/HUD.scene", 20);
  // The view has to occupy layer "Loading" before the group starts, because the group records
  // LoadGame on that same layer.
  manager->ShowLoadingScreenStreamer(false, true);
  e.Frame();
  ASSERT_TRUE(manager->IsSceneLayerLoaded("Loading"));
  auto handle = host->StartRoutine(manager->LoadOnLogin());
  e.RunFrames(12);
  EXPECT_TRUE(manager->IsSceneLoaded("GameScene"));
  EXPECT_FALSE(manager->IsSceneLoaded("HUD"));  // still loading
  EXPECT_GT(manager->Progress, 0.f);
  EXPECT_LT(manager->Progress, 1.f);
  EXPECT_TRUE(e.scenes().IsLoaded("LoadingSimple"));
  ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 100));
  EXPECT_TRUE(manager->IsSceneLoaded("HUD"));
  EXPECT_TRUE(e.scenes().IsLoaded("LoadingSimple"));  // the group never unloads layer "Loading"
  // The slot now names LoadGame although LoadingSimple is still loaded, so from here the slot no
  // longer tells whether the view is up.
  EXPECT_EQ((*manager->LoadedScenes)["Loading"]->SceneName, "LoadGame");
  EXPECT_FALSE(e.log().Contains("not Released"));  // the view still holds its handle
  auto* streamer = dynamic_cast<FakeStreamer*>(manager->LoadingStreamer.get());
  ASSERT_NE(streamer, nullptr);
  // Hiding fires onDone, and the view's scene goes even though its slot was taken over.
  streamer->HideNow();
  e.RunFrames(2);
  EXPECT_FALSE(e.scenes().IsLoaded("LoadingSimple"));
  EXPECT_FALSE(e.log().Contains("not Released"));
}

TEST_F(Scenes, TheGroupTextReadsOneFormFromNoneToAll) {
  ASSERT_TRUE(Run(manager->Initialize()));
  e.scenes().Register(
      "HUD", [](engine::Scene& s) { s.CreateObject("HUDRoot"); }, "Assets/Scenes/HUD.scene", 20);
  std::vector<std::string> texts;
  auto handle = host->StartRoutine(manager->LoadOnLogin());
  auto note = [&] {
    // Adds a text only when it differs from the last, so the list holds the changes and not one
    // entry per frame.
    if (texts.empty() || texts.back() != manager->LoadingText) texts.push_back(manager->LoadingText);
  };
  // Taken before any further frame, to catch the 0% text.
  note();
  ASSERT_TRUE(e.RunUntil(
      [&] {
        note();
        return !handle.IsRunning();
      },
      200));
  note();
  // From none through the steps on the way (one scene done and the other part-way) to all.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front(), "Loading Scenes.. 0%");
  EXPECT_EQ(texts.back(), "Loading Scenes.. 100%");
  // Anchored at both ends, it accepts whole numbers from 10 to 99 only; the loop leaves out the
  // first and last texts, 0% and 100%.
  const Regex form("\\ALoading Scenes\\.\\. [1-9][0-9]%\\z");
  for (std::size_t i = 1; i + 1 < texts.size(); ++i) EXPECT_TRUE(form.IsMatch(texts[i])) << texts[i];
}

TEST_F(Scenes, GroupWhoseScenesAreLoadedAlreadyTakesAFramePerScene) {
  ASSERT_TRUE(Run(manager->Initialize()));
  ASSERT_TRUE(Run(manager->LoadOnStartup()));
  long before = e.time().frameCount;
  auto handle = host->StartRoutine(manager->LoadOnStartup());
  e.RunUntil([&] { return !handle.IsRunning(); }, 20);
  // One frame each for Common and LoginMenu, which the first run already loaded.
  EXPECT_EQ(e.time().frameCount - before, 2);
  EXPECT_EQ(manager->Progress, 1.f);
  EXPECT_EQ(manager->LoadingText, "Loading Scenes.. 100%");
}

TEST_F(Scenes, AFailingSceneEndsTheGroupWithAnError) {
  ASSERT_TRUE(Run(manager->Initialize()));
  e.scenes().SetFailing("HUD", true);
  ASSERT_TRUE(Run(manager->LoadOnLogin(), 100));
  // Progress reaches 1 despite the failure, so it says that the group has ended, not that its
  // scenes are there.
  EXPECT_EQ(manager->Progress, 1.f);
  EXPECT_TRUE(e.log().Contains("Scene 'HUD' failed to load"));
  EXPECT_FALSE(manager->IsSceneLoaded("HUD"));
  EXPECT_TRUE(manager->IsSceneLoaded("GameScene"));

  // An address the asset system does not know ends the group too.
  std::vector<SceneDefinition> group(1);
  group[0].Scene = {"Ghost", "Assets/Scenes/Ghost.scene"};
  ASSERT_TRUE(Run(manager->LoadScenes(group), 100));
  EXPECT_TRUE(e.log().Contains("Scene 'Ghost' failed to load"));
  EXPECT_FALSE(e.log().Contains("not Released"));
}

TEST_F(Scenes, SingleScenesOnLayers) {
  ASSERT_TRUE(Run(manager->Initialize()));
  const SceneDefinition* d = nullptr;
  std::string layer;
  EXPECT_TRUE(manager->CanLoadScene("CreateCharacter", d, layer));
  EXPECT_EQ(layer, "Main");
  // The layer is taken at once, so a second request is refused with null while the first is still
  // pending.
  auto data = manager->LoadScene("CreateCharacter", true);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(manager->IsSceneLoaded("CreateCharacter"));  // recorded before the load completes
  EXPECT_FALSE(e.scenes().IsLoaded("CreateCharacter"));
  EXPECT_FALSE(manager->CanLoadScene("CreateCharacter", d, layer));
  EXPECT_EQ(manager->LoadScene("CreateCharacter", true), nullptr);
  e.Frame();
  EXPECT_TRUE(e.scenes().IsLoaded("CreateCharacter"));
  // A name outside the collection throws, whereas a scene that is already recorded only gives
  // false.
  EXPECT_THROW(manager->CanLoadScene("Nope", d, layer), SceneCollectionError);
  try {
    manager->CanLoadScene("Nope", d, layer);
  } catch (const SceneCollectionError& ex) {
    EXPECT_STREQ(ex.what(), "Cannot find 'Nope' in SceneCollectionDefinition");
  }

  // The name does not match the scene on the layer, so nothing is unloaded.
  manager->UnloadSceneByNameOnLayer("Other", "Main");
  EXPECT_TRUE(manager->IsSceneLayerLoaded("Main"));
  manager->UnloadSceneByNameOnLayer("CreateCharacter", "Main");
  // The slot is empty at once; the scene itself is gone only after the frames below.
  EXPECT_FALSE(manager->IsSceneLayerLoaded("Main"));
  e.RunFrames(2);
  EXPECT_FALSE(e.scenes().IsLoaded("CreateCharacter"));
}

TEST_F(Scenes, BeginLoadScenesKeepsTheLoadSceneUntilItsLayerUnloads) {
  ASSERT_TRUE(Run(manager->Initialize()));
  ASSERT_TRUE(Run(manager->LoadOnLogin()));
  // With an empty group the routine just clears the GameScene and HUD layers and brings up
  // LoadScene, which stays until its layer is unloaded.
  ASSERT_TRUE(Run(manager->BeginLoadScenes({})));
  EXPECT_FALSE(manager->IsSceneLayerLoaded("GameScene"));
  EXPECT_FALSE(manager->IsSceneLayerLoaded("HUD"));
  e.RunFrames(2);
  EXPECT_TRUE(e.scenes().IsLoaded("LoadScene"));
  EXPECT_TRUE(manager->IsLoading());
  manager->UnloadSceneByLayer("Loading");
  e.RunFrames(2);
  EXPECT_FALSE(e.scenes().IsLoaded("LoadScene"));
  EXPECT_FALSE(e.log().Contains("not Released"));
}

TEST_F(Scenes, MapChangeLoadingScreen) {
  ASSERT_TRUE(Run(manager->Initialize()));
  // Loaded through the engine and not the manager, so no slot records it.
  e.scenes().Load("LoadGame", engine::LoadSceneMode::Additive);
  manager->ShowLoadingScreenStreamer(true, false);  // the start-up scene counts as loading
  e.Frame();
  EXPECT_FALSE(e.scenes().IsLoaded("LoadingSimple"));
  // With true as second argument the view comes up although LoadGame is still loaded.
  manager->ShowLoadingScreenStreamer(true, true);
  e.Frame();
  ASSERT_TRUE(e.scenes().IsLoaded("LoadingSimple"));
  auto* streamer = dynamic_cast<FakeStreamer*>(manager->LoadingStreamer.get());
  ASSERT_NE(streamer, nullptr);
  EXPECT_TRUE(streamer->shown);
  // The logo flag arrives as false although the first argument above was true.
  EXPECT_FALSE(streamer->showLogo);
  EXPECT_EQ(streamer->source(), 0.f);  // no loaders alive
  EXPECT_TRUE(manager->IsSceneLayerLoaded("Loading"));
  streamer->HideNow();
  // Hiding empties the layer within the call, before any frame runs.
  EXPECT_FALSE(manager->IsSceneLayerLoaded("Loading"));
  e.RunFrames(2);
  EXPECT_FALSE(e.scenes().IsLoaded("LoadingSimple"));

  // Shown again and unloaded with its layer: released once, also when the manager goes.
  manager->ShowLoadingScreenStreamer(false, true);
  e.Frame();
  manager->UnloadSceneByLayer("Loading");
  // The layer was unloaded just before, so the manager's teardown must not release the same handle
  // again.
  e.Destroy(&manager->object());
  e.RunFrames(2);
  EXPECT_FALSE(e.log().Contains("is being release"));
  EXPECT_FALSE(e.log().Contains("not Released"));
}

TEST_F(Scenes, FractionsCountAbsentManagersAsZero) {
  manager->Progress = 0.5f;
  // Its own 0.5 at weight 0.3 gives 0.15 of 2.1, about 0.071.
  EXPECT_FLOAT_EQ(manager->FullLoadedFraction(), 0.3f * 0.5f / 2.1f);
  // The manager's own figure does not count here, or the 0.5 would show.
  EXPECT_EQ(manager->LoadedFraction(), 0.f);
  EXPECT_EQ(manager->SameMapLoadedFraction(), 0.f);

  auto& owner = e.CreateObject("streamer").AddComponent<Figure>();
  float streamed = 1;
  // Registers a reader and a reset function in place of a float. Both capture the local streamed
  // by reference, so the owner has to be destroyed before the test returns.
  LoadingProgress::Register(
      LoadingProgress::StreamerManager, owner, [&] { return streamed; }, [&] { streamed = 0; });
  // The streamer's 1 * 0.3 over a total of 1.1, about 0.273; the absent figures still weigh in the
  // total.
  EXPECT_FLOAT_EQ(manager->LoadedFraction(), 0.3f / 1.1f);
  EXPECT_EQ(manager->SameMapLoadedFraction(), 1.f);
  // 0.15 from the manager plus 0.3 from the streamer is 0.45 of 2.1, about 0.214.
  EXPECT_FLOAT_EQ(manager->FullLoadedFraction(), (0.3f * 0.5f + 0.3f) / 2.1f);
  manager->ResetProgress();
  EXPECT_EQ(streamed, 0.f);
  e.Destroy(&owner.object());
  e.Frame();
  // Back to 1, so the zero below can come only from the missing entry and not from the value.
  streamed = 1;
  EXPECT_EQ(manager->SameMapLoadedFraction(), 0.f);  // its owner is gone
}

TEST_F(Scenes, ReloadGameReplacesEverySceneButTheKeptOnes) {
  ASSERT_TRUE(Run(manager->Initialize()));
  ASSERT_TRUE(Run(manager->LoadOnStartup()));
  int reloads = 0;
  manager->OnReloadGame.AddListener([&] { ++reloads; });
  auto& kept = e.CreateObject("Sound");
  e.scenes().KeepAcrossLoads(kept);
  // Tests false once its object is gone, so it can be checked after the reload, when the plain
  // reference might dangle.
  engine::Ref<engine::SceneObject> keptRef(kept);
  manager->ReloadGame();
  // The reload takes effect during this frame; manager must not be used after it.
  e.Frame();
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(e.scenes().IsLoaded("LoadGame"));
  EXPECT_FALSE(e.scenes().IsLoaded("Common"));
  EXPECT_TRUE(keptRef);
  manager = nullptr;  // gone with its scene

  // The earlier manager went with the reload, so quitting is tested on a new one; the request has
  // to show both there and on the platform.
  auto& fresh = e.CreateObject("Common2").AddComponent<SceneManager>();
  fresh.Quit();
  EXPECT_TRUE(fresh.QuitRequested());
  EXPECT_TRUE(e.platform().quitRequested());
}

}  // namespace
}  // namespace varnhold
