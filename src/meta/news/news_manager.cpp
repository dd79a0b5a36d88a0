/*
 * Keeps the news posts in memory, on disk and in step with the service. Load starts from the cache
 * file when it reads well and then fetches just the differences; otherwise it downloads the whole
 * list. A timer later runs the same update and save. The posts live in a PostMap that these
 * routines replace or change, while the raw items kept beside it are what the cache file is
 * written from. Read marks are stored apart, in the preferences. Awake has to run first, since it
 * creates the map and sets the paths.
 */
#include "meta/news/news_manager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/events/entity_event_system.h"
#include "core/events/event_type.h"
#include "core/scenes/loading_progress.h"
#include "core/services/iplayer_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "core/threading/main_thread_timer.h"
#include "core/threading/task_extensions.h"
#include "engine/engine.h"
#include "engine/http_client.h"
#include "engine/key_value_store.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

// The posts by id in insertion order, safe to read from any thread.
class NewsManager::PostMap {
 public:
  // The lock covers the list, not the posts: callers get the shared object itself, and a later
  // change to its Read flag is seen by others who hold it.
  std::shared_ptr<NewsItem> Find(std::int32_t id) const {
    std::lock_guard lock(_mutex);
    for (const auto& item : _items) {
      if (item->Id == id) return item;
    }
    return nullptr;
  }
  // Replaces a post of the same id in its place, else adds it at the end.
  void Put(std::shared_ptr<NewsItem> item) {
    std::lock_guard lock(_mutex);
    for (auto& existing : _items) {
      if (existing->Id == item->Id) {
        existing = std::move(item);
        return;
      }
    }
    _items.push_back(std::move(item));
  }
  bool Remove(std::int32_t id) {
    std::lock_guard lock(_mutex);
    return std::erase_if(_items, [id](const auto& item) { return item->Id == id; }) > 0;
  }
  void Replace(std::vector<std::shared_ptr<NewsItem>> items) {
    std::lock_guard lock(_mutex);
    _items = std::move(items);
  }
  // A copy of the list, so a caller can loop over it and call Remove or Find meanwhile without
  // holding the lock or upsetting the loop.
  std::vector<std::shared_ptr<NewsItem>> Values() const {
    std::lock_guard lock(_mutex);
    return _items;
  }
  bool Empty() const {
    std::lock_guard lock(_mutex);
    return _items.empty();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<NewsItem>> _items;
};

namespace {

constexpr int kMaxJsonDepth = 16;

// The paths live outside the class instance because static methods hand them out; Awake fills
// them, and until then they are empty.
std::mutex g_pathsMutex;
std::filesystem::path g_imagesDir;
std::filesystem::path g_dataFile;

// Service answers are wrapped in an object before reading, so that a top-level array reads as the
// member "array"; nesting is bounded.
nlohmann::json ParseWrapped(const std::string& json) {
  // The text [{"id": 1}] becomes { "array": [{"id": 1}]}. The wrapper adds one level to the depth
  // that kMaxJsonDepth bounds, and an answer that is an object or null fails the array test below.
  const std::string wrapped = "{ \"array\": " + json + "}";
  nlohmann::json doc = nlohmann::json::parse(wrapped, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxJsonDepth) throw std::runtime_error("The news answer is nested too deeply");
    return true;
  });
  const auto it = doc.find("array");
  if (it == doc.end() || !it->is_array()) throw std::runtime_error("The news answer holds no array");
  return std::move(*it);
}

// Numbers and booleans come back as their JSON text, so an id sent as 12 or as "12" reads the
// same. A missing or null member gives an empty string; an object or array throws.
std::string Member(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  throw std::runtime_error(std::string("The news member ") + name + " is no text");
}

std::int32_t ParseId(const std::string& text) {
  auto id = TryParseInt32(text);
  if (!id) throw std::runtime_error("Not a news id: '" + text + "'");
  return *id;
}

DateTime ParseDate(const std::string& text) { return DateTime::Parse(text); }

// The keys are those ReadRawNewsItems asks for, so the saved file reads back through the same
// code; ordered_json writes them in this order.
nlohmann::ordered_json ToJson(const NewsManager::RawNewsItem& raw) {
  return nlohmann::ordered_json{{"id", raw.id},         {"title", raw.title},     {"date", raw.date},
                                {"modified", raw.modified}, {"excerpt", raw.excerpt}, {"content", raw.content},
                                {"image", raw.image},   {"thumbnail", raw.thumbnail}};
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + file.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The old cache stays whole until the new one is: written beside it, then renamed over it.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  auto temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the test, so a write error still held in the buffer shows in the stream's
    // state and the rename is not reached.
    out.flush();
    if (!out) throw std::runtime_error("Cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file);
}

// A transfer the client drops undelivered (the client going away) still ends its task.
template <class T>
struct Completion {
  engine::TaskCompletionSource<T> source;
  ~Completion() {
    // What a dropped transfer yields: a task without a value simply succeeds, while Fetch's
    // optional comes out empty, the same as for a failed request.
    if constexpr (std::is_void_v<T>) {
      source.TrySetResult();
    } else {
      source.TrySetResult(T{});
    }
  }
};

// Suspends the routine frame by frame without blocking the thread. It reports no failure itself,
// so callers check FirstFailure before they take the result.
template <class T>
engine::Routine Wait(engine::Task<T> task) {
  while (task.Valid() && !task.IsCompleted()) co_yield engine::NextFrame{};
}

// Covers three cases: a recorded failure, an exception on a task that did not succeed, and a
// cancelled task, which gets an error made here. Null means the result can be read.
std::exception_ptr FirstFailure(const auto& task) {
  auto failures = task.Failures();
  if (!failures.empty()) return failures.front();
  if (task.State() != engine::TaskState::Succeeded) {
    return task.Exception() ? task.Exception()
                            : std::make_exception_ptr(std::runtime_error("The task was cancelled"));
  }
  return nullptr;
}

}  // namespace

// Throws when the id is no 32-bit integer. Read stays false here; the mark comes from the post
// being replaced or from the preferences.
std::shared_ptr<NewsItem> NewsManager::RawNewsItem::ToNewsItem() const {
  auto item = std::make_shared<NewsItem>();
  item->Id = ParseId(id);
  item->Title = title;
  item->PubDate = ParseDate(date);
  item->ModifiedDate = ParseDate(modified);
  item->Excerpt = excerpt;
  item->Content = content;
  item->ImageKey = image;
  item->ThumbnailKey = thumbnail;
  return item;
}

std::vector<NewsManager::RawNewsItem> NewsManager::ReadRawNewsItems(const std::string& json) {
  std::vector<RawNewsItem> items;
  for (const auto& element : ParseWrapped(json)) {
    if (element.is_null()) continue;
    if (!element.is_object()) throw std::runtime_error("A news post is no object");
    items.push_back({Member(element, "id"), Member(element, "title"), Member(element, "date"),
                     Member(element, "modified"), Member(element, "excerpt"), Member(element, "content"),
                     Member(element, "image"), Member(element, "thumbnail")});
  }
  return items;
}

std::vector<NewsManager::RawNewsId> NewsManager::ReadRawNewsIds(const std::string& json) {
  std::vector<RawNewsId> ids;
  // Stricter than the post list, which skips null entries: here they fail the whole list. The ids
  // decide which posts are removed, so skipping one would delete its post.
  for (const auto& element : ParseWrapped(json)) {
    if (!element.is_object()) throw std::runtime_error("A news id is no object");
    ids.push_back({Member(element, "id"), Member(element, "modified")});
  }
  return ids;
}

std::filesystem::path NewsManager::NewsImagesDirPath() {
  std::lock_guard lock(g_pathsMutex);
  return g_imagesDir;
}

std::filesystem::path NewsManager::NewsDataFilePath() {
  std::lock_guard lock(g_pathsMutex);
  return g_dataFile;
}

NewsManager::NewsManager() = default;
NewsManager::~NewsManager() = default;

void NewsManager::Awake() {
  SceneSingleton<NewsManager>::Awake();
  // The getters use the map without a null test, so it has to exist from here on.
  _idToNewsItem = std::make_shared<PostMap>();
  LoadingProgress::Register(LoadingProgress::News, *this, Progress);
  const auto& data = engine().persistentDataPath();
  std::lock_guard lock(g_pathsMutex);
  // Without a data folder nothing is cached (never a path from the file system's root).
  g_imagesDir = data.empty() ? std::filesystem::path() : std::filesystem::path(data.string() + "/news/images");
  g_dataFile = data.empty() ? std::filesystem::path() : std::filesystem::path(data.string() + "/news/news.dat");
}

void NewsManager::Start() {
  _postsUrl = NewsBaseUrl + kPostsPath;
  _postUrlPrefix = NewsBaseUrl + kPostsPath + "/";
  _idsUrl = NewsBaseUrl + kIdsPath;
}

void NewsManager::OnDestroy() {
  if (_newsRefreshTimer) {
    _newsRefreshTimer->Dispose();
    _newsRefreshTimer.reset();
  }
  LoadingProgress::Unregister(LoadingProgress::News, *this);
  SceneSingleton<NewsManager>::OnDestroy();
}

engine::Routine NewsManager::Load() {
  if (_loaded) {
    Progress = 1;
    co_return;
  }
  if (_postsUrl.empty()) Start();
  auto load = LoadAndCache();
  co_yield load;
  // Set after a failed load too, as LoadAndCache logs its errors and returns. Posts still missing
  // come with the timer's refresh, which fetches each listed id the map lacks.
  _loaded = true;
}

std::vector<std::shared_ptr<NewsItem>> NewsManager::GetNewsItems() const { return _idToNewsItem->Values(); }

std::shared_ptr<NewsItem> NewsManager::GetNewsItem(std::int32_t newsItemId) const {
  return _idToNewsItem->Find(newsItemId);
}

bool NewsManager::AnyNewsUnread() const {
  const auto items = _idToNewsItem->Values();
  return std::any_of(items.begin(), items.end(), [](const auto& item) { return !item->Read; });
}

void NewsManager::SetNewsItemAsRead(std::int32_t newsItemId, bool dispatchEvent) {
  auto item = _idToNewsItem->Find(newsItemId);
  // An unknown id or a post already read ends here, with no write to the preferences and no event.
  if (!item || item->Read) return;
  item->Read = true;
  SaveReadIdsPref();
  if (dispatchEvent) RaiseNewsUpdated();
}

void NewsManager::SetAllNewsItemsAsRead() {
  if (!AnyNewsUnread()) return;
  for (const auto& item : _idToNewsItem->Values()) SetNewsItemAsRead(item->Id, false);
  SaveReadIdsPref();
  RaiseNewsUpdated();
}

bool NewsManager::RefreshTimerRunning() const {
  return _newsRefreshTimer && !_newsRefreshTimer->IsDisposed() && _newsRefreshTimer->Timer() &&
         _newsRefreshTimer->Timer()->Enabled();
}

void NewsManager::RaiseNewsUpdated() {
  auto* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  if (local) EntityEventSystem::DispatchEvent(EventType::NewsUpdated, local);
}

// An empty optional stands for a request that failed and was already logged, so callers return on
// it without logging again.
engine::Task<std::optional<std::string>> NewsManager::Fetch(const std::string& url) {
  auto completion = std::make_shared<Completion<std::optional<std::string>>>();
  auto& done = completion->source;
  engine::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxRedirects = 3;
  request.maxResponseBytes = kMaxAnswerBytes;
  auto task = done.GetTask();
  engine().http().Send(std::move(request), [completion](const engine::HttpResponse& response) {
    if (response.Succeeded()) {
      completion->source.TrySetResult(std::optional<std::string>(response.Text()));
      return;
    }
    Logger::Instance().LogError(
        response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error, false);
    completion->source.TrySetResult(std::optional<std::string>());
  });
  return task;
}

engine::Routine NewsManager::LoadAndCache() {
  // The manager can be destroyed while the routine is suspended, so self is tested after each
  // co_yield before a member is touched.
  engine::Ref<NewsManager> self(this);
  try {
    Logger::Instance().LogInfo("Acquiring News Items");
    auto acquire = AcquireNewsItems();
    co_yield acquire;
    if (!self) co_return;
    Progress = 0.5f;
    Logger::Instance().LogInfo("Caching News Items");
    auto save = SaveToFile();
    co_yield save;
    if (!self) co_return;
    Progress = 1;
    Logger::Instance().LogInfo("Finished Loading News Items");
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e, true);
  }
  // Reached after a logged error as well, so the read marks are applied and the refresh timer
  // starts even when nothing could be loaded.
  MainThreadDispatcher::EnqueueOnInstance([self] {
    if (!self) return;
    self->LoadReadIdsPref();
    self->RestartNewsRefreshTimer();
  });
}

engine::Routine NewsManager::AcquireNewsItems() {
  // LoadFromFile writes into this local by reference; that works because this routine's frame
  // stays alive while it waits.
  bool fromFile = false;
  auto reading = LoadFromFile(fromFile);
  co_yield reading;
  if (fromFile) {
    auto update = UpdateNewsItems();
    co_yield update;
  } else {
    auto download = DownloadAllNewsItems();
    co_yield download;
  }
}

engine::Routine NewsManager::LoadFromFile(bool& loaded) {
  loaded = false;
  const auto file = NewsDataFilePath();
  std::error_code error;
  if (file.empty() || !std::filesystem::exists(file, error)) co_return;
  auto read = engine::Task<std::string>::Run([file] { return ReadText(file); });
  auto reading = Wait(read);
  co_yield reading;
  try {
    if (auto failure = FirstFailure(read)) std::rethrow_exception(failure);
    const std::string& text = read.Result();
    const auto doc = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > kMaxJsonDepth) throw std::runtime_error("The news cache is nested too deeply");
      return true;
    });
    // SaveNewsToFile writes "null" when it has no raw items. That is no error: loaded stays false
    // and the whole list is downloaded.
    if (doc.is_null()) {
      _rawNewsItems.reset();
      co_return;
    }
    if (!doc.is_array()) throw std::runtime_error("The news cache holds no list of posts");
    auto raw = ReadRawNewsItems(text);
    // Every post must convert: a damaged cache is dropped whole and downloaded again.
    for (const auto& r : raw) r.ToNewsItem();
    _rawNewsItems = std::move(raw);
    UpdateNewsData(*_rawNewsItems);
    // Applied at once, before an update can remove posts and write the marks back.
    LoadReadIdsPref();
    loaded = true;
  } catch (const std::exception& e) {
    _rawNewsItems.reset();
    Logger::Instance().LogError(e, true);
  }
}

engine::Routine NewsManager::DownloadAllNewsItems() {
  auto fetch = Fetch(_postsUrl);
  auto fetching = Wait(fetch);
  co_yield fetching;
  try {
    // The raw items are cleared first. When the download fails on startup the map is empty as
    // well, so SaveToFile leaves the disk alone.
    _rawNewsItems.reset();
    if (auto failure = FirstFailure(fetch)) std::rethrow_exception(failure);
    const auto& text = fetch.Result();
    if (!text) co_return;
    _rawNewsItems = ReadRawNewsItems(*text);
    if (_rawNewsItems->empty()) co_return;
    UpdateNewsData(*_rawNewsItems);
    RaiseNewsUpdated();
  } catch (const std::exception& e) {
    _rawNewsItems.reset();
    Logger::Instance().LogError(e, true);
  }
}

void NewsManager::UpdateNewsData(const std::vector<RawNewsItem>& raw) {
  // A fresh map drops the old posts with their Read flags, so both callers rely on LoadReadIdsPref
  // running afterwards.
  _idToNewsItem = std::make_shared<PostMap>();
  for (const auto& r : raw) {
    try {
      AddOrUpdateNewsItem(r.ToNewsItem());
    } catch (const std::exception& e) {
      // One bad post of a download is left out; the others are shown.
      Logger::Instance().LogError(e, false);
    }
  }
}

void NewsManager::AddOrUpdateNewsItem(const std::shared_ptr<NewsItem>& item) {
  if (!item) return;
  // The post that replaces an older version inherits its Read flag, so an edited post does not
  // turn unread.
  if (auto existing = _idToNewsItem->Find(item->Id)) item->Read = existing->Read;
  _idToNewsItem->Put(item);
  _saveNewsNeeded = true;
}

// Compares the service's list of ids and dates with the map. With posts 1, 2 and 3 held and a list
// of 2, a changed 3 and 4, post 1 is removed and 3 and 4 are fetched.
engine::Routine NewsManager::UpdateNewsItems() {
  engine::Ref<NewsManager> self(this);
  auto fetchIds = Fetch(_idsUrl);
  auto listing = Wait(fetchIds);
  co_yield listing;
  if (!self) co_return;
  std::vector<std::int32_t> toFetch;
  bool removed = false;
  try {
    if (auto failure = FirstFailure(fetchIds)) std::rethrow_exception(failure);
    const auto& text = fetchIds.Result();
    if (!text) co_return;
    const auto rows = ReadRawNewsIds(*text);
    // An empty list changes nothing; carried on, RemoveOldNewsData would find no match and delete
    // every post.
    if (rows.empty()) co_return;
    std::vector<std::int32_t> ids;
    std::vector<DateTime> modified;
    // The rows are all parsed before the map is touched, so one bad id or date leaves the posts as
    // they were.
    for (const auto& row : rows) {
      ids.push_back(ParseId(row.id));
      modified.push_back(ParseDate(row.modified));
    }
    removed = RemoveOldNewsData(ids);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto item = _idToNewsItem->Find(ids[i]);
      // Any difference in the date counts, also an earlier one, so a post set back on the service
      // is fetched too.
      if (!item || item->ModifiedDate != modified[i]) toFetch.push_back(ids[i]);
    }
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e, false);
    co_return;
  }
  if (toFetch.empty()) {
    if (removed) RaiseNewsUpdated();
    co_return;
  }

  engine::HttpClient* http = &engine().http();
  const std::string prefix = _postUrlPrefix;
  auto posts = std::make_shared<std::vector<std::shared_ptr<NewsItem>>>();
  auto postsMutex = std::make_shared<std::mutex>();
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  auto all = TaskExtensions::ParallelForEachAsync(
      toFetch,
      [http, prefix, self](std::int32_t id) -> engine::Task<> {
        auto completion = std::make_shared<Completion<void>>();
        engine::HttpRequest request;
        request.url = prefix + std::to_string(id) + "/";
        request.timeoutSeconds = kTimeoutSeconds;
        request.maxRedirects = 3;
        request.maxResponseBytes = kMaxAnswerBytes;
        // Delivered on the main thread, where the map is changed.
        auto task = completion->source.GetTask();
        http->Send(std::move(request), [completion, self](const engine::HttpResponse& response) {
          auto& done = completion->source;
          if (!response.Succeeded()) {
            Logger::Instance().LogError(
                response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error, false);
            // Ends as a success so that one failed request does not fail the batch. The post stays
            // missing or out of date, and the next refresh asks for it again.
            done.TrySetResult();
            return;
          }
          try {
            auto raw = ReadRawNewsItems(response.Text());
            if (raw.empty()) throw std::runtime_error("The news post answer is empty");
            auto item = raw.front().ToNewsItem();
            if (self) self->AddOrUpdateNewsItem(item);
            done.TrySetResult();
          } catch (...) {
            done.TrySetException(std::current_exception());
          }
        });
        return task;
      },
      cores);
  auto fetchingAll = Wait(all);
  co_yield fetchingAll;
  if (!self) co_return;
  if (auto failure = FirstFailure(all)) {
    Logger::Instance().LogError(failure, false);
    co_return;
  }
  ReorderNewsItems();
  RaiseNewsUpdated();
}

bool NewsManager::RemoveOldNewsData(const std::vector<std::int32_t>& ids) {
  bool removed = false;
  for (const auto& item : _idToNewsItem->Values()) {
    if (std::find(ids.begin(), ids.end(), item->Id) == ids.end()) removed |= _idToNewsItem->Remove(item->Id);
  }
  if (!removed) return false;
  _saveNewsNeeded = true;
  // Written from the posts that are left, so removed ids drop out of the stored marks.
  SaveReadIdsPref();
  return true;
}

void NewsManager::ReorderNewsItems() {
  auto items = _idToNewsItem->Values();
  if (items.size() < 2) return;
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->PubDate > b->PubDate; });
  _idToNewsItem->Replace(std::move(items));
}

engine::Routine NewsManager::SaveToFile() {
  // With no posts the file is not touched, so an older cache survives a failed download.
  if (_idToNewsItem->Empty()) co_return;
  auto save = SaveNewsToFile();
  co_yield save;
}

engine::Routine NewsManager::SaveNewsToFile() {
  const auto file = NewsDataFilePath();
  if (!_saveNewsNeeded || file.empty()) co_return;
  std::string text;
  try {
    if (_rawNewsItems) {
      nlohmann::ordered_json doc = nlohmann::ordered_json::array();
      for (const auto& raw : *_rawNewsItems) doc.push_back(ToJson(raw));
      text = doc.dump(2);
    } else {
      text = "null";
    }
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e, true);
    co_return;
  }
  // The text is made before the task starts and copied into it, so the writing task works on no
  // member of the manager.
  auto write = engine::Task<>::Run([file, text] { WriteText(file, text); });
  engine::Ref<NewsManager> self(this);
  auto writing = Wait(write);
  co_yield writing;
  if (auto failure = FirstFailure(write)) {
    Logger::Instance().LogError(failure, true);
    co_return;
  }
  // Cleared only after a write that succeeded, so a failed one is tried again at the next save.
  if (self) _saveNewsNeeded = false;
}

void NewsManager::SaveReadIdsPref() {
  // Marks not yet applied would be lost if written back now.
  if (!_readMarksApplied) return;
  // Ids are joined with "_": posts 4 and 9 read give "4_9". With none read the key is deleted, so
  // LoadReadIdsPref finds nothing to parse.
  std::string joined;
  for (const auto& item : _idToNewsItem->Values()) {
    if (!item->Read) continue;
    if (!joined.empty()) joined += "_";
    joined += std::to_string(item->Id);
  }
  auto& prefs = engine().prefs();
  if (joined.empty()) {
    prefs.DeleteKey(ReadIdsPrefName);
  } else {
    prefs.SetString(ReadIdsPrefName, joined);
  }
  prefs.Save();
}

void NewsManager::LoadReadIdsPref() {
  _readMarksApplied = true;
  auto& prefs = engine().prefs();
  if (!prefs.HasKey(ReadIdsPrefName)) return;
  const std::string text = prefs.GetString(ReadIdsPrefName);
  std::vector<std::int32_t> ids;
  try {
    std::size_t start = 0;
    // For "4_9" the first round takes 4 and moves start to 2; the second finds no separator, takes
    // 9 and ends. Marks are set after the loop, so text that fails to parse marks nothing and is
    // deleted whole.
    while (true) {
      const std::size_t end = text.find('_', start);
      ids.push_back(ParseId(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e, true);
    prefs.DeleteKey(ReadIdsPrefName);
    return;
  }
  for (const auto& item : _idToNewsItem->Values()) {
    // The flag is set here but not cleared, so a second call keeps posts read in the meantime.
    if (std::find(ids.begin(), ids.end(), item->Id) != ids.end()) item->Read = true;
  }
}

void NewsManager::RestartNewsRefreshTimer() {
  if (_newsRefreshTimer) {
    _newsRefreshTimer->EnableTimer(false, nullptr);
    _newsRefreshTimer->SetInterval(RefreshTimeInMilliseconds);
  } else {
    _newsRefreshTimer = std::make_unique<MainThreadTimer>(RefreshTimeInMilliseconds, nullptr, engine().timerService());
  }
  engine::Ref<NewsManager> self(this);
  _newsRefreshTimer->EnableTimer(true, [self](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    if (self) self->OnNewsRefreshTimerComplete();
  });
}

void NewsManager::OnNewsRefreshTimerComplete() {
  // A tick during a running refresh is dropped, so two refreshes do not overlap.
  if (_refreshing) return;
  _refreshing = true;
  StartRoutine(Refresh());
}

engine::Routine NewsManager::Refresh() {
  try {
    auto update = UpdateNewsItems();
    co_yield update;
    auto save = SaveToFile();
    co_yield save;
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e, true);
  }
  // Reached after a logged error too; left set, the flag would block every later refresh.
  _refreshing = false;
  RestartNewsRefreshTimer();
}

}  // namespace varnhold
