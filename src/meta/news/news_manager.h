#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "engine/task.h"
#include "hud/hud_controllers.h"
#include "meta/news/news_item.h"

namespace varnhold {

class MainThreadTimer;

// The client of the news feed: the posts by id, cached in a file of the persistent data folder, refreshed
// every 30 minutes with an incremental update, and the player's read marks in the stored settings.
class NewsManager : public SceneSingleton<NewsManager>, public INewsManager {
 public:
  using SceneSingleton<NewsManager>::Instance;

  static constexpr int RefreshTimeInMinutes = 30;
  static constexpr double RefreshTimeInMilliseconds = 1800000;
  static constexpr const char* ReadIdsPrefName = "NewsReadIds";
  static constexpr double kTimeoutSeconds = 10;
  static constexpr std::size_t kMaxAnswerBytes = 8u * 1024 * 1024;
  static constexpr const char* kPostsPath = "news/wp-json/varnhold/news/posts";
  static constexpr const char* kIdsPath = "news/wp-json/varnhold/news/ids";

  // A post exactly as the service and the cache file carry it: every member text.
  struct RawNewsItem {
    std::string id, title, date, modified, excerpt, content, image, thumbnail;
    // Throws for an id, date or modified that does not parse.
    std::shared_ptr<NewsItem> ToNewsItem() const;
  };
  struct RawNewsId {
    std::string id, modified;
  };

  // Scene data: the news service's base address, ending in "/".
  std::string NewsBaseUrl;
  // Loading progress, 0 to 1.
  float Progress = 0;

  static std::filesystem::path NewsImagesDirPath();
  static std::filesystem::path NewsDataFilePath();

  NewsManager();
  ~NewsManager() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Run by the start-up: the first call loads, later ones end at once.
  engine::Routine Load();

  // The posts in the map's order (callers sort).
  std::vector<std::shared_ptr<NewsItem>> GetNewsItems() const;
  std::shared_ptr<NewsItem> GetNewsItem(std::int32_t newsItemId) const;
  bool AnyNewsUnread() const override;
  void SetNewsItemAsRead(std::int32_t newsItemId, bool dispatchEvent);
  void SetAllNewsItemsAsRead();

  bool Loaded() const { return _loaded; }
  bool RefreshTimerRunning() const;
  // Runs what the refresh timer runs when it fires.
  void OnNewsRefreshTimerComplete();
  bool Refreshing() const { return _refreshing; }

  // A JSON array read through the wrapper object {"array": ...}; throws for anything else.
  static std::vector<RawNewsItem> ReadRawNewsItems(const std::string& json);
  static std::vector<RawNewsId> ReadRawNewsIds(const std::string& json);

 private:
  class PostMap;

  engine::Routine LoadAndCache();
  engine::Routine AcquireNewsItems();
  engine::Routine LoadFromFile(bool& loaded);
  engine::Routine UpdateNewsItems();
  engine::Routine DownloadAllNewsItems();
  bool RemoveOldNewsData(const std::vector<std::int32_t>& ids);
  void UpdateNewsData(const std::vector<RawNewsItem>& raw);
  void AddOrUpdateNewsItem(const std::shared_ptr<NewsItem>& item);
  void ReorderNewsItems();
  engine::Routine SaveToFile();
  engine::Routine SaveNewsToFile();
  void SaveReadIdsPref();
  void LoadReadIdsPref();
  void RestartNewsRefreshTimer();
  engine::Routine Refresh();
  void RaiseNewsUpdated();
  engine::Task<std::optional<std::string>> Fetch(const std::string& url);

  std::shared_ptr<PostMap> _idToNewsItem;
  std::optional<std::vector<RawNewsItem>> _rawNewsItems;
  bool _saveNewsNeeded = false;
  // The stored read marks are applied to the posts before anything may write them back.
  bool _readMarksApplied = false;
  std::unique_ptr<MainThreadTimer> _newsRefreshTimer;
  bool _loaded = false;
  bool _refreshing = false;
  std::string _postsUrl;
  std::string _postUrlPrefix;
  std::string _idsUrl;
};

}  // namespace varnhold
