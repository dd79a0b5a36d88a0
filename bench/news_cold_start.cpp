// A cold start of the news feed against the local sandbox: 50 posts and 100 pictures, from no cache to
// every post listed and every picture shown. Reports the longest main-thread frame, the frames until the
// feed was loaded and until every picture arrived, and how often the service was asked for each picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/events/entity_event_system.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "meta/news/news_manager.h"
#include "meta/news/news_window.h"
#include "sandbox/account_service.h"
#include "support/test_pictures.h"
#include "ui/dialogs/common_popup_builders.h"

namespace {

using namespace varnhold;
using Clock = std::chrono::steady_clock;

// Each post has a thumbnail and a header, so a run is complete at 2 * kPosts, or 100, pictures.
constexpr int kPosts = 50;

// Returns an empty folder, wiping what an earlier call with the same name left. The process id
// keeps runs side by side apart.
std::filesystem::path Fresh(const std::string& name) {
  auto path = std::filesystem::temp_directory_path() / ("vh_bench_news_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

void ColdStart(benchmark::State& state) {
  const auto serviceFolder = Fresh("service");
  AccountServiceOptions options;
  options.DataFolder = serviceFolder;
  options.LogSink = [](const std::string&) {};
  AccountService service(options);
  // All 100 pictures have the same bytes, but each is stored under its own name and so is a
  // separate request.
  const auto picture = vhtest::TinyPng(320, 180);
  for (int id = 1; id <= kPosts; ++id) {
    const std::string n = std::to_string(id);
    service.News().AddPicture("thumb" + n + ".png", picture);
    service.News().AddPicture("header" + n + ".png", picture);
    SandboxNewsPost post;
    post.Id = id;
    post.Title = "Post " + n;
    // The day is id % 28 + 1 padded to two digits, which is valid in any month: id 8 gives 09, id
    // 9 gives 10 and id 28 gives 01.
    post.Date = "2026-01-" + std::string(id % 28 + 1 < 10 ? "0" : "") + std::to_string(id % 28 + 1) + "T10:00:00";
    post.Modified = post.Date;
    post.Excerpt = "Teaser " + n;
    post.Content = std::string(2000, 'x');
    post.Thumbnail = "{base}news/images/thumb" + n + ".png";
    post.Image = "{base}news/images/header" + n + ".png";
    service.News().AddPost(post);
  }
  // Started once every post and picture is in, so the first request already sees the whole feed.
  service.Start();

  // Kept as the maximum over all iterations, while the three values below are overwritten and
  // report the last one.
  double worstFrameMs = 0;
  double framesToLoaded = 0;
  double framesToPictures = 0;
  double fetchesPerPicture = 0;
  for (auto _ : state) {
    const auto device = Fresh("device");
    // The service lives through all iterations and its count keeps rising, so each iteration
    // subtracts where it began. 100 fetches for 100 pictures give 1.0.
    const int fetchedBefore = service.News().Count(SandboxNewsRequest::Picture);
    engine::EngineOptions engineOptions;
    engineOptions.persistentDataPath = device;
    engine::Engine e(engineOptions);
    engine::SceneObject& core = e.CreateObject("Core");
    core.AddComponent<MainThreadDispatcher>();
    core.AddComponent<EntityEventSystem>();
    auto& news = e.CreateObject("News").AddComponent<NewsManager>();
    news.NewsBaseUrl = service.HttpBaseUrl();
    CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    NewsWindow window = NewsWindow::Build(e.activeScene());
    e.Frame();

    int frames = 0;
    int arrived = 0;
    bool requested = false;
    news.StartRoutine(news.Load());
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (arrived < 2 * kPosts && Clock::now() < until) {
      const auto start = Clock::now();
      e.Frame();
      worstFrameMs = std::max(worstFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      ++frames;
      // Runs once, on the first frame that finds the feed loaded; without the flag, every later
      // frame would ask for all the pictures again. The calls made here fall outside the timed
      // frame.
      if (news.Loaded() && !requested) {
        requested = true;
        framesToLoaded = frames;
        window.view->Show(nullptr);
        // Every post's thumbnail and header, as a player paging through the popup asks for them.
        for (const auto& item : news.GetNewsItems()) {
          // A null sprite is not counted, so one failed picture keeps the loop going until the 60
          // seconds are up, and the run is then reported as an error.
          item->LoadThumbnailImage([&arrived](std::shared_ptr<engine::Sprite> s) { arrived += s ? 1 : 0; });
          item->LoadHeaderImage([&arrived](std::shared_ptr<engine::Sprite> s) { arrived += s ? 1 : 0; });
        }
      }
      // Leaves the other threads time to work instead of spinning. The frame counts depend on this
      // pause.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    framesToPictures = frames;
    fetchesPerPicture =
        static_cast<double>(service.News().Count(SandboxNewsRequest::Picture) - fetchedBefore) / (2.0 * kPosts);
    if (arrived < 2 * kPosts) state.SkipWithError("not every picture arrived");
    // Background jobs have to finish before the folder they may still use is deleted; the engine
    // itself goes only at the end of the iteration.
    e.pool().WaitIdle();
    std::filesystem::remove_all(device);
  }
  state.counters["worst_frame_ms"] = worstFrameMs;
  state.counters["frames_to_loaded"] = framesToLoaded;
  state.counters["frames_to_pictures"] = framesToPictures;
  state.counters["fetches_per_picture"] = fetchesPerPicture;
  service.Stop();
  std::filesystem::remove_all(serviceFolder);
}

// Wall-clock time is used because much of a cold start is spent waiting, which the main thread's
// processor time would not show.
BENCHMARK(ColdStart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
