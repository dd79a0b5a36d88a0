/*
 * Runs the news manager and its picture cache against a local feed whose posts, faults and request
 * counts the tests control. Typically a first start fills the cache file, the test changes the
 * feed or the file, and a restart has to reconcile the two. Load and Refresh run frames until the
 * manager has finished, so results are read after them. Request counts tell a full download from
 * an id list followed by single fetches. The JSON reader and the rules for cache paths are checked
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/render/texture_2d.h"
#include "engine/sprite.h"
#include "meta/news/data_cache_runtime_utils.h"
#include "news_fixture.h"

namespace varnhold {
namespace {

using vhtest::Post;
using Request = SandboxNewsRequest;

class NewsManagerTest : public vhtest::NewsFixture {};

// A first start that fills the cache file with these posts, then a fresh start of the client.
void Cache(vhtest::NewsFixture& f, const std::vector<SandboxNewsPost>& posts) {
  // Ends with the first client still running, so a test that wants the cached start calls Restart
  // itself. The file must exist by then, or the next start would download in full instead of
  // updating the cached posts.
  for (const auto& p : posts) f.Feed().AddPost(p);
  f.Load();
  ASSERT_TRUE(std::filesystem::exists(f.CacheFile()));
}

TEST_F(NewsManagerTest, FirstStartDownloadsEveryPostAndCachesTheList) {
  Feed().AddPost(Post(1, 1));
  Feed().AddPost(Post(2, 3));
  Load();
  // Post 2 is newer but comes second: a full download keeps the order of the feed and is not
  // sorted by date.
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(news->AnyNewsUnread());
  EXPECT_EQ(events, 1);
  EXPECT_FLOAT_EQ(news->Progress, 1);
  EXPECT_EQ(Feed().Count(Request::Posts), 1);
  // The full download already holds every post, so no id list is requested on this path.
  EXPECT_EQ(Feed().Count(Request::Ids), 0);
  const auto cached = NewsManager::ReadRawNewsItems(CacheText());
  ASSERT_EQ(cached.size(), 2u);
  EXPECT_EQ(cached[1].title, "Post 2");
  // The temporary file beside the cache must be gone once the list is written.
  EXPECT_FALSE(std::filesystem::exists(CacheFile().string() + ".tmp"));
  // A second load ends at once.
  news->StartRoutine(news->Load());
  EXPECT_EQ(Feed().Count(Request::Posts), 1);
}

// Each case: what the cache and the feed hold before the second start, and what that start shows.
TEST_F(NewsManagerTest, TheSecondStartUpdatesTheCachedPostsAgainstTheIdList) {
  struct Case {
    std::string name;
    std::function<void(vhtest::NewsFixture&)> before;  // after the first start, before the second
    std::vector<std::int32_t> ids;                       // the map after the second start, in its order
    int posts;                                           // single posts fetched
    int events;
    std::string title2;
  };
  // The order of the ids shows which path ran. Ascending is the order as cached or downloaded,
  // descending is the newest-first sort that follows a successful fetch, and a vanished post
  // raises an event without sorting. The row with slashes in its date names the same moment as
  // 2026-03-02T10:00:00, so modification dates have to be compared as times and not as text.
  const std::vector<Case> cases = {
      {"nothing changed", [](auto&) {}, {1, 2, 3}, 0, 0, "Post 2"},
      {"an empty id list keeps the cached posts",
       [](auto& f) {
         // An empty id list is not read as the withdrawal of every post, which would wipe the
         // cached news.
         for (int id : {1, 2, 3}) f.Feed().RemovePost(id);
       },
       {1, 2, 3}, 0, 0, "Post 2"},
      {"a changed post is fetched again",
       [](auto& f) {
         // Date stays as it was, so the revised post keeps its place between 3 and 1 after the
         // sort.
         f.Feed().ChangePost(2, [](SandboxNewsPost& p) {
           p.Title = "Post 2, revised";
           p.Modified = "2026-03-20T09:00:00";
         });
       },
       {3, 2, 1}, 1, 1, "Post 2, revised"},
      {"a date written otherwise but equal is not fetched",
       [](auto& f) { f.Feed().ChangePost(2, [](SandboxNewsPost& p) { p.Modified = "03/02/2026 10:00:00"; }); },
       {1, 2, 3}, 0, 0, "Post 2"},
      {"a new post is fetched", [](auto& f) { f.Feed().AddPost(Post(4, 9)); }, {4, 3, 2, 1}, 1, 1, "Post 2"},
      {"a vanished post goes, with an event", [](auto& f) { f.Feed().RemovePost(1); }, {2, 3}, 0, 1, "Post 2"},
      {"a failing id list leaves the cache",
       [](auto& f) { f.Feed().FailNext(1, SandboxNewsFault::Http500, Request::Ids); }, {1, 2, 3}, 0, 0, "Post 2"},
      {"a single fetch answered with an error is left out",
       [](auto& f) {
         // One of the two fetches gets the error and the row does not fix which, so its ids stay
         // empty and the order check is skipped. Two fetches and one event are expected either
         // way.
         f.Feed().AddPost(Post(4, 9));
         f.Feed().AddPost(Post(5, 10));
         f.Feed().FailNext(1, SandboxNewsFault::Http500, Request::Post);
       },
       {}, 2, 1, "Post 2"},
      {"a single fetch that cannot be read skips the re-sort and the event",
       [](auto& f) {
         // Unlike the error answer in the row above, an unreadable body ends the update early:
         // post 4 is missing, the cached order remains and no event follows.
         f.Feed().AddPost(Post(4, 9));
         f.Feed().FailNext(1, SandboxNewsFault::MalformedBody, Request::Post);
       },
       {1, 2, 3}, 1, 0, "Post 2"},
      {"a damaged cache file leads to a full download",
       [](auto& f) {
         // The text breaks off inside an object. Post 3 leaves the feed as well, so the ids 1 and
         // 2 show that the list came from the feed.
         std::ofstream(f.CacheFile(), std::ios::trunc) << "[{\"id\": \"1\", \"date\": ";
         f.Feed().RemovePost(3);
       },
       {1, 2}, 0, 1, "Post 2"},
      {"a cache file with an unreadable date leads to a full download",
       [](auto& f) {
         // This text is valid JSON and fails later, when the date is converted, so a failed
         // conversion has to discard the cache just as a failed parse does.
         std::ofstream(f.CacheFile(), std::ios::trunc)
             << R"([{"id": "1", "date": "someday", "modified": "2026-03-01T10:00:00"}])";
       },
       {1, 2, 3}, 0, 1, "Post 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one fixture, so the feed and the news folder are emptied before the restart;
    // otherwise a row would begin with posts or a cache file from the row before.
    for (const auto& p : Feed().Posts()) Feed().RemovePost(p.Id);
    std::filesystem::remove_all(device.Path() / "news");
    Restart();
    Cache(*this, {Post(1, 1), Post(2, 2), Post(3, 3)});
    c.before(*this);
    // The feed outlives restarts and its counts run on, so fetches are measured as a difference.
    // The event count needs no such step, because each start resets it to 0.
    const int postsBefore = Feed().Count(Request::Post);
    Restart();
    Load();
    if (!c.ids.empty()) {
      EXPECT_EQ(Ids(), c.ids);
    }
    EXPECT_EQ(Feed().Count(Request::Post) - postsBefore, c.posts);
    EXPECT_EQ(events, c.events);
    // Post 2 survives in every row, and the assertion guards the dereference that follows.
    ASSERT_TRUE(news->GetNewsItem(2));
    EXPECT_EQ(news->GetNewsItem(2)->Title, c.title2);
  }
}

TEST_F(NewsManagerTest, AFailingSingleFetchKeepsThePostsFetchedBesideIt) {
  Cache(*this, {Post(1, 1)});
  Feed().AddPost(Post(4, 9));
  Feed().AddPost(Post(5, 10));
  Feed().FailNext(1, SandboxNewsFault::Http500, Request::Post);
  Restart();
  Load();
  // One cached post plus two new ones less the failed fetch makes 2. Which new post got through is
  // left open, so just the count and the cached post are checked.
  EXPECT_EQ(news->GetNewsItems().size(), 2u);
  EXPECT_TRUE(news->GetNewsItem(1));
}

TEST_F(NewsManagerTest, WithoutNetworkThereIsNothingUntilTheRefreshFetchesEveryPost) {
  Feed().AddPost(Post(1, 1));
  Feed().AddPost(Post(2, 2));
  // The fault hits the full download of the first start. The timer still has to run afterwards,
  // because the refresh is what recovers from this.
  Feed().FailNext(1, SandboxNewsFault::Http500, Request::Posts);
  Load();
  EXPECT_TRUE(news->GetNewsItems().empty());
  EXPECT_FALSE(news->AnyNewsUnread());
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(std::filesystem::exists(CacheFile()));
  EXPECT_TRUE(news->RefreshTimerRunning());

  // With nothing in the map every listed id is new, so the refresh makes one id request and two
  // single fetches. The sort after them puts the newer post 2 first.
  Refresh();
  EXPECT_EQ(Feed().Count(Request::Ids), 1);
  EXPECT_EQ(Feed().Count(Request::Post), 2);
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(events, 1);
  // There is no downloaded list to cache: the file says so, and the next start downloads in full.
  EXPECT_EQ(CacheText(), "null");
  Restart();
  Load();
  // The failed request of the first start counts too, so this start's download is the second.
  EXPECT_EQ(Feed().Count(Request::Posts), 2);
  EXPECT_EQ(news->GetNewsItems().size(), 2u);
}

TEST_F(NewsManagerTest, AnUnreachableServiceLeavesTheMapEmpty) {
  // A port that was free a moment ago and that nobody listens on.
  int port;
  {
    vhtest::SandboxService closed;
    port = closed->HttpPort();
  }
  Restart("http://127.0.0.1:" + std::to_string(port) + "/");
  // The assertions inside Load still apply: without a service the load has to end and the refresh
  // timer has to start.
  Load();
  EXPECT_TRUE(news->GetNewsItems().empty());
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(e->log().Count(engine::LogType::Error) > 0);
}

TEST_F(NewsManagerTest, ReadMarksSurviveAStartWherePostsVanished) {
  Cache(*this, {Post(1, 1), Post(2, 2), Post(3, 3)});
  // The flag decides whether marking raises an event. The mark is stored either way, as ids joined
  // by underscores.
  news->SetNewsItemAsRead(1, true);
  news->SetNewsItemAsRead(2, false);
  EXPECT_EQ(ReadIds(), "1_2");
  e->Frame();
  EXPECT_EQ(events, 2);  // the download's and the first mark's

  Feed().RemovePost(1);
  Restart();
  Load();
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 3}));
  EXPECT_TRUE(news->GetNewsItem(2)->Read);
  EXPECT_FALSE(news->GetNewsItem(3)->Read);
  // The stored setting is pruned together with the posts and shrinks from 1_2 to 2.
  EXPECT_EQ(ReadIds(), "2");
}

TEST_F(NewsManagerTest, ReadMarksFollowThePostsAndABadSettingIsDropped) {
  Cache(*this, {Post(1, 1), Post(2, 2)});
  // Two posts become read but one event is raised, which with the download's makes 2.
  news->SetAllNewsItemsAsRead();
  EXPECT_FALSE(news->AnyNewsUnread());
  e->Frame();
  EXPECT_EQ(events, 2);
  news->SetAllNewsItemsAsRead();  // nothing unread: no event
  // Marking a post that is already read, or an id that does not exist, has to pass without an
  // event even when one is asked for.
  news->SetNewsItemAsRead(1, true);
  news->SetNewsItemAsRead(99, true);
  e->Frame();
  EXPECT_EQ(events, 2);

  // A refreshed post keeps its mark, a new one is unread.
  Feed().ChangePost(1, [](SandboxNewsPost& p) { p.Modified = "2026-04-01T00:00:00"; });
  Feed().AddPost(Post(3, 3));
  Refresh();
  // Post 1 was fetched again because its modification date moved, so its mark has to carry over to
  // the new version.
  EXPECT_TRUE(news->GetNewsItem(1)->Read);
  EXPECT_FALSE(news->GetNewsItem(3)->Read);

  // An empty part and a part that is no number make the setting unreadable. The whole key is then
  // removed instead of being rewritten with the readable 1.
  e->prefs().SetString(NewsManager::ReadIdsPrefName, "1__x");
  e->prefs().Save();
  Restart();
  Load();
  EXPECT_TRUE(news->AnyNewsUnread());
  EXPECT_FALSE(e->prefs().HasKey(NewsManager::ReadIdsPrefName));
}

TEST_F(NewsManagerTest, TheCacheFileIsReplacedWholeAndANullCacheCountsAsMissing) {
  Cache(*this, {Post(1, 1)});
  std::ofstream(CacheFile(), std::ios::trunc) << "null";
  Restart();
  Load();
  // A null file is treated like no file, so this is the second full download, and it leaves a real
  // list in the file again.
  EXPECT_EQ(Feed().Count(Request::Posts), 2);
  EXPECT_EQ(NewsManager::ReadRawNewsItems(CacheText()).size(), 1u);
  // An empty list is a successful load, followed by an update.
  std::ofstream(CacheFile(), std::ios::trunc) << "[]";
  Restart();
  Load();
  // The count stays at 2 because an empty array is a valid cache. Post 1 then arrives through the
  // first id request of this test, as the two full downloads made none.
  EXPECT_EQ(Feed().Count(Request::Posts), 2);
  EXPECT_EQ(Feed().Count(Request::Ids), 1);
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1}));
}

TEST(NewsJsonTest, ReadsArraysOfPostsAndRefusesEverythingElse) {
  // Ids may be strings or numbers and are kept as text, unknown members are skipped and missing
  // texts become empty. Dates are left unchecked until ToNewsItem converts them, so the second
  // post can be read but not converted.
  const auto posts = NewsManager::ReadRawNewsItems(
      R"([{"id": "7", "title": "A", "date": "2026-01-02T03:04:05", "modified": "2026-01-02T03:04:05",
          "extra": {"x": 1}}, {"id": 8}])");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].title, "A");
  EXPECT_EQ(posts[0].excerpt, "");
  EXPECT_EQ(posts[1].id, "8");
  EXPECT_EQ(posts[0].ToNewsItem()->Id, 7);
  EXPECT_THROW(posts[1].ToNewsItem(), std::exception);  // no dates
  // In order: no text, an object in place of the array, an element that is no object, an id that
  // is an array, text after the closing bracket, and 200 brackets that are never closed.
  for (const std::string& bad : std::vector<std::string>{"", "{}", "[1]", "[{\"id\": [1]}]", "[] , \"array\": 5", std::string(200, '[')}) {
    EXPECT_THROW(NewsManager::ReadRawNewsItems(bad), std::exception) << bad;
  }
}

// ---- pictures -------------------------------------------------------------------------------------------

TEST(NewsPicturePathTest, CachePathsStayBelowTheFolderAndKeepTheEscapedForm) {
  // The accepted rows show that only the URL's path names the file: scheme, host, port, query and
  // fragment drop out, and %20 stays escaped. The path keeps its leading slash, hence the double
  // slash in the expected text.
  const std::filesystem::path dir = "/data/news/images";
  struct Case {
    std::string url;
    std::optional<std::string> file;
  };
  // The refused rows cover dot segments, plain or escaped, empty segments and file names,
  // separators and zero bytes inside a name, broken escapes, and addresses without a host. One row
  // passes its length of 25 because a plain literal would end at the zero byte.
  const std::vector<Case> cases = {
      {"https://a.example/uploads/2021/pic%201.png", "/data/news/images//uploads/2021/pic%201.png"},
      {"http://b.example:8080/uploads/2021/pic%201.png?size=2#x", "/data/news/images//uploads/2021/pic%201.png"},
      {"https://a.example/a.jpg", "/data/news/images//a.jpg"},
      {"https://a.example/../secret.png", std::nullopt},
      {"https://a.example/x/%2e%2e/%2E%2E/secret.png", std::nullopt},
      {"https://a.example/x/%2e/y.png", std::nullopt},
      {"https://a.example/x/./y.png", std::nullopt},
      {"https://a.example/x//y.png", std::nullopt},
      {"https://a.example/x/", std::nullopt},
      {"https://a.example/", std::nullopt},
      {"https://a.example", std::nullopt},
      {"https://a.example/x%2fy.png", std::nullopt},
      {"https://a.example/x%5cy.png", std::nullopt},
      {"https://a.example/x\\y.png", std::nullopt},
      {"https://a.example/x%00.png", std::nullopt},
      {std::string("https://a.example/x\0y.png", 25), std::nullopt},
      {"https://a.example/x%zz.png", std::nullopt},
      {"https://a.example/x%2", std::nullopt},
      {"/relative/pic.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto file = DataCacheRuntimeUtils::CachePath(c.url, dir);
    if (c.file) {
      ASSERT_TRUE(file) << c.url;
      EXPECT_EQ(file->string(), *c.file) << c.url;
    } else {
      EXPECT_FALSE(file) << c.url << " -> " << (file ? file->string() : "");
    }
  }
  // The scheme is matched regardless of case; other schemes and an address without one are
  // refused.
  EXPECT_TRUE(DataCacheRuntimeUtils::IsFetchable("HTTPS://a.example/x.png"));
  for (const char* url : {"file:///etc/passwd", "ftp://a.example/x.png", "gopher://a/x", "a.example/x.png"}) {
    EXPECT_FALSE(DataCacheRuntimeUtils::IsFetchable(url)) << url;
  }
}

class NewsPictureTest : public vhtest::NewsFixture {
 protected:
  // The picture of the address as the callback received it; waits for the callback.
  std::shared_ptr<engine::Sprite> LoadPicture(const std::string& url) {
    // A null sprite is a legitimate answer for a failed picture, so the wait ends on this flag and
    // not on the sprite.
    bool called = false;
    std::shared_ptr<engine::Sprite> picture;
    NewsItem::LoadImage(url, [&](std::shared_ptr<engine::Sprite> sprite) {
      called = true;
      picture = std::move(sprite);
    });
    EXPECT_TRUE(RunUntil([&] { return called; }));
    return picture;
  }
};

TEST_F(NewsPictureTest, APictureIsFetchedOnceAndThenReadFromTheCache) {
  Feed().AddPicture("2026/pic-1.png", vhtest::TinyPng(30, 20));
  const std::string url = sandbox.HttpBase() + "news/images/2026/pic-1.png";
  auto first = LoadPicture(url);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size.x, 30);
  EXPECT_EQ(first->size.y, 20);
  ASSERT_TRUE(first->texture);
  EXPECT_FALSE(first->texture->isReadable());
  EXPECT_EQ(first->pivot.x, 0);
  EXPECT_TRUE(std::filesystem::exists(ImagesFolder() / "news/images/2026/pic-1.png"));
  // Another host, the same path: the same file.
  auto second = LoadPicture("http://localhost:1/news/images/2026/pic-1.png");
  ASSERT_TRUE(second);
  // Still one request, so the second sprite was read from the file.
  EXPECT_EQ(Feed().Count(Request::Picture), 1);
}

TEST_F(NewsPictureTest, OnlyPicturesThatDecodeReachTheCache) {
  Feed().AddPicture("bad.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  Feed().AddPicture("photo.jpg", vhtest::TinyJpeg(8, 8));
  EXPECT_FALSE(LoadPicture(sandbox.HttpBase() + "news/images/bad.png"));
  // A stored file that does not decode would be found again by later loads of the same address.
  EXPECT_FALSE(std::filesystem::exists(ImagesFolder() / "news/images/bad.png"));
  EXPECT_TRUE(LoadPicture(sandbox.HttpBase() + "news/images/photo.jpg"));
  EXPECT_FALSE(LoadPicture(sandbox.HttpBase() + "news/images/missing.png"));
  // The fault covers one request. The first load of this address fails and leaves no file, and the
  // second succeeds, so a failure must not be remembered.
  Feed().FailNext(1, SandboxNewsFault::Http500, Request::Picture);
  Feed().AddPicture("later.png", vhtest::TinyPng(4, 4));
  EXPECT_FALSE(LoadPicture(sandbox.HttpBase() + "news/images/later.png"));
  EXPECT_FALSE(std::filesystem::exists(ImagesFolder() / "news/images/later.png"));
  EXPECT_TRUE(LoadPicture(sandbox.HttpBase() + "news/images/later.png"));
  // Taken before the refused addresses are tried. An unchanged count afterwards shows that none of
  // them led to a request, while the callback still came with a null sprite.
  const int fetched = Feed().Count(Request::Any);
  for (const std::string& url : {std::string("file:///etc/passwd"), std::string(""),
                                sandbox.HttpBase() + "news/images/%2e%2e/%2e%2e/escape.png"}) {
    EXPECT_FALSE(LoadPicture(url)) << url;
  }
  EXPECT_EQ(Feed().Count(Request::Any), fetched);
  EXPECT_FALSE(std::filesystem::exists(device.Path() / "escape.png"));
}

}  // namespace
}  // namespace varnhold
