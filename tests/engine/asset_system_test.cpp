/*
 * Builds small content packs in temporary folders and loads them through the engine, first from
 * disk and later from an HTTP server on loopback. A load hands back a handle that completes in a
 * later frame or in WaitForCompletion, and what it loaded is shared until the handles are
 * released. The types and builders that a pack names must be registered with the engine under the
 * same names. The remote tests also cover the bundle cache, the hash check and shutting down in
 * the middle of a transfer.
 */
#include "engine/asset_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetKind;
using engine::AsyncOp;
using engine::OpStatus;

class Potion : public engine::DataAsset {
 public:
  int Heal = 0;
  std::vector<int> Tiers;
};

// Registers the pair of functions that turn a Potion into JSON and back. A field missing from the
// JSON takes its default, but one of the wrong type makes the JSON library throw.
void RegisterPotion(engine::DataAssetRegistry& r) {
  r.Register<Potion>(
      "Potion",
      [](const nlohmann::json& j, Potion& p) {
        p.Heal = j.value("Heal", 0);
        p.Tiers = j.value("Tiers", std::vector<int>{});
      },
      [](const Potion& p, nlohmann::json& j) {
        j["Heal"] = p.Heal;
        j["Tiers"] = p.Tiers;
      });
}

fs::path TempDir(const std::string& name) { return varnhold::testing::TempDir("assets_" + name); }
using varnhold::testing::WriteText;

// A small pack: two potions (label "drinks"), an atlas, a prefab and a scene.
fs::path MakePack(const std::string& name) {
  fs::path root = TempDir(name);
  // A bundle goes by its file name without the extension, here "items", and its labels apply to
  // every asset in it besides the asset's own.
  WriteText(root / "bundles/items.json", R"({"labels": ["drinks"], "assets": [
    {"address": "Data/Red.asset", "asset": {"$type": "Potion", "Heal": 5, "Tiers": [1, 2]}},
    {"address": "Data/Blue.asset", "labels": ["preload"], "asset": {"$type": "Potion", "Heal": 9}}]})");
  WriteText(root / "bundles/art.json", R"({"labels": ["assets-atlases"], "assets": [
    {"address": "Atlases/Items.spriteatlas", "kind": "atlas", "sprites": [{"name": "Sword", "size": [64, 32]}]},
    {"address": "Prefabs/Box.prefab", "kind": "prefab", "builder": "Box"},
    {"address": "Scenes/Town.scene", "kind": "scene", "builder": "Town"}]})");
  std::string error;
  // The catalog records the size and hash of each bundle file, so the bundles must be complete on
  // disk before it is built. Changing one afterwards would make it differ from its entry.
  auto catalog = engine::BuildCatalog(root, error);
  EXPECT_TRUE(catalog) << error;
  bool changed = false;
  EXPECT_TRUE(engine::WriteCatalogIfChanged(root, *catalog, changed, error)) << error;
  return root;
}

// An engine with the pack loaded from its local folder. The names registered here are the ones the
// bundles give as type and builder. Each test passes its own pack name, which keeps their folders
// apart.
struct Fixture {
  engine::Engine e;
  fs::path pack;
  explicit Fixture(const std::string& name) : pack(MakePack(name)) {
    RegisterPotion(e.dataAssets());
    EXPECT_TRUE(e.assets().LoadContentPack(pack));
    e.assets().RegisterPrefab("Box", [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
      auto& o = s.CreateObject("Box", parent);
      // An offset that is not zero lets a test see whether an instance keeps its local position
      // under a moved parent.
      o.transform().SetLocalPosition({1, 2, 3});
      s.CreateObject("Lid", &o);
      return o;
    });
    e.scenes().Register("Town", [](engine::Scene& s) { s.CreateObject("Well"); });
  }
  ~Fixture() { fs::remove_all(pack); }
};

TEST(DataAssetRegistry, ReadsByClassNameWritesAndCopiesDeeply) {
  engine::DataAssetRegistry r;
  RegisterPotion(r);
  auto a = r.ReadText(R"({"$type": "Potion", "name": "Red", "Heal": 4, "Tiers": [3]})");
  auto* p = dynamic_cast<Potion*>(a.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "Red");
  EXPECT_EQ(p->Heal, 4);
  // Compared as parsed JSON, so the order of the keys does not matter.
  EXPECT_EQ(r.Write(*p),
            nlohmann::json::parse(R"({"$type": "Potion", "name": "Red", "Heal": 4, "Tiers": [3]})"));
  auto copy = r.CloneAs(*p);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), p);
  // Growing the copy's list must leave the original's alone, which a copy sharing its data would
  // not do.
  copy->Tiers.push_back(7);
  EXPECT_EQ(p->Tiers, std::vector<int>{3});
  EXPECT_EQ(copy->name, "Red");

  const char* bad[] = {
      R"({"Heal": 4})", R"({"$type": "Nope"})", R"({"$type": "Potion", "Heal": "x"})", "[1,",
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]"};
  // A missing type, an unknown type, a wrongly typed field, cut-off text and very deep nesting
  // must all arrive as the same exception. Callers then need not know the JSON library's own ones.
  for (const char* text : bad) EXPECT_THROW(r.ReadText(text), engine::DataAssetError) << text;
}

TEST(ContentPack, CatalogListsAddressesLabelsBundlesAndHashes) {
  fs::path root = MakePack("catalog");
  std::string error;
  auto text = engine::ReadFileText(root / "catalog.json", error);
  ASSERT_TRUE(text);
  auto c = engine::Catalog::Parse(*text, error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->bundles.size(), 2u);
  auto items = engine::ReadFileText(root / "bundles/items.json", error);
  // The hash is taken over the file's text as stored, not over its parsed content, so even a
  // change of white space alters it.
  EXPECT_EQ(c->FindBundle("items")->hash, engine::Sha256Hex(*items));
  EXPECT_EQ(c->FindBundle("items")->size, static_cast<std::int64_t>(items->size()));
  // The asset's own labels come first, then those of its bundle.
  EXPECT_EQ(c->Find("Data/Blue.asset")->labels, (std::vector<std::string>{"preload", "drinks"}));
  EXPECT_EQ(c->Find("Scenes/Town.scene")->kind, AssetKind::Scene);
  // A key may be a label or an address: the label brings both potions and the address brings the
  // atlas.
  EXPECT_EQ(c->Match({"drinks", "Atlases/Items.spriteatlas"}).size(), 3u);
  // Rebuilding an unchanged folder changes nothing.
  bool changed = true;
  // The flag starts as true, so the false checked below must have been set by this call.
  EXPECT_TRUE(engine::WriteCatalogIfChanged(root, *engine::BuildCatalog(root, error), changed, error));
  EXPECT_FALSE(changed);
  fs::remove_all(root);
}

TEST(ContentPack, MalformedCatalogsAreRefused) {
  const char* bad[] = {
      "",
      "{}",
      R"({"version": "1", "bundles": {}, "entries": []})",
      R"({"version": "1", "bundles": [{"name": "a", "file": "../x.json", "size": 1, "hash": "00"}], "entries": []})",
      R"({"version": "1", "bundles": [], "entries": [{"address": "x", "bundle": "missing"}]})",
      R"({"version": "1", "bundles": [{"name": "a", "file": "a.json", "size": -1,
          "hash": "0000000000000000000000000000000000000000000000000000000000000000"}], "entries": []})"};
  // The texts are empty, lack their fields, use an object where a list belongs, name a file
  // outside the pack, refer to an unlisted bundle or give a negative size. Each refusal must also
  // explain itself in the error text.
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(engine::Catalog::Parse(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(engine::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 64 bytes fill one SHA-256 block exactly, so the padding needs a second block; "abc" fits in
  // one with its padding.
  EXPECT_EQ(engine::Sha256Hex(std::string(64, 'a')),
            "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(AssetSystem, LoadsByAddressInTheNextFrameAndSharesWhileHeld) {
  Fixture f("address");
  auto op = f.e.assets().LoadAssetAsync<Potion>("Data/Red.asset");
  ASSERT_TRUE(op.IsValid());
  std::vector<std::string> seen;
  op.OnCompleted([&](engine::AsyncOpBase h) { seen.push_back(h.IsDone() ? "done" : "not"); });
  // Nothing is delivered inside the call itself, so a caller can still attach its callback before
  // the frame that completes the load.
  EXPECT_FALSE(op.IsDone());
  f.e.Frame();
  ASSERT_TRUE(op.IsDone());
  EXPECT_EQ(seen, std::vector<std::string>{"done"});
  EXPECT_EQ(op.Status(), OpStatus::Succeeded);
  EXPECT_EQ(op.Result()->Heal, 5);
  EXPECT_EQ(op.Result()->Address(), "Data/Red.asset");
  EXPECT_EQ(op.PercentComplete(), 1.f);

  auto again = f.e.assets().LoadAssetAsync<Potion>("Data/Red.asset");
  again.WaitForCompletion();  // delivers at once
  // Both handles give the same object, not equal copies, and each counts as live. The asset
  // therefore needs one release per load, and the count reaches zero only after both.
  EXPECT_EQ(again.Result(), op.Result());
  EXPECT_EQ(f.e.assets().LiveHandles("Data/Red.asset"), 2);
  f.e.assets().Release(op);
  f.e.assets().Release(again);
  EXPECT_FALSE(op.IsValid());
  EXPECT_EQ(f.e.assets().LiveHandles(), 0);
  f.e.assets().Release(op);  // once too often: logged, nothing else
  EXPECT_TRUE(f.e.log().Contains("invalid asset handle"));

  // An unknown address gives an invalid handle at once. A known address with the wrong type gives
  // a valid handle that fails on completion, and that one still has to be released.
  EXPECT_FALSE(f.e.assets().LoadAssetAsync<Potion>("Data/Missing.asset").IsValid());
  auto wrongType = f.e.assets().LoadAssetAsync<engine::SpriteAtlas>("Data/Red.asset");
  wrongType.WaitForCompletion();
  EXPECT_EQ(wrongType.Status(), OpStatus::Failed);
  EXPECT_NE(wrongType.OperationException(), nullptr);
  f.e.assets().Release(wrongType);
}

TEST(AssetSystem, LoadsTheUnionOfLabelsAndAddressesWithAPerAssetCallback) {
  Fixture f("labels");
  std::vector<int> heals;
  auto op =
      f.e.assets().LoadAssetsAsync<Potion>({"drinks", "Data/Blue.asset", "assets-atlases"},
                                           [&](std::shared_ptr<Potion> p) { heals.push_back(p->Heal); });
  f.e.Frame();
  ASSERT_EQ(op.Status(), OpStatus::Succeeded);
  EXPECT_EQ(heals, (std::vector<int>{5, 9}));  // catalog order, each once; the atlas is not a potion
  EXPECT_EQ(op.Result().size(), 2u);
  f.e.assets().Release(op);

  // The callback for each asset is optional.
  auto atlases = f.e.assets().LoadAssetsAsync<engine::SpriteAtlas>({"assets-atlases"}, nullptr);
  atlases.WaitForCompletion();
  ASSERT_EQ(atlases.Result().size(), 1u);
  EXPECT_EQ(atlases.Result()[0]->name, "Items");
  EXPECT_EQ(atlases.Result()[0]->GetSprite("Sword")->size.x, 64.f);
  f.e.assets().Release(atlases);

  // Unlike a single unknown address, a list that matches nothing still gives a valid handle, which
  // then fails.
  auto none = f.e.assets().LoadAssetsAsync<Potion>({"no-such-label"}, nullptr);
  none.WaitForCompletion();
  EXPECT_EQ(none.Status(), OpStatus::Failed);
  f.e.assets().Release(none);
}

TEST(AssetSystem, InstantiatesUnderAParentAndDestroysOnRelease) {
  Fixture f("instance");
  auto& parent = f.e.CreateObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  auto op = f.e.assets().InstantiateAsync("Prefabs/Box.prefab", &parent.transform());
  f.e.Frame();
  ASSERT_EQ(op.Status(), OpStatus::Succeeded);
  // The reference turns false once the object is destroyed, so it can be tested after the release,
  // when a plain pointer would dangle.
  engine::Ref<engine::SceneObject> box(op.Result());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->parent(), &parent);
  // The parent stands at x = 10. Had the box kept its world position instead, its local x would be
  // 1 - 10 = -9.
  EXPECT_EQ(box->transform().localPosition().x, 1.f);  // local layout kept
  EXPECT_EQ(box->childCount(), 1);
  f.e.assets().Release(op);
  // The destruction is looked for after a full frame, not straight after the release.
  f.e.Frame();
  EXPECT_FALSE(box);
  EXPECT_FALSE(f.e.assets().InstantiateAsync("Prefabs/None.prefab", nullptr).IsValid());
}

TEST(Scenes, AdditiveAndSingleLoadsUnloadsAndTheActiveScene) {
  Fixture f("scenes");
  std::vector<std::string> loaded;
  f.e.scenes().sceneLoaded.AddListener(
      [&](engine::Scene* s, engine::LoadSceneMode) { loaded.push_back(s->name); });
  auto& kept = f.e.CreateObject("Kept");
  f.e.scenes().KeepAcrossLoads(kept);

  auto town = f.e.assets().LoadSceneAsync("Scenes/Town.scene", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(town.IsValid());
  EXPECT_FALSE(f.e.scenes().IsLoaded("Town"));
  f.e.Frame();
  ASSERT_TRUE(town.IsDone());
  EXPECT_TRUE(f.e.scenes().IsLoaded("Town"));
  EXPECT_EQ(loaded, std::vector<std::string>{"Town"});
  ASSERT_EQ(town.Result()->RootObjects().size(), 1u);
  // Taken while the scene is loaded, to show later that unloading destroys the scene's objects
  // too.
  engine::Ref<engine::SceneObject> well(town.Result()->RootObjects()[0]);

  f.e.scenes().SetActive("Town");
  EXPECT_NE(f.e.scenes().Active()->name, "Town");  // only at the end of the frame
  f.e.Frame();
  EXPECT_EQ(f.e.scenes().Active()->name, "Town");

  auto unload = f.e.assets().UnloadSceneAsync(town);
  f.e.Frame();
  EXPECT_EQ(unload.Status(), OpStatus::Succeeded);
  EXPECT_FALSE(f.e.scenes().IsLoaded("Town"));
  EXPECT_FALSE(town.IsValid());  // released with the unload
  EXPECT_FALSE(well);
  // Town was the active scene when it was unloaded, so another one must have taken its place.
  EXPECT_NE(f.e.scenes().Active()->name, "Town");

  engine::Ref<engine::SceneObject> keptRef(kept);
  auto& doomed = f.e.CreateObject("Doomed");
  engine::Ref<engine::SceneObject> doomedRef(doomed);
  // A single load replaces the scenes loaded before it, Main included. Of the two objects watched
  // here, only the one marked to be kept may survive.
  ASSERT_NE(f.e.scenes().Load("Town", engine::LoadSceneMode::Single), nullptr);
  f.e.Frame();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(doomedRef);
  EXPECT_FALSE(f.e.scenes().IsLoaded("Main"));
  EXPECT_EQ(f.e.scenes().Active()->name, "Town");

  f.e.scenes().SetLoadable("Town", false);
  EXPECT_FALSE(f.e.scenes().CanLoad("Town"));
  // A scene that may not be loaded still gives a handle, and the refusal shows in its status after
  // a frame.
  auto refused = f.e.scenes().LoadAsync("Town", engine::LoadSceneMode::Additive);
  f.e.Frame();
  EXPECT_EQ(refused.Status(), OpStatus::Failed);
}

TEST(AssetSystem, TheSamplePackLoads) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  engine::Engine e;
  // The first field is a local pack folder and the second a server's address. With only the folder
  // set, nothing is downloaded.
  e.assets().Configure({fs::path(source) / "data", {}, {}, nullptr});
  auto init = e.assets().InitializeAsync();
  init.WaitForCompletion();
  ASSERT_EQ(init.Status(), OpStatus::Succeeded);
  auto size = e.assets().GetDownloadSizeAsync({"preload"});
  size.WaitForCompletion();
  EXPECT_EQ(size.Result(), 0);  // a local pack is read in place
  auto atlases = e.assets().LoadAssetsAsync<engine::SpriteAtlas>({"assets-atlases"}, nullptr);
  atlases.WaitForCompletion();
  EXPECT_EQ(atlases.Status(), OpStatus::Succeeded);
  EXPECT_GE(atlases.Result().size(), 1u);
  e.assets().Release(atlases);
  auto emoji = e.assets().LoadAssetAsync<engine::SpriteSet>("Assets/Data/EmojiSprites.asset");
  emoji.WaitForCompletion();
  EXPECT_EQ(emoji.Status(), OpStatus::Succeeded);
  e.assets().Release(emoji);
}

}  // namespace

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// The pack served over loopback HTTP; a tampered server flips one byte of every bundle.
class PackServer {
 public:
  // Returns only once the server is listening, so a test can use the address straight away. The
  // handler runs on the server's own threads while the test sets the switches and reads the
  // counters, which is why those are atomic.
  explicit PackServer(fs::path root) : _root(std::move(root)) {
    _server.Get(R"(/p/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string error;
      std::string rel = req.matches[1];
      // The path comes from the request, so it is checked before it is joined to the root. One
      // that fails the check gets the same 404 as a missing file.
      auto text = engine::IsSafeRelativePath(rel) ? engine::ReadFileText(_root / rel, error) : std::nullopt;
      if (!text) {
        res.status = 404;
        return;
      }
      // Counts only requests for files that were found, so an unchanged count shows that a load
      // needed nothing from the server.
      ++requests;
      if (hold && rel.rfind("bundles/", 0) == 0) {
        ++holding;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (hold && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Still set here means the ten seconds ran out before the test let the answer go.
        if (hold) heldToTheEnd = true;
      }
      // Flipping one bit keeps the size the same, so the size alone cannot give the change away.
      // The catalog itself is served unaltered.
      if (tamper && rel.rfind("bundles/", 0) == 0) (*text)[text->size() / 2] ^= 1;
      res.set_content(*text, "application/json");
    });
    // The port is bound before the thread starts, so it is already known when the address is put
    // together.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PackServer() {
    // Stopping makes the listening call return. The join has to follow, because destroying a
    // thread that is still joinable ends the program.
    _server.stop();
    _thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/p/"; }
  std::atomic<bool> tamper{false};
  std::atomic<int> requests{0};
  // Bundle answers wait while set (at most 10 s).
  std::atomic<bool> hold{false};
  // Counts the bundle requests that have begun to wait and is never lowered, so a test can tell
  // that a transfer has started.
  std::atomic<int> holding{0};
  std::atomic<bool> heldToTheEnd{false};

 private:
  fs::path _root;
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};

// A served pack and a data folder for the engines of a test.
class RemotePack : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the pack exists before the server is
  // given its folder.
  RemotePack() : served(MakePack("served")), data(TempDir("remote_data")), server(served) {
    options.persistentDataPath = data;
  }
  ~RemotePack() override {
    fs::remove_all(served);
    fs::remove_all(data);
  }
  // The server reads from this folder on each request, so it must stay in place until the test is
  // over.
  fs::path served;
  fs::path data;
  PackServer server;
  engine::EngineOptions options;
};

TEST_F(RemotePack, LoadsFetchTheirBundleIntoTheCacheAndCheckIt) {
  engine::Engine e(options);
  RegisterPotion(e.dataAssets());
  e.assets().Configure({{}, server.Url(), {}, nullptr});

  auto check = e.assets().CheckForCatalogUpdates();
  check.WaitForCompletion();  // blocks on the worker, then delivers
  ASSERT_EQ(check.Status(), OpStatus::Succeeded);
  // The engine has only its server address so far, so the remote catalog is reported as something
  // to update.
  EXPECT_EQ(check.Result(), std::vector<std::string>{engine::AssetSystem::kRemoteCatalogName});
  EXPECT_FALSE(check.IsValid());  // released automatically
  auto update = e.assets().UpdateCatalogs(check.Result());
  update.WaitForCompletion();
  ASSERT_EQ(update.Status(), OpStatus::Succeeded);
  ASSERT_TRUE(e.assets().UsesRemoteCatalog());

  auto size = e.assets().GetDownloadSizeAsync({"drinks"});
  size.WaitForCompletion();
  // Nothing is cached yet and bundles are fetched whole, so the size is that of the full bundle
  // file.
  EXPECT_EQ(size.Result(), e.assets().catalog().FindBundle("items")->size);

  // A tampered bundle is refused and nothing is cached.
  server.tamper = true;
  auto bad = e.assets().LoadAssetAsync<Potion>("Data/Red.asset");
  bad.WaitForCompletion();
  EXPECT_EQ(bad.Status(), OpStatus::Failed);
  EXPECT_NE(engine::ExceptionText(bad.OperationException()).find("does not match the catalog"),
            std::string::npos);
  // The cache folder may not have been created at all, which counts as empty.
  EXPECT_TRUE(!fs::exists(e.assets().BundleCacheFolder()) || fs::is_empty(e.assets().BundleCacheFolder()));
  e.assets().Release(bad);

  server.tamper = false;
  // The same address is loaded again on the same engine: an earlier failure must not stick, and
  // the bundle is fetched anew.
  auto good = e.assets().LoadAssetAsync<Potion>("Data/Red.asset");
  good.WaitForCompletion();
  ASSERT_EQ(good.Status(), OpStatus::Succeeded);
  EXPECT_EQ(good.Result()->Heal, 5);
  e.assets().Release(good);
  int before = server.requests;
  auto again = e.assets().LoadAssetAsync<Potion>("Data/Blue.asset");  // same bundle: from the cache
  again.WaitForCompletion();
  EXPECT_EQ(again.Status(), OpStatus::Succeeded);
  EXPECT_EQ(server.requests, before);
  e.assets().Release(again);

  // The updated catalog is used again after a restart.
  engine::Engine restarted(options);
  restarted.assets().Configure({{}, server.Url(), {}, nullptr});
  auto init = restarted.assets().InitializeAsync();
  init.WaitForCompletion();
  EXPECT_TRUE(restarted.assets().UsesRemoteCatalog());
}

// Shutting down while a bundle is still arriving ends the transfer instead of waiting for it.
TEST_F(RemotePack, ShuttingDownDuringADownloadEndsIt) {
  // Only bundle answers are held, so the catalog update below still completes.
  server.hold = true;
  {
    engine::Engine e(options);
    RegisterPotion(e.dataAssets());
    e.assets().Configure({{}, server.Url(), {}, nullptr});
    auto update = e.assets().UpdateCatalogs({engine::AssetSystem::kRemoteCatalogName});
    update.WaitForCompletion();
    ASSERT_EQ(update.Status(), OpStatus::Succeeded);
    auto load = e.assets().LoadAssetAsync<Potion>("Data/Red.asset");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the server has the bundle request in hand. Without this the engine could go
    // before the transfer began, and the test would show nothing.
    while (server.holding == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(server.holding, 1);
  }
  // Released only after the block above has destroyed the engine. Had its destructor waited for
  // the answer, the hold would have lasted its full ten seconds and set the flag checked next.
  server.hold = false;
  EXPECT_FALSE(server.heldToTheEnd);
  fs::path bundles = data / "asset_cache" / "bundles";
  // The unfinished bundle must leave no file behind, or a later start could find part of one in
  // the cache.
  EXPECT_TRUE(!fs::exists(bundles) || fs::is_empty(bundles));
}

}  // namespace
