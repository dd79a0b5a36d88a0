/*
 * Runs the asset manager against temporary packs on disk and, where transfers matter, against
 * local HTTP servers. The fixture puts fakes for the network address, the version request and the
 * dialogs next to a real manager in one engine, and Run steps frames until a routine ends. A
 * typical test configures the asset system, sets the version answer, runs Download and then reads
 * the loading text, the recorded dialogs, the log and the cache folders. Configure must come
 * before Download or PreLoad, and the server threads share only atomics and constant data with the
 * test thread.
 */
#include "core/assets/asset_manager.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/services/confirm_dialog.h"
#include "core/assets/core_data_assets.h"
#include "core/services/inetwork_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "core/assets/pool_unloaders.h"
#include "core/assets/rest_get.h"
#include "support/temp_files.h"
#include "core/scenes/scene_manager.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "support/routine_host.h"

namespace varnhold {
namespace {

namespace fs = std::filesystem;

using Host = testing::RoutineHost;

// Registers itself as the network singleton when it awakes. The address is a public field so that
// a test can point the manager at a local server later.
class FakeNetwork : public engine::Component, public INetworkManager {
 public:
  explicit FakeNetwork(std::string address) : address(std::move(address)) {}
  void Awake() override {
    engine().singletons().Set(typeid(INetworkManager), engine::Ref<engine::Component>(this));
  }
  void SendPacket(std::shared_ptr<ClientPacket>) override {}
  std::string GetMasterAddress() const override { return address; }
  std::string address;
};

// The HTTP utility: answers every GET with the configured body (none: every attempt failed).
class FakeRest : public engine::Component, public IRestGet {
 public:
  void Awake() override { engine().singletons().Set(typeid(IRestGet), engine::Ref<engine::Component>(this)); }
  // Records each URL and copies the body as it is now, so changing the body affects later requests
  // only. The last argument is ignored: one call means one entry in the list.
  engine::Routine Get(std::string url, ResultAction resultAction, int) override {
    urls.push_back(url);
    return Answer(body, std::move(resultAction));
  }
  // Takes its arguments by value because a coroutine keeps copies of its parameters in its own
  // frame, while a reference could dangle once Get has returned.
  static engine::Routine Answer(std::optional<std::string> body, ResultAction resultAction) {
    co_yield engine::NextFrame{};
    auto next = resultAction(body);
    // Whatever the callback returns is yielded in turn, so the caller's handling of the answer
    // continues as part of this routine.
    co_yield next;
  }
  std::optional<std::string> body = "1.0.0";
  std::vector<std::string> urls;
};

// Shows nothing and keeps a copy of each request, so a test can read the texts and press a button
// by calling the stored callback.
class FakePresenter : public engine::Component, public IConfirmDialogPresenter {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IConfirmDialogPresenter), engine::Ref<engine::Component>(this));
  }
  void ShowConfirmDialog(const ConfirmDialogRequest& request) override { shown.push_back(request); }
  std::vector<ConfirmDialogRequest> shown;
};

fs::path TempDir(const std::string& name) { return varnhold::testing::TempDir("assetmgr_" + name); }
using varnhold::testing::WriteText;

// Writes the catalog that describes the bundles now on disk, so it has to run after every change
// to them. A failed assertion here leaves this helper only; the calling test is marked failed but
// carries on.
void Rebuild(const fs::path& root) {
  std::string error;
  auto catalog = engine::BuildCatalog(root, error);
  ASSERT_TRUE(catalog) << error;
  bool changed = false;
  ASSERT_TRUE(engine::WriteCatalogIfChanged(root, *catalog, changed, error)) << error;
}

// A pack with an asset configuration, a big "preload" bundle of padding and an atlas.
void WritePack(const fs::path& root, const std::string& minVersion, int padding) {
  WriteText(root / "bundles/config.json",
            R"({"labels": ["preload"], "assets": [{"address": "Assets/Data/AssetConfig.asset", "asset":
               {"$type": "AssetConfig", "MinBundleVersion": ")" +
                minVersion + R"("}}]})");
  // The padding length decides the size and content of this bundle. Two packs written with
  // different lengths, such as 10 and 200000, therefore disagree about it and about nothing else
  // if their minimum version is the same.
  WriteText(
      root / "bundles/big.json", R"({"labels": ["preload"], "assets": [{"address": "Big", "kind": "sprite",
               "padding": ")" + std::string(padding, 'x') +
                                     R"("}]})");
  WriteText(root / "bundles/art.json", R"({"labels": ["assets-atlases"], "assets": [
               {"address": "Atlases/Items", "kind": "atlas", "name": "Items", "sprites": ["Sword"]},
               {"address": "Assets/Data/EmojiSprites.asset", "kind": "spriteset", "sprites": ["smile"]}]})");
  Rebuild(root);
}

class Assets : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreDataAssets(e.dataAssets());
    pack = TempDir("pack");
    WritePack(pack, "1.0.0", 10);
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    network = &common.AddComponent<FakeNetwork>("https://accounts.example/");
    rest = &common.AddComponent<FakeRest>();
    presenter = &common.AddComponent<FakePresenter>();
    scenes = &common.AddComponent<SceneManager>();
    manager = &common.AddComponent<AssetManager>();
    // The manager is given a configuration by hand, so Download can compare versions without a
    // PreLoad having run first.
    manager->AssetConfig = std::make_shared<AssetConfig>();
    manager->AssetConfig->MinBundleVersion = "1.0.0";
    host = &e.CreateObject("host").AddComponent<Host>();
  }
  void TearDown() override {
    fs::remove_all(pack);
    fs::remove_all(data);
  }
  // Kept out of SetUp because each test picks its own remote address, and the served one is known
  // only once its server has a port.
  void Configure(std::string remoteUrl = {}) {
    e.assets().Configure({pack, std::move(remoteUrl), {}, nullptr});
  }
  // Frames run until the routine ends; real time passes for real transfers.
  bool Run(engine::Routine r, double seconds = 10) {
    auto handle = host->StartRoutine(std::move(r));
    // The limit is wall-clock time, not a number of frames, because real transfers advance on
    // their own clock. A routine still running at the end makes the result false, which the
    // callers assert on.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (handle.IsRunning() && std::chrono::steady_clock::now() < end) {
      e.Frame();
      // The short sleep gives other threads time to work instead of spinning through frames.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return !handle.IsRunning();
  }

  // Must stay declared above the engine: members are initialised in declaration order, and the
  // lambda that builds the engine's options reads this path.
  fs::path data = TempDir("data");
  engine::Engine e{[this] {
    engine::EngineOptions o;
    o.persistentDataPath = data;
    return o;
  }()};
  fs::path pack;
  FakeNetwork* network = nullptr;
  FakeRest* rest = nullptr;
  FakePresenter* presenter = nullptr;
  SceneManager* scenes = nullptr;
  AssetManager* manager = nullptr;
  Host* host = nullptr;
};

// Pins down the version rules. Parts compare as numbers, so 1.10 is above 1.9 and 10.0 is above
// 2.0. A missing part ranks below a zero, so 1.2 does not satisfy 1.2.0 although 1.2.0 satisfies
// 1.2. Input needs two to four parts without signs, empty parts or numbers too large to hold,
// while surrounding white space is ignored. A minimum that cannot be read accepts nothing.
TEST(AssetVersionTest, ComparisonTable) {
  struct Case {
    const char* minimum;
    const char* input;
    bool accepted;
  } cases[] = {
      {"1.2.0", "1.2.0", true},
      {"1.2.0", "1.2", false},
      {"1.2", "1.2.0", true},
      {"1.0.0", "1.0.1", true},
      {"1.10", "1.9", false},
      {"1.9", "1.10", true},
      {"2.0", "10.0", true},
      {"1.2.3.4", "1.2.3.4", true},
      {"1.2.3.4", "1.2.3", false},
      {"1.0", " 1.0\r\n", true},
      {"1.0", "", false},
      {"1.0", "1", false},
      {"1.0", "1.2.3.4.5", false},
      {"1.0", "1.-2", false},
      {"1.0", "a.b", false},
      {"1.0", "1..2", false},
      {"1.0", "99999999999.1", false},
      {"1.0", "+1.0", false},
      {"bad", "1.0", false},
  };
  for (const auto& c : cases) {
    AssetConfig config;
    config.MinBundleVersion = c.minimum;
    EXPECT_EQ(config.IsInputVersionGreaterOrEqual(c.input), c.accepted)
        << c.minimum << " vs '" << c.input << "'";
  }
}

TEST(AssetManagerText, DownloadLineAtFixedByteCounts) {
  // Units are powers of 1024: 1048576 bytes make 1.0MB and 51200 bytes a second make 50KBs.
  EXPECT_EQ(AssetManager::DownloadLine(1048576, 2097152, 51200),
            "<color=white>1.0MB</color>/<color=#00FF00FF>2.0MB</color>  <color=#00FFFFFF>[50KBs]</color>");
  // 204800 is 200KB, or 0.195MB, which rounds to 0.2. As 102400 still prints as 100KBs, the change
  // to megabytes falls somewhere between these two speeds.
  EXPECT_EQ(AssetManager::SpeedText(204800), "0.2MBs");
  EXPECT_EQ(AssetManager::SpeedText(102400), "100KBs");
  // Speeds that are negative or not finite print as zero, so no such value reaches the loading
  // text.
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -5.0}) {
    EXPECT_EQ(AssetManager::SpeedText(bad), "0KBs");
  }
}

TEST_F(Assets, AcceptedVersionWithNothingToDownload) {
  Configure();
  // A known text is set first, so the later check proves that Download replaced it.
  scenes->SetText("before");
  ASSERT_TRUE(Run(manager->Download()));
  // The address already ends in a slash, and the path is joined to it without a second one. The
  // single entry also shows that the version was asked for once.
  EXPECT_EQ(rest->urls, std::vector<std::string>{"https://accounts.example/api/asset/version_android"});
  EXPECT_FALSE(manager->HasUpdate);
  EXPECT_EQ(scenes->LoadingText, "Checking Assets..");  // nothing to download: no progress line
  EXPECT_TRUE(presenter->shown.empty());
  EXPECT_FALSE(manager->FailureShown());
}

TEST_F(Assets, LowerVersionDeletesTheCachedCatalogs) {
  Configure();
  fs::path cached = e.assets().RemoteCatalogCacheFolder();
  // The file makes the cache folder exist, which the logged True and the deletion both depend on.
  WriteText(cached / "catalog.json", "{}");
  // 0.9 is below the minimum of 1.0.0. That is a valid answer and not a failure, so the cached
  // catalogs go but no dialog appears.
  rest->body = "0.9";
  ASSERT_TRUE(Run(manager->Download()));
  EXPECT_FALSE(fs::exists(cached));
  EXPECT_TRUE(e.log().Contains("Checking For Remote Stored Catalog Folder: " + cached.string() + ":True"));
  EXPECT_FALSE(manager->HasUpdate);
  EXPECT_TRUE(presenter->shown.empty());
}

TEST_F(Assets, CacheDeletionStaysInsideTheDataPath) {
  fs::path outside = TempDir("outside");
  WriteText(outside / "keep.txt", "keep");
  std::string error;
  EXPECT_FALSE(engine::RemoveTreeInside(data, outside, error));
  EXPECT_FALSE(error.empty());
  // The data path itself is refused as well: only something strictly below it may be removed.
  EXPECT_FALSE(engine::RemoveTreeInside(data, data, error));
  // Stepping up twice from a folder inside the data path ends at its parent, so the path has to be
  // resolved before it is compared.
  EXPECT_FALSE(engine::RemoveTreeInside(data, data / "a" / ".." / "..", error));
  // An empty root is refused rather than taken as containing everything.
  EXPECT_FALSE(engine::RemoveTreeInside({}, outside, error));
  // A link inside the data path is removed as a link; what it points at stays.
  fs::create_directories(data / "asset_cache");
  fs::create_directory_symlink(outside, data / "asset_cache" / "catalogs");
  EXPECT_TRUE(engine::RemoveTreeInside(data, data / "asset_cache" / "catalogs", error)) << error;
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  // A link that leads the path itself outside is refused.
  fs::create_directory_symlink(outside, data / "elsewhere");
  EXPECT_FALSE(engine::RemoveTreeInside(data, data / "elsewhere" / "keep.txt", error));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  fs::remove_all(outside);
}

TEST_F(Assets, AFailedVersionCheckShowsRetryOrQuit) {
  Configure();
  // Two ways to fail are expected to look the same to the player: no answer at all, and an answer
  // that is not a version, such as an error page.
  for (std::optional<std::string> body :
       {std::optional<std::string>(), std::optional<std::string>("<html>oops")}) {
    // Cleared on each pass so that the count of one dialog holds for each failure alone.
    presenter->shown.clear();
    rest->body = body;
    ASSERT_TRUE(Run(manager->Download()));
    ASSERT_EQ(presenter->shown.size(), 1u);
    const auto& dialog = presenter->shown[0];
    EXPECT_EQ(dialog.title, "Download Failure");
    EXPECT_EQ(dialog.confirmButton, "Retry");
    EXPECT_EQ(dialog.cancelButton, "Quit");
    EXPECT_TRUE(manager->FailureShown());
  }
  // The remaining entry is the dialog of the second failure; its cancel callback is the Quit
  // button.
  presenter->shown[0].onCancel();
  EXPECT_TRUE(scenes->QuitRequested());
}

TEST_F(Assets, DisablingUnloadsThePoolsThatExist) {
  auto& pool = e.CreateObject("pools").AddComponent<Host>();
  std::vector<std::string> unloaded;
  // Each unloader is registered together with the component that owns the pool, which ties it to
  // that component's lifetime.
  PoolUnloaders::Register(PoolUnloaders::PlayerPool, pool, [&] { unloaded.push_back("players"); });
  PoolUnloaders::Register(PoolUnloaders::NpcPool, pool, [&] { unloaded.push_back("npcs"); });
  manager->SetEnabled(false);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"players", "npcs"}));
  e.Destroy(&pool.object());
  // After the owner is destroyed and a frame has passed, its unloaders must no longer be called,
  // as they could reach into a pool that is gone.
  e.Frame();
  unloaded.clear();
  // The manager was already disabled above, so it is enabled again to make the next line a real
  // change of state.
  manager->SetEnabled(true);
  manager->SetEnabled(false);
  EXPECT_TRUE(unloaded.empty());
}

TEST_F(Assets, AtlasRequestsBeforeAndAfterTheAtlasArrives) {
  Configure();
  auto init = e.assets().InitializeAsync();
  init.WaitForCompletion();
  std::vector<std::string> got;
  auto request = [&](const std::string& tag, const std::string& atlas) {
    // The callback appends a tag with the atlas name, or "none" for a null atlas, so the list
    // shows who was answered, with what and in which order.
    e.sprites().RequestAtlas(
        atlas, engine::Sprites::AtlasCallback([&got, tag](std::shared_ptr<engine::SpriteAtlas> a) {
          got.push_back(tag + ":" + (a ? a->name : "none"));
        }));
  };
  // Nothing has loaded the atlas yet, so both requests wait and are answered in the order they
  // were made once PreLoad brings it in.
  request("early1", "Items");
  request("early2", "Items");
  ASSERT_TRUE(Run(manager->PreLoad()));
  EXPECT_EQ(manager->Progress, 1.f);
  ASSERT_NE(e.sprites().DefaultSpriteSet(), nullptr);
  // The sprite set comes from the same bundle as the atlas, and PreLoad makes it the default.
  EXPECT_EQ(e.sprites().DefaultSpriteSet()->name, "EmojiSprites");
  e.RunFrames(2);
  EXPECT_EQ(got, (std::vector<std::string>{"early1:Items", "early2:Items"}));
  request("late", "Items");
  EXPECT_EQ(got.back(), "late:Items");  // at once
  // A second pre-load delivers nothing to the earlier requesters again.
  got.clear();
  ASSERT_TRUE(Run(manager->PreLoad()));
  e.RunFrames(2);
  EXPECT_TRUE(got.empty());
  request("missing", "Nope");
  // A request for an unknown atlas stays unanswered; its callback is not even run with null.
  EXPECT_TRUE(got.empty());
}

// A served pack over real loopback HTTP, each bundle sent in small slow chunks.
class ServedPack {
 public:
  explicit ServedPack(fs::path root) : _root(std::move(root)) {
    // The handler captures this object and runs on the server's threads, so the object must stay
    // in place until the destructor has joined.
    _server.Get(R"(/pack/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string error;
      std::string rel = req.matches[1];
      // Paths that could leave the pack's folder get the same 404 as files that do not exist.
      if (!engine::IsSafeRelativePath(rel)) {
        res.status = 404;
        return;
      }
      auto text = engine::ReadFileText(_root / rel, error);
      if (!text) {
        res.status = 404;
        return;
      }
      std::string body = *text;
      // Flipping one bit in the middle keeps the length unchanged, so a size check alone would not
      // notice it. Only bundles are altered; the catalog still arrives intact.
      if (tamper && rel.rfind("bundles/", 0) == 0) body[body.size() / 2] ^= 1;
      // The body is shared with the content provider because the provider runs after this handler
      // has returned.
      auto shared = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(shared->size(), "application/json",
                               [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 // The library calls again with a higher offset until everything
                                 // is sent. At 4096 bytes every 2 ms or more, a bundle of 200000
                                 // bytes takes 49 calls, about a tenth of a second, which is long
                                 // enough for progress to show over many frames.
                                 sink.write(shared->data() + offset, std::min<std::size_t>(length, 4096));
                                 return true;
                               });
    });
    // Binding before the thread starts means the port is known by the time Url is called.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ServedPack() {
    // Stopping comes first, since the thread ends only when listening does and the join would
    // otherwise wait forever.
    _server.stop();
    _thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/pack/"; }
  // Read by the server's threads.
  std::atomic<bool> tamper = false;

 private:
  fs::path _root;
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};

TEST_F(Assets, RemotePackUpdatesDownloadsWithProgressAndChecksEveryBundle) {
  fs::path served = TempDir("served");
  WritePack(served, "1.0.0", 200000);  // the big bundle changed: it must be fetched
  ServedPack server(served);
  Configure(server.Url());
  std::vector<std::string> lines;
  // Runs beside the download and notes each change of the loading text. It never ends by itself,
  // and it holds the list by reference, so the list has to exist for as long as frames are run.
  auto watch = [](SceneManager* s, std::vector<std::string>& lines) -> engine::Routine {
    while (true) {
      if (lines.empty() || lines.back() != s->LoadingText) lines.push_back(s->LoadingText);
      co_yield engine::NextFrame{};
    }
  };
  host->StartRoutine(watch(scenes, lines));
  ASSERT_TRUE(Run(manager->Download(), 20));
  EXPECT_TRUE(manager->HasUpdate);
  EXPECT_TRUE(presenter->shown.empty()) << (presenter->shown.empty() ? "" : presenter->shown[0].text);
  EXPECT_TRUE(e.assets().UsesRemoteCatalog());
  bool sawProgress = false;
  for (const auto& l : lines) {
    if (l.rfind("Downloading Assets <color=white>", 0) == 0) sawProgress = true;
    EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    EXPECT_EQ(l.find("Infinity"), std::string::npos) << l;
  }
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(fs::exists(e.assets().RemoteCatalogCacheFolder() / "catalog.json"));
  auto size = e.assets().GetDownloadSizeAsync({"preload"});
  size.WaitForCompletion();
  // Zero bytes left to fetch means that the whole label is now in the cache.
  EXPECT_EQ(size.Result(), 0);

  // A served bundle that does not match the catalog is refused; the cache stays as it was.
  WritePack(served, "1.0.0", 300000);
  server.tamper = true;
  // The new catalog is taken over first. Without it the cached bundle would still count as current
  // and nothing would be fetched.
  auto check = e.assets().UpdateCatalogs({engine::AssetSystem::kRemoteCatalogName});
  check.WaitForCompletion();
  auto before = fs::directory_iterator(e.assets().BundleCacheFolder());
  // Counted after the catalog update and right before the download, so any difference can only
  // come from the refused bundle.
  std::size_t cachedBefore = std::distance(before, fs::directory_iterator());
  ASSERT_TRUE(Run(manager->DownloadBundles({"preload"}, true), 20));
  ASSERT_EQ(presenter->shown.size(), 1u);
  EXPECT_EQ(presenter->shown[0].text,
            "Failed to download the required Assets, please check your internet connection and try again");
  EXPECT_TRUE(e.log().Contains("does not match the catalog"));
  std::size_t cachedAfter =
      std::distance(fs::directory_iterator(e.assets().BundleCacheFolder()), fs::directory_iterator());
  // An equal count shows that the refused bundle was not added as a further entry.
  EXPECT_EQ(cachedAfter, cachedBefore);
  fs::remove_all(served);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Without a registered HTTP utility the version request goes through the engine's HTTP client, with
// three attempts; every attempt failing ends the check with the failure dialog.
TEST_F(Assets, VersionRequestThroughTheEngineHttpClient) {
  httplib::Server server;
  // Shared with the server's threads.
  std::atomic<int> hits = 0;
  const std::string version = "1.0.0";
  std::atomic<bool> broken = false;
  server.Get("/api/asset/version_android", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    if (broken) {
      res.status = 500;
      return;
    }
    res.set_content(version, "text/plain");
  });
  server.set_keep_alive_max_count(1);  // stopping need not wait for idle connections
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  Configure();
  network->address = "http://127.0.0.1:" + std::to_string(port) + "/";
  // Removing the fake takes a frame to complete, and the assertion below makes sure the singleton
  // is gone before the other route is tested.
  e.Destroy(rest);
  e.Frame();
  ASSERT_EQ(IRestGet::Instance(), nullptr);
  ASSERT_TRUE(Run(manager->Download()));
  // A good first answer ends the attempts, so the server is asked once.
  EXPECT_EQ(hits.load(), 1);
  EXPECT_TRUE(presenter->shown.empty());

  broken = true;
  hits = 0;
  ASSERT_TRUE(Run(manager->Download()));
  // A status of 500 counts as a failed attempt, and all three are used up.
  EXPECT_EQ(hits.load(), 3);
  // Three failed attempts log two warnings, one fewer than the attempts; the failure as a whole is
  // reported by the single dialog.
  EXPECT_EQ(e.log().Count(engine::LogType::Warning), 2);
  EXPECT_EQ(presenter->shown.size(), 1u);
  // The thread and the handler use local variables by reference, so the server is stopped and the
  // thread joined before those go out of scope.
  server.stop();
  thread.join();
}

}  // namespace
}  // namespace varnhold
