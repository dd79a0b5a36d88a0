#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/events/entity_event_system.h"
#include "core/events/event_type.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/http_client.h"
#include "meta/news/news_manager.h"
#include "support/local_player_stub.h"
#include "support/sandbox_harness.h"
#include "support/test_pictures.h"

namespace vhtest {

// A post of the sandbox's feed; day picks its publication date (a later day is newer).
inline varnhold::SandboxNewsPost Post(std::int32_t id, int day, std::string title = {}) {
  varnhold::SandboxNewsPost post;
  post.Id = id;
  post.Title = title.empty() ? "Post " + std::to_string(id) : std::move(title);
  post.Date = "2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T10:00:00";
  post.Modified = post.Date;
  post.Excerpt = "Teaser " + std::to_string(id);
  post.Content = "Content " + std::to_string(id);
  return post;
}

// The news manager of a client with a local player, against the sandbox's feed over loopback; the
// device's data folder outlives the engine, so that a second start finds the first one's cache.
class NewsFixture : public ::testing::Test {
 public:
  NewsFixture() { Start(); }
  ~NewsFixture() override { Stop(); }

  void Start(std::optional<std::string> baseUrl = std::nullopt) {
    engine::EngineOptions options;
    options.persistentDataPath = device.Path();
    e.emplace(options);
    engine::SceneObject& core = e->CreateObject("Core");
    core.AddComponent<varnhold::MainThreadDispatcher>();
    core.AddComponent<varnhold::EntityEventSystem>();
    players = &core.AddComponent<LocalPlayerManagerStub>();
    players->Player = std::make_shared<LocalPlayerStub>(varnhold::Guid::NewGuid());
    players->Player->ActivateControllers();
    players->Player->Activate();
    events = 0;
    players->Player->EventInstanceObserver()->Subscribe(
        varnhold::EventType::NewsUpdated,
        varnhold::EventAction<varnhold::IEventData>([this](const std::shared_ptr<varnhold::IEventData>&) { ++events; }));
    engine::SceneObject& newsObject = e->CreateObject("News");
    newsObject.SetActive(false);
    news = &newsObject.AddComponent<varnhold::NewsManager>();
    news->NewsBaseUrl = baseUrl ? *baseUrl : sandbox.HttpBase();
    newsObject.SetActive(true);
    e->Frame();
  }

  void Stop() {
    if (!e) return;
    if (players && players->Player) players->Player->Destroy();
    e.reset();
    players = nullptr;
    news = nullptr;
  }

  void Restart(std::optional<std::string> baseUrl = std::nullopt) {
    Stop();
    Start(baseUrl);
  }

  // Frames until the condition holds; real time passes between them, as the transfers need it.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      e->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The start-up's load, run to its end (the read marks and the timer come a frame later).
  void Load() {
    news->StartRoutine(news->Load());
    ASSERT_TRUE(RunUntil([this] { return news->Loaded(); }));
    ASSERT_TRUE(RunUntil([this] { return news->RefreshTimerRunning(); }));
    e->Frame();
  }

  // The refresh that the timer runs every 30 minutes, run to its end.
  void Refresh() {
    e->timers().AdvanceMs(varnhold::NewsManager::RefreshTimeInMilliseconds);
    ASSERT_TRUE(RunUntil([this] { return news->Refreshing(); }));
    ASSERT_TRUE(RunUntil([this] { return !news->Refreshing(); }));
    e->Frame();
  }

  std::vector<std::int32_t> Ids() const {
    std::vector<std::int32_t> ids;
    for (const auto& item : news->GetNewsItems()) ids.push_back(item->Id);
    return ids;
  }
  std::filesystem::path CacheFile() const { return device.Path() / "news" / "news.dat"; }
  std::filesystem::path ImagesFolder() const { return device.Path() / "news" / "images"; }
  std::string CacheText() const {
    std::ifstream in(CacheFile());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  varnhold::SandboxNewsFeed& Feed() { return sandbox->News(); }
  std::string ReadIds() { return e->prefs().GetString(varnhold::NewsManager::ReadIdsPrefName); }

  SandboxService sandbox;
  TempFolder device;
  std::optional<engine::Engine> e;
  LocalPlayerManagerStub* players = nullptr;
  varnhold::NewsManager* news = nullptr;
  int events = 0;
};

}  // namespace vhtest
