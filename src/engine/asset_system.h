#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async_op.h"
#include "engine/content_pack.h"
#include "engine/data_asset.h"
#include "engine/scenes.h"
#include "engine/sprite.h"

namespace engine {

class Engine;
struct BundleAsset;
struct BundleFile;
class HttpClient;

// A scene-object template: the asset a prefab address loads. Instantiate builds a fresh copy.
class PrefabAsset : public Object {
 public:
  PrefabAsset(std::string prefabName, PrefabBuilder builder)
      : Object(std::move(prefabName)), _builder(std::move(builder)) {}
  SceneObject& Instantiate(Scene& scene, Transform* parent = nullptr) const {
    return _builder(scene, parent);
  }

 private:
  PrefabBuilder _builder;
};

// The failure of an asset operation; its text names the address or bundle.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AssetSettings {
  // The pack that comes with the build: read in place.
  std::filesystem::path builtInPack;
  // Base address of a served pack ("https://host/pack/"); its catalog and bundles are fetched into the
  // cache folder and loaded from there. Empty: no remote pack.
  std::string remoteUrl;
  // Default: <persistent data path>/asset_cache.
  std::filesystem::path cacheFolder;
  // What catalogs and bundles are fetched through (it must outlive the downloads). Default: the
  // engine's client, whose CA-file option applies.
  HttpClient* http = nullptr;
};

// The asset system: content packs on disk or served over HTTP(S), addresses and labels, handles with
// reference counts. Completions are delivered in the frame's async-completion step (or at once by a
// handle's WaitForCompletion). Main thread only.
class AssetSystem {
 public:
  // Name of the one remote catalog a pack has.
  static constexpr const char* kRemoteCatalogName = "remote";

  explicit AssetSystem(Engine& engine);
  ~AssetSystem();
  AssetSystem(const AssetSystem&) = delete;
  AssetSystem& operator=(const AssetSystem&) = delete;

  void Configure(AssetSettings settings);
  const AssetSettings& settings() const { return _settings; }
  // Reads a pack's catalog now and makes it the built-in one; false (logged) when it cannot be read.
  bool LoadContentPack(const std::filesystem::path& folder);
  const Catalog& catalog() const { return _catalog; }
  bool UsesRemoteCatalog() const { return _remote; }

  // ---- content in code ----
  // A prefab builder under a name; a catalog entry of kind prefab names it, or the name serves as the
  // address itself.
  void RegisterPrefab(std::string name, PrefabBuilder builder, std::vector<std::string> labels = {});
  // A scene under an address (the scene registry's path) and a name.
  void RegisterScene(std::string address, std::string sceneName, SceneBuilder builder, int loadFrames = 1);
  // Any object made in code under an address (tests, generated content).
  void RegisterAsset(std::string address, std::function<std::shared_ptr<Object>()> make,
                     std::vector<std::string> labels = {});

  // ---- operations ----
  AsyncOp<bool> InitializeAsync();
  // Names of catalogs with a newer version on the server; a failed fetch fails the operation.
  AsyncOp<std::vector<std::string>> CheckForCatalogUpdates(bool autoRelease = true);
  AsyncOp<std::vector<std::string>> UpdateCatalogs(std::vector<std::string> names, bool autoRelease = true);
  // Bytes the keys' bundles still need on this device.
  AsyncOp<std::int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
  // Downloads the keys' bundles (union) into the cache, each checked against the catalog's size and
  // hash; the download status counts bytes.
  AsyncOp<bool> DownloadDependenciesAsync(std::vector<std::string> keys, bool autoRelease = false);

  // An unknown address gives an invalid handle (IsValid false, never completes).
  template <class T>
  AsyncOp<std::shared_ptr<T>> LoadAssetAsync(const std::string& address) {
    if (!Knows(address)) return AsyncOp<std::shared_ptr<T>>::Invalid();
    auto op = AsyncOp<std::shared_ptr<T>>::Make(address);
    auto* core = static_cast<detail::AsyncOpCoreT<std::shared_ptr<T>>*>(op.Core().get());
    StartLoad(op.Core(), {address}, false,
              [core](const std::shared_ptr<Object>& obj, const std::string& addr) {
                auto typed = std::dynamic_pointer_cast<T>(obj);
                if (!typed) throw AssetError("Asset '" + addr + "' is not of the requested type");
                core->result = typed;
              });
    return op;
  }
  // Every asset that matches any key by address or label (union), as T (others skipped); perAsset runs
  // for each on completion, before Completed. No match at all fails the operation.
  template <class T>
  AsyncOp<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(std::vector<std::string> keys,
                                                           std::function<void(std::shared_ptr<T>)> perAsset) {
    auto op = AsyncOp<std::vector<std::shared_ptr<T>>>::Make({});
    auto* core = static_cast<detail::AsyncOpCoreT<std::vector<std::shared_ptr<T>>>*>(op.Core().get());
    core->result.emplace();
    StartLoad(op.Core(), std::move(keys), true,
              [core, perAsset](const std::shared_ptr<Object>& obj, const std::string&) {
                auto typed = std::dynamic_pointer_cast<T>(obj);
                if (!typed) return;
                core->result->push_back(typed);
                if (perAsset) perAsset(typed);
              });
    return op;
  }
  // Builds the prefab at the address under parent (local layout kept unless inWorldSpace); releasing
  // the handle destroys the instance. Unknown address: invalid handle.
  AsyncOp<SceneObject*> InstantiateAsync(const std::string& address, Transform* parent,
                                         bool inWorldSpace = false);
  // Releasing the handle unloads the scene when it is still loaded. Unknown address: invalid handle.
  AsyncOp<Scene*> LoadSceneAsync(const std::string& address, LoadSceneMode mode, bool activateOnLoad = true,
                                 int priority = 100);
  AsyncOp<bool> UnloadSceneAsync(AsyncOp<Scene*> handle, bool autoReleaseHandle = true);
  // Lets go of loaded objects that no handle holds any more; completes in a later frame.
  AsyncOp<bool> UnloadUnusedAssets();
  int unloadUnusedRequests = 0;
  // One reference of the handle; an invalid handle is logged.
  void Release(AsyncOpBase& handle);

  // Where downloaded remote catalogs are kept, and downloaded bundles.
  std::filesystem::path RemoteCatalogCacheFolder() const;
  std::filesystem::path BundleCacheFolder() const;
  std::filesystem::path CacheFolder() const;

  // ---- inspection and test control ----
  bool Knows(const std::string& address) const;
  // Handles made for the address and not yet released to zero.
  int LiveHandles(const std::string& address) const;
  int LiveHandles() const;
  struct Faults {
    std::set<std::string> failAddresses;  // loads of these fail
  } faults;
  // Frames a load takes before its completion (at least 1).
  void SetLoadFrames(int frames) { _loadFrames = frames < 1 ? 1 : frames; }

 private:
  struct CodeAsset {
    std::function<std::shared_ptr<Object>()> make;
    std::vector<std::string> labels;
  };
  struct Prefab {
    PrefabBuilder builder;
    std::vector<std::string> labels;
  };
  struct Held {
    std::shared_ptr<Object> object;
    int refs = 0;
  };
  using OnObject = std::function<void(const std::shared_ptr<Object>&, const std::string&)>;
  struct BundleSource {
    std::filesystem::path file;  // where it is (or will be) on disk
    bool needsDownload = false;
    std::string url;
    CatalogBundle bundle;
  };

  void StartLoad(const std::shared_ptr<detail::AsyncOpCore>& core, std::vector<std::string> keys, bool many,
                 OnObject onObject);
  std::vector<std::string> MatchKeys(const std::vector<std::string>& keys) const;
  std::shared_ptr<Object> Acquire(const std::string& address);
  void ReleaseObject(const std::string& address);
  std::shared_ptr<Object> Make(const std::string& address);
  std::shared_ptr<Object> MakeFromBundle(const BundleAsset& asset);
  const BundleFile& ReadBundle(const BundleSource& source);
  BundleSource SourceOf(const CatalogBundle& bundle) const;
  std::vector<BundleSource> MissingBundles(const std::vector<std::string>& keys) const;
  void Track(const std::shared_ptr<detail::AsyncOpCore>& core, const std::string& address);
  // Worker-thread part (work) and main-thread part (finish); completes once both ran and the load
  // frames have passed.
  void Start(const std::shared_ptr<detail::AsyncOpCore>& core, std::function<void(detail::AsyncOpCore&)> work,
             std::function<void(detail::AsyncOpCore&)> finish);
  void RunCompletions();
  HttpClient& Http();

  Engine& _engine;
  AssetSettings _settings;
  Catalog _builtIn;
  std::filesystem::path _builtInRoot;
  Catalog _catalog;
  bool _remote = false;
  std::map<std::string, CodeAsset> _codeAssets;
  std::map<std::string, Prefab> _prefabs;
  std::map<std::string, Held> _held;
  std::map<std::string, std::shared_ptr<BundleFile>> _bundles;  // parsed, by hash
  std::map<std::string, int> _liveHandles;
  std::vector<std::shared_ptr<detail::AsyncOpCore>> _pending;
  std::shared_ptr<std::atomic<bool>> _cancel;
  int _loadFrames = 1;
  int _hook = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace engine
