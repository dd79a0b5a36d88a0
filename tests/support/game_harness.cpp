/*
 * Runs a small game backend on loopback and drives a real client against it. The game servers
 * share one social store, one clock and one account service, whose channel list is merged with
 * their live channels. They call back into the harness from their own threads, so a mutex guards
 * the list of games. On the client side, listeners turn network events into counters, and the
 * waits run engine frames until those counters move.
 */
#include "support/game_harness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/events/global_event_system.h"
#include "net/rest_utils.h"

namespace vhtest {

SandboxServers::SandboxServers() {
  const std::int32_t realm = _accounts->World().DefaultFactionId();
  // The sample pack's maps, items and channels when the tests know where it is.
  std::optional<std::filesystem::path> pack;
  // Without the variable no pack is loaded: maps, items and quests stay null and the channel list
  // holds just the live channels.
  if (const char* source = std::getenv("VH_SOURCE_DIR")) pack = std::filesystem::path(source) / "data";
  std::shared_ptr<const varnhold::SandboxMaps> maps;
  std::shared_ptr<const varnhold::SandboxItems> items;
  if (pack) {
    maps = std::make_shared<const varnhold::SandboxMaps>(varnhold::SandboxMaps::Load(*pack));
    items = std::make_shared<const varnhold::SandboxItems>(varnhold::SandboxItems::Load(*pack));
    if (QuestExport()) _quests = QuestExport()(*pack);
  }
  varnhold::SandboxSocial::Options social;
  social.File = _accounts.DataFolder() / "social.json";
  // Reads the factions at each call, so realms set later through SetFactions count without
  // restarting a server.
  social.SameFactionGroup = [this](std::int32_t a, std::int32_t b) {
    return varnhold::SandboxSocial::InOneFactionGroup(_accounts->World().Factions, a, b);
  };
  _social = std::make_shared<varnhold::SandboxSocial>(social);
  // Launch copies these members into each server's options, so they must be set before the first
  // launch.
  _maps = maps;
  _items = items;
  _games.reserve(3);
  for (int id : {1, 2}) Launch(realm, id);
  _accounts->UpdateWorld([&](varnhold::SandboxWorld& world) {
    // Comes after the launches because LiveChannels reports only servers already in _games. The
    // old list is dropped first, so only pack and live channels remain.
    world.Channels.clear();
    if (pack) world.UsePackChannels(*pack);
    world.Channels = varnhold::WithLiveChannels(std::move(world.Channels), LiveChannels());
  });
}

SandboxServers::~SandboxServers() {
  // The servers are stopped while the list and its mutex still exist, since their callbacks into
  // LiveChannels use both.
  for (auto& game : _games) game->Stop();
}

void SandboxServers::Launch(std::int32_t realm, std::int32_t id) {
  varnhold::GameServerOptions options;
  options.RsaPrivateKeyPem = TestKeys::Shared().Rsa.PrivateKeyPem;
  options.Channel.ChannelId = id;
  options.Channel.ChannelName = "Channel " + std::to_string(id);
  options.Channel.FactionId = realm;
  // With the live servers' own online counts.
  options.Channels = [this] { return varnhold::WithLiveChannels(_accounts->World().Channels, LiveChannels()); };
  options.Factions = [this] { return _accounts->World().Factions; };
  options.LogSink = [](const std::string&) {};
  options.Maps = _maps;
  options.Items = _items;
  options.Quests = _quests;
  options.Social = _social;
  options.WorldClock = &_worldClock;
  auto game = std::make_unique<varnhold::GameServer>(options, _accounts->Accounts());
  // Switches close soon after they are allowed, so tests wait little for the reconnect.
  game->SetSwitchTimes({.Countdown = varnhold::TimeSpan::FromSeconds(0.5)});
  // Started before the lock is taken: the Channels callback locks the same non-recursive mutex, so
  // holding it across the start could block a server thread that lists the channels.
  game->Start();
  // The running servers list the live channels from their own threads.
  std::lock_guard lock(_gamesMutex);
  _games.push_back(std::move(game));
}

varnhold::GameServer& SandboxServers::AddChannel(std::int32_t realm, std::int32_t channelId) {
  Launch(realm, channelId);
  _accounts->UpdateWorld([&](varnhold::SandboxWorld& world) {
    world.Channels = varnhold::WithLiveChannels(std::move(world.Channels), LiveChannels());
  });
  return *_games.back();
}

std::vector<varnhold::ChannelInstance> SandboxServers::LiveChannels() const {
  std::lock_guard lock(_gamesMutex);
  std::vector<varnhold::ChannelInstance> live;
  for (const auto& game : _games) live.push_back(game->Channel());
  return live;
}

void SandboxServers::NameChannel(const varnhold::ChannelInstance& channel) {
  _accounts->UpdateWorld([&](varnhold::SandboxWorld& world) {
    // Removing the equal entry first avoids a duplicate: with channels 1, 2 listed, naming 2 gives
    // 2, 1. A channel not yet listed is simply added in front.
    std::erase(world.Channels, channel);
    world.Channels.insert(world.Channels.begin(), channel);
  });
}

void SandboxServers::SetFactions(std::vector<varnhold::FactionInformation> factions) {
  _accounts->UpdateWorld([&](varnhold::SandboxWorld& world) { world.Factions = std::move(factions); });
}

void SandboxServers::UsePackFactions(const std::filesystem::path& pack) {
  _accounts->UpdateWorld([&](varnhold::SandboxWorld& world) { world.UsePackFactions(pack); });
}

void SandboxServers::RefuseNextCreations(int count) {
  // Each server gets the full count: with two servers, a count of 1 lets each refuse one creation,
  // two in all.
  for (auto& game : _games) game->RefuseNextCreations(count);
}

int SandboxServers::AuthRequests() {
  int n = 0;
  for (const auto& r : _accounts->Requests()) n += r.Path == "/api/Auth";
  return n;
}

GameClient::GameClient(SandboxServers& servers, Options options) : _engine(std::make_unique<engine::Engine>()) {
  TrustTestKeys(*_engine);
  varnhold::RestUtils::SetSettings({.MaxAttempts = options.HttpAttempts});
  _engine->CreateObject("events").AddComponent<varnhold::GlobalEventSystem>();
  _host = &_engine->CreateObject("host").AddComponent<RecordingNetworkHost>();
  _world = &_engine->CreateObject("world").AddComponent<RecordingSessionWorld>();
  _manager = &_engine->CreateObject("network").AddComponent<varnhold::NetworkManager>();
  _manager->NetworkConfig.Data.AuthUrl = servers.AuthUrl();
  _manager->NetworkConfig.Data.LeaderboardUrl = servers.AuthUrl();
  _manager->ApplicationVersion = "1.4.2";
  const std::string device = options.DeviceId;
  _manager->DeviceIdProvider = [device] { return device; };
  _manager->SessionTransport.Settings.ConnectTimeoutMs = options.ConnectTimeoutMs;
  _manager->SessionTransport.Settings.DisconnectTimeoutMs = options.DisconnectTimeoutMs;
  _manager->OnConnect.AddListener([this](bool exists, std::shared_ptr<varnhold::CharacterData>) { Connects.push_back(exists); });
  _manager->OnAuthComplete.AddListener(
      [this](bool exists, std::shared_ptr<varnhold::CharacterData>, std::vector<std::shared_ptr<varnhold::EquipmentInventorySlot>>) {
        ++Completions;
        CompletedWithPlayer = exists;
      });
  _manager->OnDisconnect.AddListener([this] { ++Disconnects; });
}

GameClient::~GameClient() {
  // The engine goes first, so its components are gone before the shared REST settings return to
  // their defaults.
  _engine.reset();
  varnhold::RestUtils::SetSettings({});
}

bool GameClient::SignIn() {
  const int before = Completions;
  _manager->FetchServerInformation(false);
  // A dialog also ends the wait, so a failed sign-in need not run into the time-out; the second
  // comparison then tells a completion from a dialog.
  return RunUntil([&] { return Completions > before || !_host->Dialogs.empty(); }) && Completions > before;
}

bool GameClient::Connect() {
  const std::size_t before = Connects.size();
  _manager->Connect();
  // Either answer ends the wait; whether the login came with a character is the last entry of
  // Connects.
  return RunUntil([&] { return Connects.size() > before; });
}

bool GameClient::RunUntil(const std::function<bool()>& pred, double seconds) {
  return RunFramesUntil(*_engine, pred, seconds);
}

void GameClient::RunFor(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Zero or negative seconds run no frame; otherwise the last frame may end slightly past the
  // limit.
  while (std::chrono::steady_clock::now() < end) {
    _engine->Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vhtest
