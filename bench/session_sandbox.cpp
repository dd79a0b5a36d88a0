// The real client against the sandbox game server over loopback: the time from Connect to the spawn
// message reaching its handler, and world messages per second from the server to the client's handlers,
// beside the raw transport's rate for datagrams of the same size in the same binary.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/connection_key.h"
#include "net/enet_transport.h"
#include "net/network_manager.h"
#include "net/rsa_utils.h"
#include "net/server_envelope.h"
#include "protocol/client/general_serializer.h"
#include "protocol/server/server_packet_serializer.h"
#include "sandbox/account_store.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"

namespace {

using namespace varnhold;
using Clock = std::chrono::steady_clock;

// Messages sent per iteration. Both throughput benchmarks use it, so their iterations move the
// same number.
constexpr int kBatch = 512;
// Used twice, for the account's creation and as the client's device id; the two must match for the
// client to sign in to that account.
constexpr const char* kDevice = "device-bench";

// The message the world flood carries.
std::shared_ptr<ServerRemoteConfigsPacket> WorldMessage() {
  // Both throughput benchmarks build their payload here, which keeps the datagrams comparable. A
  // change to the data changes both sides.
  auto message = std::make_shared<ServerRemoteConfigsPacket>();
  message->Data = {{"ft_pvp_system", "true"}, {"ft_task_system", "true"}};
  return message;
}

// One process-wide set-up: keys, an account with a character, a game server and the client's engine.
struct Setup {
  std::filesystem::path Folder;
  // The server is given a reference to this store, so the store is declared first and destroyed
  // after it.
  std::unique_ptr<AccountStore> Accounts;
  std::unique_ptr<GameServer> Server;
  std::unique_ptr<engine::Engine> Engine;
  // Belongs to Engine and is gone once that is reset.
  NetworkManager* Manager = nullptr;
  std::shared_ptr<ChannelInstance> Channel;
  int Connects = 0;
  // Running totals that are not reset between benchmarks. Callers note the value first and wait
  // for it to grow.
  int Spawns = 0;
  int World = 0;

  Setup() {
    // The random part keeps runs at the same time out of each other's folder.
    Folder = std::filesystem::temp_directory_path() / ("vh-bench-" + SandboxCrypto::RandomToken(6));
    std::filesystem::create_directories(Folder);
    // The client gets the public half here and the server the private half below; they must come
    // from one pair. Making a 4096-bit pair is slow, one reason the set-up is shared.
    const PemKeyPair keys = SandboxCrypto::GenerateRsaKeyPair(4096);
    RSAUtils::SetPublicKeyPem(keys.PublicKeyPem);
    Accounts = std::make_unique<AccountStore>(Folder / AccountStore::kDatabaseFile);
    // This is a local copy of the account: the character filled in below reaches the store with
    // the Update call.
    auto account = Accounts->Create(AuthType::Device, kDevice, 1);
    account.HasCharacter = true;
    account.PlayerGuid = Guid::NewGuid();
    account.CharacterName = "Bencher";
    CharacterData character;
    character.Name = "Bencher";
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    Accounts->Update(account);
    GameServerOptions options;
    options.RsaPrivateKeyPem = keys.PrivateKeyPem;
    options.Channel.ChannelId = 1;
    options.Channel.FactionId = 1;
    // Drops the server's log lines, so they do not mix with the benchmark's output.
    options.LogSink = [](const std::string&) {};
    Server = std::make_unique<GameServer>(options, *Accounts);
    Server->Start();
    // Copied after Start, so it describes the running server.
    Channel = std::make_shared<ChannelInstance>(Server->Channel());

    Engine = std::make_unique<engine::Engine>();
    Engine->CreateObject("events").AddComponent<GlobalEventSystem>();
    Manager = &Engine->CreateObject("network").AddComponent<NetworkManager>();
    Manager->DeviceIdProvider = [] { return std::string(kDevice); };
    Manager->Cryptographer = std::make_shared<XorCryptographer>(16);
    // As the start-up sequence does once the login is accepted.
    Manager->OnConnect.AddListener([this](bool, std::shared_ptr<CharacterData>) {
      ++Connects;
      PacketObserver::Instance().HandlePacketQueue();
    });
    Subscribe();
  }

  ~Setup() {
    // The client goes first, while the server is still up, then the server stops, and the folder
    // is removed last. An error in the removal is ignored.
    Engine.reset();
    Server->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  void Subscribe() {
    // The handlers count and do nothing more, so the measured path ends at the moment a handler is
    // called. They capture this, which works because Setup lives until the program exits.
    PacketObserver::Instance().GenericObserver().Subscribe<ServerSpawnPlayerPacket>(
        PacketAction::Lambda([this](const std::shared_ptr<ServerPacket>&) { ++Spawns; }));
    PacketObserver::Instance().GenericObserver().Subscribe<ServerRemoteConfigsPacket>(
        PacketAction::Lambda([this](const std::shared_ptr<ServerPacket>&) { ++World; }));
  }

  template <class F>
  bool RunUntil(F done, double seconds = 10) {
    // Runs client frames back to back without sleeping. The condition is checked before the
    // deadline, so a result from the last frame still counts. Returns false on a timeout, 10
    // seconds by default.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      Engine->Frame();
    }
    return true;
  }

  // A prepared session client for the channel, not yet connected.
  void Prepare() {
    Manager->InitializeNetworkClient(Channel);
  }

  void Close() {
    // Waits until the server too has seen the peer leave, so the next connection starts with none
    // left over.
    Manager->Disconnect(false);
    RunUntil([&] { return Server->ConnectedPeers() == 0; });
  }

  static Setup& Get() {
    // Built on the first call and then reused. The library may run a benchmark function several
    // times to settle the iteration count, and those runs share the keys, account and server.
    static Setup setup;
    return setup;
  }
};

void ConnectToSpawn(benchmark::State& state) {
  Setup& s = Setup::Get();
  for (auto _ : state) {
    state.PauseTiming();
    s.Prepare();
    // Taken before Connect. Spawns from earlier iterations are already in the total, so success
    // means growing past this value.
    const int spawns = s.Spawns;
    state.ResumeTiming();
    s.Manager->Connect();
    if (!s.RunUntil([&] { return s.Spawns > spawns; })) {
      state.SkipWithError("no spawn");
      return;
    }
    // Closing has to happen before the next Prepare, but it is not part of the time from Connect
    // to spawn.
    state.PauseTiming();
    s.Close();
    state.ResumeTiming();
  }
}

// World messages from the server to the client's handlers, a batch per iteration.
void ServerToHandlers(benchmark::State& state) {
  Setup& s = Setup::Get();
  s.Prepare();
  const int spawns = s.Spawns;
  s.Manager->Connect();
  if (!s.RunUntil([&] { return s.Spawns > spawns; })) {
    state.SkipWithError("no spawn");
    return;
  }
  // The client is marked as loaded and the server is told so before the first batch is sent. One
  // connection serves all iterations.
  s.Manager->SetInitialLoadComplete();
  s.Manager->SendPacket(std::make_shared<ClientLoadingCompletePacket>(), nullptr);
  const auto message = WorldMessage();
  for (auto _ : state) {
    // Relative to the running total: with 1024 already handled, the batch is complete at 1536.
    // Fewer arriving within the time limit ends the run with an error.
    const int target = s.World + kBatch;
    for (int i = 0; i < kBatch; ++i) s.Server->SendWorldMessage(message);
    if (!s.RunUntil([&] { return s.World >= target; })) {
      state.SkipWithError("world messages lost");
      break;
    }
  }
  // Lets the library report messages per second.
  state.SetItemsProcessed(state.iterations() * kBatch);
  s.Close();
}

// A client transport that only counts what arrives.
class Counter : public INetEventListener {
 public:
  // Set on the client's side of the handshake; RawTransport learns of the server's side from the
  // server's own events.
  void OnPeerConnected(INetPeer&) override { Connected = true; }
  void OnPeerDisconnected(INetPeer&, const DisconnectInfo&) override {}
  void OnNetworkError(const std::string&, std::int32_t) override {}
  void OnNetworkReceive(INetPeer&, const NetPacketReader&, std::uint8_t, DeliveryMethod) override { ++Received; }
  void OnNetworkReceiveUnconnected(const std::string&, const NetPacketReader&) override {}
  void OnNetworkLatencyUpdate(INetPeer&, std::int32_t) override {}
  void OnConnectionRequest(const std::string&) override {}
  bool Connected = false;
  long Received = 0;
};

// The same datagrams, server transport to client transport, without envelopes, decoding or handlers.
void RawTransport(benchmark::State& state) {
  ServerTransportSettings settings;
  settings.ConnectionKey = "BENCHKEY";
  EnetServerTransport server(settings);
  // Port 0 lets the system choose a free one, which Port() then gives to the client.
  if (!server.Start("127.0.0.1", 0)) {
    state.SkipWithError("no server socket");
    return;
  }
  Counter counter;
  EnetNetTransport client(counter, {});
  client.Start();
  client.Connect("127.0.0.1", server.Port(), settings.ConnectionKey);
  PeerId peer = 0;
  bool accepted = false;
  const auto end = Clock::now() + std::chrono::seconds(5);
  // One thread drives both ends, so each turn polls the server and then the client; the handshake
  // needs both. The wait ends when both sides report the connection or after 5 seconds.
  while (!(accepted && counter.Connected) && Clock::now() < end) {
    for (auto& e : server.Poll(1)) {
      if (e.Kind == ServerEvent::EventKind::PeerConnected) {
        peer = e.Peer;
        accepted = true;
      }
    }
    client.PollEvents();
  }
  if (!accepted) {
    state.SkipWithError("no connection");
    return;
  }
  auto message = WorldMessage();
  message->ServerPacketType = message->ClassPacketType();
  // Wrapped once outside the loop, so the encoding is not timed and the same bytes are sent again
  // and again.
  const auto datagram = ServerEnvelope::Wrap(*message, ServerPacketSerializer());
  for (auto _ : state) {
    const long target = counter.Received + kBatch;
    for (int i = 0; i < kBatch; ++i) server.Send(peer, datagram);
    while (counter.Received < target) {
      // The server is polled while the client drains, so both transports keep running until the
      // batch has arrived.
      server.Poll(0);
      client.PollEvents();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  client.Stop();
  server.Stop();
}

}  // namespace

// Wall-clock time, because part of the work happens in the server, outside the thread that runs
// the benchmark; that thread's CPU time would miss it.
BENCHMARK(ConnectToSpawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServerToHandlers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawTransport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
