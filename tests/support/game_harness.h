#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/network_manager.h"
#include "sandbox/game_server.h"
#include "shared/quests/quest_export_records.h"
#include "support/sandbox_harness.h"
#include "support/session_fakes.h"
#include "support/steered_clock.h"

namespace vhtest {

// The account service and the game servers of two channels of its realm, all on loopback, among the
// sample pack's channels when the tests know where the pack is. The account service names channel 1
// until told otherwise.
class SandboxServers {
 public:
  SandboxServers();
  ~SandboxServers();

  SandboxService& Accounts() { return _accounts; }
  varnhold::GameServer& Game(int index) { return *_games.at(static_cast<std::size_t>(index)); }
  // Membership, points, friends and parties of both channels, kept beside the accounts.
  varnhold::SandboxSocial& Social() { return *_social; }
  // The game servers' world clock: the machine's until a test sets it, then running on from there.
  SteeredClock& WorldClock() { return _worldClock; }
  std::string AuthUrl() const { return _accounts.HttpBase(); }
  // The game servers' channels, with their addresses and players online.
  std::vector<varnhold::ChannelInstance> LiveChannels() const;
  // The channel the account service hands out at sign-in.
  void NameChannel(const varnhold::ChannelInstance& channel);
  // The realms that the sign-in answer lists and that a new character may join.
  void SetFactions(std::vector<varnhold::FactionInformation> factions);
  // The realms of a content pack's realm list ("factions.json"), as the app's sandbox takes them.
  void UsePackFactions(const std::filesystem::path& pack);
  // The next count character creations are refused on every channel.
  void RefuseNextCreations(int count);
  int AuthRequests();
  // One more game server, a channel of that realm, listed with the others; Game(2) after the first call.
  varnhold::GameServer& AddChannel(std::int32_t realm, std::int32_t channelId);
  // How the servers take their copy of the pack's quests: the client's own export, set by the suites that
  // have the quests; unset, the servers run no quests.
  using QuestExporter =
      std::function<std::shared_ptr<const varnhold::QuestPackExport>(const std::filesystem::path& pack)>;
  static QuestExporter& QuestExport() {
    static QuestExporter exporter;
    return exporter;
  }

 private:
  void Launch(std::int32_t realm, std::int32_t id);
  std::shared_ptr<const varnhold::SandboxMaps> _maps;
  std::shared_ptr<const varnhold::SandboxItems> _items;
  std::shared_ptr<const varnhold::QuestPackExport> _quests;
  // Outlives the game servers, which read it from their threads.
  SteeredClock _worldClock;
  mutable std::mutex _gamesMutex;
  SandboxService _accounts;
  std::shared_ptr<varnhold::SandboxSocial> _social;
  std::vector<std::unique_ptr<varnhold::GameServer>> _games;
};

// The real client: an engine with the network manager and its session client over real sockets, the
// recording host for dialogs and scenes and the recording world.
class GameClient {
 public:
  struct Options {
    std::string DeviceId = "device-e2e";
    // Generous, so that a loaded machine never turns a live server into a failed attempt.
    int ConnectTimeoutMs = 10000;
    int DisconnectTimeoutMs = varnhold::TransportSettings{}.DisconnectTimeoutMs;
    int HttpAttempts = 2;
  };

  explicit GameClient(SandboxServers& servers) : GameClient(servers, Options()) {}
  GameClient(SandboxServers& servers, Options options);
  ~GameClient();

  engine::Engine& Engine() { return *_engine; }
  varnhold::NetworkManager& Manager() { return *_manager; }
  RecordingNetworkHost& Host() { return *_host; }
  RecordingSessionWorld& World() { return *_world; }

  // Sign-in over HTTP until the server information is ready; false on time-out.
  bool SignIn();
  // Connect and wait for the login to be accepted (OnConnect); false on time-out.
  bool Connect();
  bool RunUntil(const std::function<bool()>& pred, double seconds = 10);
  // Real time passes with frames run.
  void RunFor(double seconds);

  // Every message of class T that reaches the generic handlers from now on.
  template <class T>
  std::shared_ptr<std::vector<std::shared_ptr<T>>> Collect() {
    auto list = std::make_shared<std::vector<std::shared_ptr<T>>>();
    varnhold::PacketAction action = varnhold::PacketAction::Lambda([list](const std::shared_ptr<varnhold::ServerPacket>& p) {
      if (auto typed = std::dynamic_pointer_cast<T>(p)) list->push_back(typed);
    });
    varnhold::PacketObserver::Instance().GenericObserver().Subscribe<T>(action);
    return list;
  }
  template <class T>
  void Send(std::shared_ptr<T> message) {
    _manager->SendPacket(message, nullptr);
  }

  std::vector<bool> Connects;
  int Completions = 0;
  bool CompletedWithPlayer = false;
  int Disconnects = 0;

 private:
  std::unique_ptr<engine::Engine> _engine;
  RecordingNetworkHost* _host = nullptr;
  RecordingSessionWorld* _world = nullptr;
  varnhold::NetworkManager* _manager = nullptr;
};

}  // namespace vhtest
