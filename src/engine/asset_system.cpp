/*
 * Resolves addresses and labels to objects, prefab instances and scenes, and hands them out
 * through handles that finish on the frame loop. Most requests pass through Start, which posts
 * blocking work such as downloads to the pool and queues the operation; RunCompletions later runs
 * its finish step, where the catalog and object tables are used. Objects are shared by address and
 * counted, and a chain of release callbacks on the operation gives the counts back. Callbacks that
 * may outlive the system hold a weak pointer to _alive and test it before using the system.
 */
#include "engine/asset_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string_view>
#include <system_error>
#include <tuple>

#include "engine/bundle_check.h"
#include "engine/engine.h"
#include "engine/http_client.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The folder part goes first, so a dot in a folder name is not taken for an extension.
// "ui/icons/star.png" gives "star", "a/b.c.png" gives "b.c", and a name that starts with its sole
// dot stays whole.
std::string LastSegment(const std::string& address) {
  std::string s = address;
  auto slash = s.find_last_of('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  auto dot = s.find_last_of('.');
  if (dot != std::string::npos && dot > 0) s = s.substr(0, dot);
  return s;
}

bool HasLabel(const std::vector<std::string>& labels, const std::string& key) {
  return std::find(labels.begin(), labels.end(), key) != labels.end();
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += ", ";
    out += "'" + k + "'";
  }
  return out;
}

// A missing or malformed size gives a default vector instead of an error, so a size is optional in
// the content.
Vector2 ReadSize(const nlohmann::json& j) {
  auto it = j.find("size");
  auto dim = [](const nlohmann::json& v) {
    // Out-of-range sizes are clamped: a double outside float's range does not convert.
    double d = v.get<double>();
    // Written as a negated test so that NaN also ends up as 0. A size of [-5, 2e12] becomes 0 by
    // 1e9.
    if (!(d >= 0)) return 0.f;
    return d > 1e9 ? 1e9f : static_cast<float>(d);
  };
  if (it != j.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    return {dim((*it)[0]), dim((*it)[1])};
  }
  return {};
}

// An entry is either a plain name or an object with a name and an optional size. No "sprites"
// array means an empty result, but a nameless entry throws, which fails the whole atlas or sprite
// set.
std::vector<std::shared_ptr<Sprite>> ReadSprites(const nlohmann::json& body, const std::string& atlasName) {
  std::vector<std::shared_ptr<Sprite>> out;
  auto it = body.find("sprites");
  if (it == body.end() || !it->is_array()) return out;
  for (const auto& s : *it) {
    std::string name;
    if (s.is_string()) {
      name = s.get<std::string>();
    } else if (s.is_object() && s.contains("name") && s["name"].is_string()) {
      name = s["name"].get<std::string>();
    } else {
      throw AssetError("Sprite entry of atlas '" + atlasName + "' has no name");
    }
    auto sprite = std::make_shared<Sprite>(name, s.is_object() ? ReadSize(s) : Vector2{});
    sprite->atlasName = atlasName;
    out.push_back(std::move(sprite));
  }
  return out;
}

// Catalogs and bundles are small next to this; a larger answer is refused while it arrives.
constexpr std::size_t kMaxContentBytes = 512u << 20;

// Worker thread: a GET through the HTTP client, waited for here so the caller can check and store the
// bytes. progress receives the bytes received so far while the transfer runs.
std::shared_ptr<HttpOperation> Download(HttpClient& http, const std::string& url,
                                        const std::atomic<bool>& cancel,
                                        const std::function<void(std::int64_t)>& progress = {}) {
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = 120;
  request.connectTimeoutSeconds = 10;
  request.maxRedirects = 5;
  request.maxResponseBytes = kMaxContentBytes;
  auto op = http.Send(std::move(request));
  // Wakes every 20 ms to look at the cancel flag and report progress. After Abort the loop still
  // waits for the transfer to end, so the caller gets an operation whose response is settled, and
  // has to test whether it succeeded.
  while (!op->WaitTransfer(std::chrono::milliseconds(20))) {
    if (cancel.load()) op->Abort();
    if (progress) progress(op->Progress().downloadedBytes);
  }
  return op;
}

// A view into the response body without a copy: the operation that owns the response must stay
// alive while the view is used.
std::string_view Bytes(const HttpResponse& r) {
  return {reinterpret_cast<const char*>(r.body.data()), r.body.size()};
}

// Runs on a worker and fetches the bundles one after another. The first failure throws and ends
// the run, but bundles stored before it stay in the cache, so a retry fetches just the rest.
void DownloadAll(detail::AsyncOpCore& core, HttpClient& http,
                 const std::vector<std::tuple<std::string, fs::path, CatalogBundle>>& sources,
                 const std::atomic<bool>& cancel) {
  std::int64_t total = 0;
  for (const auto& s : sources) total += std::get<2>(s).size;
  std::int64_t done = 0;
  core.SetProgress(0, {total, 0});
  for (const auto& [url, file, bundle] : sources) {
    if (cancel.load()) throw AssetError("Download of bundle '" + bundle.name + "' was cancelled");
    const std::int64_t base = done;
    const std::int64_t size = bundle.size;
    auto op = Download(http, url, cancel, [&core, base, size, total](std::int64_t received) {
      // The clamp keeps an answer longer than the catalog states from counting past this bundle's
      // share. With bundles of 100 and 300 bytes, 50 bytes into the second give 100 + 50 = 150 of
      // 400, a progress of 0.375.
      std::int64_t now = base + std::clamp<std::int64_t>(received, 0, size);
      core.SetProgress(total > 0 ? static_cast<float>(static_cast<double>(now) / total) : 1.f, {total, now});
    });
    const HttpResponse& r = op->Response();
    if (!r.Succeeded())
      throw AssetError("Failed to download bundle '" + bundle.name + "' from " + url + ": " + r.error);
    // Bundles are data only, and only what the catalog vouches for is kept.
    if (static_cast<std::int64_t>(r.body.size()) != bundle.size || Sha256Hex(Bytes(r)) != bundle.hash) {
      throw AssetError("Bundle '" + bundle.name + "' does not match the catalog (size " +
                       std::to_string(r.body.size()) + ", expected " + std::to_string(bundle.size) + ")");
    }
    std::string error;
    // Stored after the size and hash test above, because SourceOf later accepts a cached file by
    // its presence and size without hashing it.
    if (!WriteFileAtomic(file, Bytes(r), error))
      throw AssetError("Cannot store bundle '" + bundle.name + "': " + error);
    done += size;
    // Counts the catalog's size for the finished bundle, so the sum ends exactly at total. A total
    // of 0 is reported as complete instead of being divided by.
    core.SetProgress(total > 0 ? static_cast<float>(static_cast<double>(done) / total) : 1.f, {total, done});
  }
}

}  // namespace

AssetSystem::AssetSystem(Engine& engine) : _engine(engine) {
  _hook = _engine.AddFrameHook(Engine::FramePhase::AsyncCompletions, [this] { RunCompletions(); });
}

// The frame hook goes first so no completion runs during teardown. Resetting _alive then tells
// callbacks held by outstanding handles that the system is gone, and the shared cancel flag, which
// workers co-own, stops running downloads.
AssetSystem::~AssetSystem() {
  _engine.RemoveFrameHook(_hook);
  _alive.reset();
  if (_cancel) _cancel->store(true);
  // Handles can outlive the system, so the finish steps that captured it are replaced with one
  // that marks the operation failed.
  for (auto& core : _pending) {
    core->ready = nullptr;
    core->finish = [](detail::AsyncOpCore& c) {
      c.status = OpStatus::Failed;
      c.exception = std::make_exception_ptr(AssetError("The asset system shut down"));
    };
  }
}

void AssetSystem::Configure(AssetSettings settings) { _settings = std::move(settings); }

// Members are assigned after the catalog has been read and parsed, so a failed load returns false
// and leaves the current content in use. A successful one switches back from a remote catalog to
// this pack; objects already held are not touched.
bool AssetSystem::LoadContentPack(const fs::path& folder) {
  std::string error;
  auto text = ReadFileText(folder / "catalog.json", error);
  std::optional<Catalog> catalog;
  if (text) catalog = Catalog::Parse(*text, error);
  if (!catalog) {
    _engine.log().Error("Cannot read the content pack at " + folder.string() + ": " + error);
    return false;
  }
  _builtIn = std::move(*catalog);
  _builtInRoot = folder;
  // A copy, because _builtIn has to survive a later switch to a remote catalog: SourceOf compares
  // remote bundles with it.
  _catalog = _builtIn;
  _remote = false;
  _bundles.clear();
  return true;
}

// Registering a name again replaces the earlier builder and labels; RegisterAsset treats addresses
// the same way.
void AssetSystem::RegisterPrefab(std::string name, PrefabBuilder builder, std::vector<std::string> labels) {
  _prefabs[std::move(name)] = {std::move(builder), std::move(labels)};
}

void AssetSystem::RegisterScene(std::string address, std::string sceneName, SceneBuilder builder,
                                int loadFrames) {
  _engine.scenes().Register(std::move(sceneName), std::move(builder), std::move(address), loadFrames);
}

void AssetSystem::RegisterAsset(std::string address, std::function<std::shared_ptr<Object>()> make,
                                std::vector<std::string> labels) {
  _codeAssets[std::move(address)] = {std::move(make), std::move(labels)};
}

// The configured folder wins over the persistent data path. An empty result means there is nowhere
// to cache: InitializeAsync then skips the cached catalog, while UpdateCatalogs and bundle
// downloads fail through their handles.
fs::path AssetSystem::CacheFolder() const {
  if (!_settings.cacheFolder.empty()) return _settings.cacheFolder;
  if (_engine.persistentDataPath().empty()) return {};
  return _engine.persistentDataPath() / "asset_cache";
}

fs::path AssetSystem::RemoteCatalogCacheFolder() const {
  fs::path c = CacheFolder();
  return c.empty() ? c : c / "catalogs";
}

fs::path AssetSystem::BundleCacheFolder() const {
  fs::path c = CacheFolder();
  return c.empty() ? c : c / "bundles";
}

HttpClient& AssetSystem::Http() { return _settings.http ? *_settings.http : _engine.http(); }

// True also for scene addresses in the catalog, although Make refuses to load those as objects.
bool AssetSystem::Knows(const std::string& address) const {
  return _codeAssets.count(address) || _catalog.Find(address) || _prefabs.count(address);
}

int AssetSystem::LiveHandles(const std::string& address) const {
  auto it = _liveHandles.find(address);
  return it == _liveHandles.end() ? 0 : it->second;
}

// Loads by several keys are tracked under the empty address, so they show up in this total but not
// under the addresses they matched.
int AssetSystem::LiveHandles() const {
  int n = 0;
  for (const auto& [a, c] : _liveHandles) n += c;
  return n;
}

// Counts the handle now and puts a callback in front of the existing release callback to uncount
// it. The earlier callback runs even when the system is gone, since it makes its own test. The
// entry is erased at zero, so the map holds just addresses with live handles.
void AssetSystem::Track(const std::shared_ptr<detail::AsyncOpCore>& core, const std::string& address) {
  ++_liveHandles[address];
  std::weak_ptr<int> alive = _alive;
  auto previous = std::move(core->onRelease);
  core->onRelease = [this, alive, address, previous](detail::AsyncOpCore& c) {
    if (previous) previous(c);
    if (alive.expired()) return;
    auto it = _liveHandles.find(address);
    if (it != _liveHandles.end() && --it->second <= 0) _liveHandles.erase(it);
  };
}

// Common path of the operations made here: work, if given, runs on a pool thread and must not
// touch the system's tables; finish runs when the operation is completed, and may throw to fail
// it.
void AssetSystem::Start(const std::shared_ptr<detail::AsyncOpCore>& core,
                        std::function<void(detail::AsyncOpCore&)> work,
                        std::function<void(detail::AsyncOpCore&)> finish) {
  const Time* time = &_engine.time();
  // The earliest frame for completion, even if the worker is quicker. Started at frame 100 with
  // two load frames, an operation becomes ready at frame 102 at the soonest.
  const long due = time->frameCount + _loadFrames;
  if (work) {
    // Cleared before posting: a quick worker could otherwise set its mark first and have it
    // overwritten here, and the operation would not become ready.
    core->workerDone = false;
    std::weak_ptr<detail::AsyncOpCore> weak = core;
    _engine.pool().Post([core, work = std::move(work)] {
      try {
        work(*core);
      } catch (...) {
        // The exception is stored before the worker is marked done, so a finish step that sees the
        // mark also sees the failure.
        std::lock_guard lock(core->mutex);
        core->exception = std::current_exception();
      }
      core->MarkWorkerDone();
    });
    // This closure is stored in the core itself, so a strong pointer would form a cycle and keep
    // the core alive for good. The ready test below uses a raw pointer for the same reason.
    core->block = [weak] {
      if (auto c = weak.lock()) c->WaitWorker();
    };
  }
  core->ready = [time, due, raw = core.get()] {
    std::lock_guard lock(raw->mutex);
    return raw->workerDone && time->frameCount >= due;
  };
  // Copies the exception under the lock and runs finish outside it. A worker failure skips finish,
  // so finish steps can rely on the work having succeeded, for example on a fetched catalog being
  // filled in.
  core->finish = [finish = std::move(finish)](detail::AsyncOpCore& c) {
    std::exception_ptr failed;
    {
      std::lock_guard lock(c.mutex);
      failed = c.exception;
    }
    if (failed) {
      c.status = OpStatus::Failed;
      return;
    }
    if (finish) finish(c);
  };
  _pending.push_back(core);
}

void AssetSystem::RunCompletions() {
  // Walks a copy, because a finish step may start another operation and so grow _pending, which
  // would invalidate the iteration. Operations added that way are looked at in the next run.
  auto due = _pending;
  for (auto& core : due) {
    try {
      // One operation's exception is logged here so that the others due in the same frame still
      // get their turn.
      AsyncOpBase::TryComplete(core);
    } catch (...) {
      _engine.log().Exception(std::current_exception());
    }
  }
  std::erase_if(_pending, [](const auto& c) { return c->done; });
}

void AssetSystem::Release(AsyncOpBase& handle) {
  if (!handle.Release()) _engine.log().Error("Cannot release an invalid asset handle");
}

// ---- catalog operations --------------------------------------------------------------------------

AsyncOp<bool> AssetSystem::InitializeAsync() {
  // Picks the starting catalog without any network access: the cached remote one if it can be
  // read, otherwise the built-in one. An unreadable cached catalog costs a warning, while an
  // unreadable built-in pack fails the operation.
  auto op = AsyncOp<bool>::Make("InitializeAsync");
  std::weak_ptr<int> alive = _alive;
  Start(op.Core(), nullptr, [this, alive](detail::AsyncOpCore& c) {
    if (alive.expired()) throw AssetError("The asset system shut down");
    bool usedRemote = false;
    fs::path cached = RemoteCatalogCacheFolder();
    if (!_settings.remoteUrl.empty() && !cached.empty()) {
      std::string error;
      if (auto text = ReadFileText(cached / "catalog.json", error)) {
        if (auto catalog = Catalog::Parse(*text, error)) {
          _catalog = std::move(*catalog);
          _remote = true;
          usedRemote = true;
        } else {
          _engine.log().Warning("Ignoring the cached catalog: " + error);
        }
      }
    }
    if (!_settings.builtInPack.empty() && _builtInRoot != _settings.builtInPack) {
      // LoadContentPack overwrites _catalog and clears _remote, so the cached remote catalog is
      // set aside and put back afterwards. The pack is needed even then, as the source of bundles
      // the two catalogs share.
      Catalog keep = _catalog;
      if (!LoadContentPack(_settings.builtInPack)) throw AssetError("Cannot read the built-in content pack");
      if (usedRemote) {
        _catalog = std::move(keep);
        _remote = true;
      }
    }
    if (!usedRemote) {
      _catalog = _builtIn;
      _remote = false;
    }
    static_cast<detail::AsyncOpCoreT<bool>&>(c).result = true;
  });
  return op;
}

// The result is a list of catalog names to pass on to UpdateCatalogs; an empty list means nothing
// to update, which is also the answer when no remote address is configured. The current catalog
// stays as it is.
AsyncOp<std::vector<std::string>> AssetSystem::CheckForCatalogUpdates(bool autoRelease) {
  auto op = AsyncOp<std::vector<std::string>>::Make("CheckForCatalogUpdates");
  op.Core()->autoRelease = autoRelease;
  if (_settings.remoteUrl.empty()) {
    Start(op.Core(), nullptr, [](detail::AsyncOpCore& c) {
      static_cast<detail::AsyncOpCoreT<std::vector<std::string>>&>(c).result.emplace();
    });
    return op;
  }
  // Carries the version from the worker to the finish step; the worker lambda captures no pointer
  // to the system.
  auto remoteVersion = std::make_shared<std::string>();
  std::string url = _settings.remoteUrl + "catalog.json";
  HttpClient* http = &Http();
  // One flag serves all downloads of this system and is made on first need. The worker holds its
  // own reference, so the flag can still be read after the system is destroyed.
  if (!_cancel) _cancel = std::make_shared<std::atomic<bool>>(false);
  auto cancel = _cancel;
  std::weak_ptr<int> alive = _alive;
  Start(
      op.Core(),
      [url, http, cancel, remoteVersion](detail::AsyncOpCore&) {
        auto op = Download(*http, url, *cancel);
        const HttpResponse& r = op->Response();
        if (!r.Succeeded()) throw AssetError("Cannot fetch the remote catalog " + url + ": " + r.error);
        std::string error;
        auto catalog = Catalog::Parse(Bytes(r), error);
        if (!catalog) throw AssetError("The remote catalog " + url + " cannot be read: " + error);
        *remoteVersion = catalog->version;
      },
      [this, alive, remoteVersion](detail::AsyncOpCore& c) {
        if (alive.expired()) throw AssetError("The asset system shut down");
        auto& result = static_cast<detail::AsyncOpCoreT<std::vector<std::string>>&>(c).result;
        result.emplace();
        // Tests for a difference, not for a higher version, so a remote catalog that was rolled
        // back is reported as an update too.
        if (*remoteVersion != _catalog.version) result->push_back(kRemoteCatalogName);
      });
  return op;
}

AsyncOp<std::vector<std::string>> AssetSystem::UpdateCatalogs(std::vector<std::string> names,
                                                              bool autoRelease) {
  auto op = AsyncOp<std::vector<std::string>>::Make("UpdateCatalogs");
  op.Core()->autoRelease = autoRelease;
  // A list without the remote catalog's name succeeds with an empty result and fetches nothing, so
  // the result of a check can be passed in directly.
  bool wanted = HasLabel(names, kRemoteCatalogName);
  fs::path folder = RemoteCatalogCacheFolder();
  if (_settings.remoteUrl.empty() || !wanted) {
    Start(op.Core(), nullptr, [](detail::AsyncOpCore& c) {
      static_cast<detail::AsyncOpCoreT<std::vector<std::string>>&>(c).result.emplace();
    });
    return op;
  }
  if (folder.empty()) {
    Start(op.Core(), nullptr, [](detail::AsyncOpCore&) {
      throw AssetError("No cache folder for remote catalogs: the persistent data path is not set");
    });
    return op;
  }
  auto fetched = std::make_shared<Catalog>();
  std::string url = _settings.remoteUrl + "catalog.json";
  HttpClient* http = &Http();
  if (!_cancel) _cancel = std::make_shared<std::atomic<bool>>(false);
  auto cancel = _cancel;
  std::weak_ptr<int> alive = _alive;
  Start(
      op.Core(),
      [url, http, cancel, fetched, folder](detail::AsyncOpCore&) {
        auto op = Download(*http, url, *cancel);
        const HttpResponse& r = op->Response();
        if (!r.Succeeded()) throw AssetError("Cannot fetch the remote catalog " + url + ": " + r.error);
        std::string error;
        auto catalog = Catalog::Parse(Bytes(r), error);
        if (!catalog) throw AssetError("The remote catalog " + url + " cannot be read: " + error);
        // Stored after parsing, so an answer that cannot be read does not replace the cached
        // catalog. If storing fails, the throw skips the finish step and the current catalog stays
        // in use.
        if (!WriteFileAtomic(folder / "catalog.json", Bytes(r), error)) throw AssetError(error);
        *fetched = std::move(*catalog);
      },
      [this, alive, fetched](detail::AsyncOpCore& c) {
        if (alive.expired()) throw AssetError("The asset system shut down");
        // Objects already held keep their old content until their last reference goes. Parsed
        // bundles can stay as well: they are keyed by hash, so changed content gets a new key.
        _catalog = std::move(*fetched);
        _remote = true;
        static_cast<detail::AsyncOpCoreT<std::vector<std::string>>&>(c).result =
            std::vector<std::string>{kRemoteCatalogName};
      });
  return op;
}

// Decides where a bundle is read from: the built-in pack when no remote catalog is active, then an
// identical built-in bundle, then the download cache.
AssetSystem::BundleSource AssetSystem::SourceOf(const CatalogBundle& bundle) const {
  BundleSource s;
  s.bundle = bundle;
  if (!_remote) {
    s.file = _builtInRoot / bundle.file;
    return s;
  }
  // A bundle the build already carries is read from there.
  for (const auto& b : _builtIn.bundles) {
    std::error_code ec;
    // Matched by hash and size, not by name. If a remote catalog changes one of ten built-in
    // bundles, the other nine are read from the pack and one is downloaded.
    if (b.hash == bundle.hash && b.size == bundle.size && fs::is_regular_file(_builtInRoot / b.file, ec)) {
      s.file = _builtInRoot / b.file;
      return s;
    }
  }
  s.url = _settings.remoteUrl + bundle.file;
  fs::path folder = BundleCacheFolder();
  // Named by hash, so two versions of a bundle do not overwrite each other. An empty path stands
  // for no cache folder and is left to the callers to handle.
  s.file = folder.empty() ? fs::path() : folder / (bundle.hash + ".json");
  std::error_code ec;
  // The size comparison makes a cut-off or otherwise wrong-sized file count as missing, so it is
  // fetched again.
  s.needsDownload = s.file.empty() || !fs::is_regular_file(s.file, ec) ||
                    static_cast<std::int64_t>(fs::file_size(s.file, ec)) != bundle.size;
  return s;
}

std::vector<AssetSystem::BundleSource> AssetSystem::MissingBundles(
    const std::vector<std::string>& keys) const {
  std::vector<BundleSource> out;
  std::set<std::string> seen;
  for (const CatalogEntry* e : _catalog.Match(keys)) {
    // Ten assets in one bundle lead to one download: the set lets a bundle name through once.
    // Entries whose bundle the catalog does not list are passed over here.
    if (!seen.insert(e->bundle).second) continue;
    const CatalogBundle* b = _catalog.FindBundle(e->bundle);
    if (!b) continue;
    BundleSource s = SourceOf(*b);
    if (s.needsDownload) out.push_back(std::move(s));
  }
  return out;
}

AsyncOp<std::int64_t> AssetSystem::GetDownloadSizeAsync(std::vector<std::string> keys) {
  auto op = AsyncOp<std::int64_t>::Make("GetDownloadSizeAsync");
  std::weak_ptr<int> alive = _alive;
  // The sum is taken in the finish step, so it reflects the catalog and cache at completion, not
  // at the call. Missing bundles of 100 and 250 bytes give 350; keys that match nothing give 0,
  // where DownloadDependenciesAsync fails.
  Start(op.Core(), nullptr, [this, alive, keys = std::move(keys)](detail::AsyncOpCore& c) {
    if (alive.expired()) throw AssetError("The asset system shut down");
    std::int64_t size = 0;
    for (const auto& s : MissingBundles(keys)) size += s.bundle.size;
    static_cast<detail::AsyncOpCoreT<std::int64_t>&>(c).result = size;
  });
  return op;
}

AsyncOp<bool> AssetSystem::DownloadDependenciesAsync(std::vector<std::string> keys, bool autoRelease) {
  auto op = AsyncOp<bool>::Make("DownloadDependenciesAsync");
  op.Core()->autoRelease = autoRelease;
  // Also counts code assets and prefabs, so keys that match just those succeed with nothing to
  // download.
  if (MatchKeys(keys).empty()) {
    std::string text = "No asset matches the keys " + JoinKeys(keys);
    Start(op.Core(), nullptr, [text](detail::AsyncOpCore&) -> void { throw AssetError(text); });
    return op;
  }
  std::vector<std::tuple<std::string, fs::path, CatalogBundle>> sources;
  for (auto& s : MissingBundles(keys)) {
    if (s.file.empty()) {
      Start(op.Core(), nullptr, [](detail::AsyncOpCore&) -> void {
        throw AssetError("No cache folder for bundles: the persistent data path is not set");
      });
      return op;
    }
    sources.emplace_back(s.url, s.file, s.bundle);
  }
  std::int64_t total = 0;
  for (const auto& s : sources) total += std::get<2>(s).size;
  op.Core()->SetProgress(total > 0 ? 0.f : 1.f, {total, 0});
  HttpClient* http = sources.empty() ? nullptr : &Http();
  if (!_cancel) _cancel = std::make_shared<std::atomic<bool>>(false);
  auto cancel = _cancel;
  // Left empty when nothing is missing: Start then posts no worker and the operation succeeds
  // after the usual frame delay.
  std::function<void(detail::AsyncOpCore&)> work;
  if (!sources.empty()) {
    work = [http, sources, cancel](detail::AsyncOpCore& c) { DownloadAll(c, *http, sources, *cancel); };
  }
  Start(op.Core(), std::move(work),
        [](detail::AsyncOpCore& c) { static_cast<detail::AsyncOpCoreT<bool>&>(c).result = true; });
  return op;
}

// ---- loading -------------------------------------------------------------------------------------

std::vector<std::string> AssetSystem::MatchKeys(const std::vector<std::string>& keys) const {
  // Addresses come out in the order catalog, code assets, prefabs. The set keeps an address that
  // matches through several keys or sources from being loaded twice, and catalog scenes are left
  // out because Make rejects them.
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& a) {
    if (seen.insert(a).second) out.push_back(a);
  };
  for (const CatalogEntry* e : _catalog.Match(keys)) {
    if (e->kind != AssetKind::Scene) add(e->address);
  }
  for (const auto& [address, a] : _codeAssets) {
    for (const auto& k : keys) {
      if (k == address || HasLabel(a.labels, k)) add(address);
    }
  }
  for (const auto& [name, p] : _prefabs) {
    for (const auto& k : keys) {
      if (k == name || HasLabel(p.labels, k)) add(name);
    }
  }
  return out;
}

// Parses a bundle once and keeps it by hash. The returned reference is good until LoadContentPack
// clears the table, so use it at once and do not store it.
const BundleFile& AssetSystem::ReadBundle(const BundleSource& source) {
  auto it = _bundles.find(source.bundle.hash);
  if (it != _bundles.end()) return *it->second;
  // Comes after the lookup, so a bundle that is already parsed still serves when its file is no
  // longer in the cache.
  if (source.needsDownload) throw AssetError("Bundle '" + source.bundle.name + "' has not been downloaded");
  std::string error;
  auto parsed = ReadCheckedBundle(source.file, source.bundle, error);
  if (!parsed) throw AssetError("Bundle '" + source.bundle.name + "' " + error);
  auto shared = std::make_shared<BundleFile>(std::move(*parsed));
  _bundles[source.bundle.hash] = shared;
  return *shared;
}

// Builds a new object on every call; sharing one object per address is left to Acquire. Prefab and
// scene entries leave the switch and reach the throw at the end.
std::shared_ptr<Object> AssetSystem::MakeFromBundle(const BundleAsset& asset) {
  const nlohmann::json& body = asset.body;
  // Sprites and atlases are named by their body, or else by the last part of their address.
  auto nameOf = [&] {
    return body.contains("name") && body["name"].is_string() ? body["name"].get<std::string>()
                                                             : LastSegment(asset.address);
  };
  switch (asset.kind) {
    case AssetKind::Data: {
      auto it = body.find("asset");
      if (it == body.end()) throw AssetError("Data asset '" + asset.address + "' has no \"asset\" body");
      std::shared_ptr<DataAsset> data;
      try {
        data = _engine.dataAssets().Read(*it);
      } catch (const DataAssetError& e) {
        throw AssetError("Data asset '" + asset.address + "': " + e.what());
      }
      data->_address = asset.address;
      // Fills in a name just when the data has none: "data/enemies/orc" becomes "orc".
      if (data->name.empty()) data->name = LastSegment(asset.address);
      return data;
    }
    case AssetKind::Atlas: {
      const std::string name = nameOf();
      auto atlas = std::make_shared<SpriteAtlas>(name);
      atlas->sprites = ReadSprites(body, name);
      return atlas;
    }
    case AssetKind::SpriteSet: {
      const std::string name = nameOf();
      auto set = std::make_shared<SpriteSet>(name);
      set->sprites = ReadSprites(body, name);
      return set;
    }
    case AssetKind::Sprite: {
      return std::make_shared<Sprite>(nameOf(), ReadSize(body));
    }
    case AssetKind::Prefab:
    case AssetKind::Scene:
      break;
  }
  throw AssetError("Asset '" + asset.address + "' cannot be loaded as an object");
}

// The order sets the precedence: a code asset hides a catalog entry with the same address, and a
// registered prefab is looked up by its own name just when the catalog does not know the address.
std::shared_ptr<Object> AssetSystem::Make(const std::string& address) {
  if (faults.failAddresses.count(address)) throw AssetError("Failed to load '" + address + "'");
  if (auto it = _codeAssets.find(address); it != _codeAssets.end()) {
    auto obj = it->second.make ? it->second.make() : nullptr;
    if (!obj) throw AssetError("Asset '" + address + "' could not be made");
    return obj;
  }
  if (const CatalogEntry* e = _catalog.Find(address)) {
    if (e->kind == AssetKind::Scene) throw AssetError("'" + address + "' is a scene: load it as a scene");
    if (e->kind == AssetKind::Prefab) {
      // The entry's builder name is looked up, not the address, so a prefab's address can differ
      // from its registered name and several addresses can share a builder.
      auto p = _prefabs.find(e->builder);
      if (p == _prefabs.end())
        throw AssetError("Prefab '" + address + "' names an unknown builder '" + e->builder + "'");
      return std::make_shared<PrefabAsset>(LastSegment(address), p->second.builder);
    }
    const CatalogBundle* b = _catalog.FindBundle(e->bundle);
    if (!b) throw AssetError("Asset '" + address + "' names an unknown bundle");
    const BundleFile& bundle = ReadBundle(SourceOf(*b));
    const BundleAsset* asset = bundle.Find(address);
    if (!asset) throw AssetError("Bundle '" + b->name + "' does not hold '" + address + "'");
    return MakeFromBundle(*asset);
  }
  if (auto p = _prefabs.find(address); p != _prefabs.end()) {
    return std::make_shared<PrefabAsset>(LastSegment(address), p->second.builder);
  }
  throw AssetError("Unknown address '" + address + "'");
}

std::shared_ptr<Object> AssetSystem::Acquire(const std::string& address) {
  // Indexing inserts an entry before the object exists, so a failed Make has to erase it again.
  // Two loads of one address call Make once and bring refs to 2; the entry goes with the second
  // ReleaseObject.
  Held& h = _held[address];
  if (!h.object) {
    try {
      h.object = Make(address);
    } catch (...) {
      _held.erase(address);
      throw;
    }
  }
  ++h.refs;
  return h.object;
}

void AssetSystem::ReleaseObject(const std::string& address) {
  auto it = _held.find(address);
  if (it == _held.end()) return;
  // Drops the system's own pointer at the last reference. The object itself lives on while someone
  // else still shares it.
  if (--it->second.refs <= 0) _held.erase(it);
}

void AssetSystem::StartLoad(const std::shared_ptr<detail::AsyncOpCore>& core, std::vector<std::string> keys,
                            bool many, OnObject onObject) {
  // With many set, the keys may be labels and are expanded to the matching addresses. Otherwise
  // they are taken as exact addresses, and there must be at least one, since the next line reads
  // the first.
  std::vector<std::string> addresses = many ? MatchKeys(keys) : keys;
  Track(core, many ? std::string() : keys.front());
  // Records what has been acquired so far and is shared with the release callback. If the third of
  // five addresses fails, releasing the handle gives back exactly the first two.
  auto acquired = std::make_shared<std::vector<std::string>>();
  std::weak_ptr<int> alive = _alive;
  {
    auto previous = std::move(core->onRelease);
    core->onRelease = [this, alive, acquired, previous](detail::AsyncOpCore& c) {
      if (!alive.expired()) {
        for (const auto& a : *acquired) ReleaseObject(a);
      }
      // Emptied so that a repeated run of this callback would not give the same references back
      // twice.
      acquired->clear();
      if (previous) previous(c);
    };
  }
  if (many && addresses.empty()) {
    std::string text = "No asset matches the keys " + JoinKeys(keys);
    Start(core, nullptr, [text](detail::AsyncOpCore&) -> void { throw AssetError(text); });
    return;
  }
  // Bundles of a remote pack that are not on the device yet are fetched first.
  std::vector<std::tuple<std::string, fs::path, CatalogBundle>> sources;
  for (auto& s : MissingBundles(addresses)) {
    // Bundles without a cache path are left out of the download; ReadBundle then reports them when
    // the load reaches them.
    if (!s.file.empty()) sources.emplace_back(s.url, s.file, s.bundle);
  }
  std::function<void(detail::AsyncOpCore&)> work;
  if (!sources.empty()) {
    HttpClient* http = &Http();
    if (!_cancel) _cancel = std::make_shared<std::atomic<bool>>(false);
    auto cancel = _cancel;
    work = [http, sources, cancel](detail::AsyncOpCore& c) { DownloadAll(c, *http, sources, *cancel); };
  }
  Start(core, std::move(work), [this, alive, addresses, acquired, onObject](detail::AsyncOpCore& c) {
    if (alive.expired()) throw AssetError("The asset system shut down");
    for (const auto& a : addresses) {
      auto obj = Acquire(a);
      // Recorded before onObject is called, so the reference is still given back if that call
      // throws.
      acquired->push_back(a);
      onObject(obj, a);
    }
    c.status = OpStatus::Succeeded;
  });
}

AsyncOp<SceneObject*> AssetSystem::InstantiateAsync(const std::string& address, Transform* parent,
                                                    bool inWorldSpace) {
  // An address that is not a prefab gives an invalid handle right away instead of an operation
  // that fails later.
  const CatalogEntry* e = _catalog.Find(address);
  bool known = (e && e->kind == AssetKind::Prefab) || _prefabs.count(address);
  if (!known) return AsyncOp<SceneObject*>::Invalid();
  auto op = AsyncOp<SceneObject*>::Make(address);
  Track(op.Core(), address);
  Ref<SceneObject> parentRef = parent ? Ref<SceneObject>(&parent->object()) : Ref<SceneObject>();
  // Tells "no parent was asked for" from "the parent has been destroyed since": an empty reference
  // alone looks the same in both cases, and the second must fail instead of placing the instance
  // at the root.
  bool hadParent = parent != nullptr;
  auto instance = std::make_shared<Ref<SceneObject>>();
  auto holdsPrefab = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = _alive;
  {
    auto previous = std::move(op.Core()->onRelease);
    // Releasing the handle destroys the instance, if it still exists, and then gives back the
    // prefab. The flag prevents returning a reference that was not taken because the operation
    // failed earlier or has not finished.
    op.Core()->onRelease = [this, alive, instance, holdsPrefab, address, previous](detail::AsyncOpCore& c) {
      if (!alive.expired()) {
        if (SceneObject* o = instance->get()) _engine.Destroy(o);
        if (*holdsPrefab) ReleaseObject(address);
      }
      if (previous) previous(c);
    };
  }
  Start(op.Core(), nullptr,
        [this, alive, address, parentRef, hadParent, inWorldSpace, instance,
         holdsPrefab](detail::AsyncOpCore& c) {
          if (alive.expired()) throw AssetError("The asset system shut down");
          if (hadParent && !parentRef)
            throw AssetError("The parent of instance '" + address + "' was destroyed");
          // The flag is set straight after acquiring and before the type test, so an object that
          // turns out not to be a prefab is still given back on release.
          auto prefab = std::dynamic_pointer_cast<PrefabAsset>(Acquire(address));
          *holdsPrefab = true;
          if (!prefab) throw AssetError("'" + address + "' is not a prefab");
          SceneObject* p = parentRef.get();
          // Without a parent the instance goes to the scene that is active at completion, which
          // may differ from the one at the call.
          Scene& scene = p ? p->scene() : _engine.activeScene();
          SceneObject& obj = prefab->Instantiate(scene, nullptr);
          // Attached after being built without a parent, so that inWorldSpace can decide how its
          // placement is treated.
          if (p) obj.SetParent(p, inWorldSpace);
          *instance = Ref<SceneObject>(&obj);
          static_cast<detail::AsyncOpCoreT<SceneObject*>&>(c).result = &obj;
        });
  return op;
}

AsyncOp<Scene*> AssetSystem::LoadSceneAsync(const std::string& address, LoadSceneMode mode,
                                            bool activateOnLoad, int priority) {
  (void)priority;  // one load runs at a time per frame step; priorities do not reorder them
  std::string name;
  // A catalog scene entry names the registered scene in its builder field; other addresses are
  // resolved by the scene system. If neither leads to a registered scene, the handle is invalid.
  if (const CatalogEntry* e = _catalog.Find(address); e && e->kind == AssetKind::Scene) {
    name = e->builder;
  } else {
    name = _engine.scenes().Resolve(address);
  }
  if (name.empty() || !_engine.scenes().IsRegistered(name)) return AsyncOp<Scene*>::Invalid();
  AsyncOp<Scene*> op = _engine.scenes().LoadAsync(name, mode, activateOnLoad);
  if (faults.failAddresses.count(address)) {
    auto inner = std::move(op.Core()->finish);
    op.Core()->finish = [inner, address](detail::AsyncOpCore&) -> void {
      throw AssetError("Failed to load scene '" + address + "'");
    };
  }
  op.Core()->debugName = address;
  // The scene system has already started this operation, so Start is not used here; just the name,
  // handle count and release step are added.
  Track(op.Core(), address);
  std::weak_ptr<int> alive = _alive;
  auto previous = std::move(op.Core()->onRelease);
  op.Core()->onRelease = [this, alive, previous](detail::AsyncOpCore& c) {
    if (!alive.expired()) {
      // The result is empty if the load failed or has not finished, and then there is nothing to
      // unload. Releasing the handle of a loaded scene unloads that scene.
      auto& result = static_cast<detail::AsyncOpCoreT<Scene*>&>(c).result;
      Scene* s = result ? *result : nullptr;
      if (s && s->isLoaded()) _engine.scenes().Unload(*s);
    }
    if (previous) previous(c);
  };
  return op;
}

AsyncOp<bool> AssetSystem::UnloadSceneAsync(AsyncOp<Scene*> handle, bool autoReleaseHandle) {
  auto op = AsyncOp<bool>::Make("UnloadSceneAsync " + handle.DebugName());
  std::weak_ptr<int> alive = _alive;
  if (!handle.IsValid()) {
    Start(op.Core(), nullptr, [](detail::AsyncOpCore&) -> void {
      throw AssetError("Cannot unload a scene through an invalid handle");
    });
    return op;
  }
  // The handle is captured by value so it stays usable until the finish step, and the lambda is
  // mutable because waiting and releasing act on that copy.
  Start(op.Core(), nullptr, [this, alive, handle, autoReleaseHandle](detail::AsyncOpCore& c) mutable {
    if (alive.expired()) throw AssetError("The asset system shut down");
    // A scene that is still loading is waited for, which blocks the frame this step runs in.
    if (!handle.IsDone()) handle.WaitForCompletion();
    Scene* s = handle.Result();
    // Unloaded before the handle is released, because that release would unload the scene itself
    // and the outcome would be lost. The throw comes after the release, so the handle is given
    // back on failure too.
    bool unloaded = s && s->isLoaded() && _engine.scenes().Unload(*s);
    if (autoReleaseHandle) handle.Release();
    if (!unloaded) throw AssetError("Scene '" + handle.DebugName() + "' is not loaded");
    static_cast<detail::AsyncOpCoreT<bool>&>(c).result = true;
  });
  return op;
}

AsyncOp<bool> AssetSystem::UnloadUnusedAssets() {
  ++unloadUnusedRequests;
  auto op = AsyncOp<bool>::Make("UnloadUnusedAssets");
  Start(op.Core(), nullptr, [this](detail::AsyncOpCore& c) {
    for (auto it = _held.begin(); it != _held.end();) {
      // erase returns the following entry, so the sweep can remove entries as it goes without
      // using an invalid iterator.
      it = it->second.refs <= 0 ? _held.erase(it) : std::next(it);
    }
    static_cast<detail::AsyncOpCoreT<bool>&>(c).result = true;
  });
  return op;
}

}  // namespace engine
