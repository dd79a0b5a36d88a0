#include "net/enet_transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const std::string kKey = "6F1ED002AB5595859014EBF0951522D9";

// Records what the client transport reports.
class TransportRecorder : public INetEventListener {
 public:
  void OnPeerConnected(INetPeer&) override { ++Connected; }
  void OnPeerDisconnected(INetPeer&, const DisconnectInfo& info) override { Disconnects.push_back(info); }
  void OnNetworkError(const std::string&, std::int32_t) override { ++Errors; }
  void OnNetworkReceive(INetPeer&, const NetPacketReader& reader, std::uint8_t, DeliveryMethod) override {
    const auto bytes = reader.GetRemainingBytes();
    Received.emplace_back(bytes.begin(), bytes.end());
  }
  void OnNetworkReceiveUnconnected(const std::string&, const NetPacketReader&) override {}
  void OnNetworkLatencyUpdate(INetPeer&, std::int32_t) override {}
  void OnConnectionRequest(const std::string&) override {}

  int Connected = 0;
  int Errors = 0;
  std::vector<DisconnectInfo> Disconnects;
  std::vector<Bytes> Received;
};

struct ServerLog {
  std::vector<PeerId> Connected;
  std::vector<std::pair<PeerId, DisconnectReason>> Disconnected;
  std::vector<Bytes> Received;

  void Take(std::vector<ServerEvent> events) {
    for (auto& e : events) {
      switch (e.Kind) {
        case ServerEvent::EventKind::PeerConnected:
          Connected.push_back(e.Peer);
          break;
        case ServerEvent::EventKind::PeerDisconnected:
          Disconnected.emplace_back(e.Peer, e.Reason);
          break;
        case ServerEvent::EventKind::Received:
          Received.push_back(std::move(e.Data));
          break;
      }
    }
  }
};

// A port on which nothing listens: bound once to learn a free one, then closed.
std::uint16_t ClosedPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class EnetTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerTransportSettings settings;
    settings.ConnectionKey = kKey;
    _server = std::make_unique<EnetServerTransport>(settings);
    ASSERT_TRUE(_server->Start("127.0.0.1", 0));
    ASSERT_NE(_server->Port(), 0);
  }

  std::unique_ptr<EnetNetTransport> MakeClient(TransportSettings settings = {}) {
    auto client = std::make_unique<EnetNetTransport>(_recorder, settings);
    EXPECT_TRUE(client->Start());
    return client;
  }

  // Services both ends until the condition holds; a real-time wait, bounded generously for a loaded machine.
  bool PumpUntil(EnetNetTransport& client, const std::function<bool()>& done, bool serveServer = true,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(30000),
                 const std::function<void()>& extra = nullptr) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      client.PollEvents();
      if (serveServer) _serverLog.Take(_server->Poll(1));
      if (extra) extra();
      if (done()) return true;
      if (!serveServer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  TransportRecorder _recorder;
  ServerLog _serverLog;
  std::unique_ptr<EnetServerTransport> _server;
};

TEST_F(EnetTransportTest, RightKeyConnectsAndDatagramsFlowBothWays) {
  auto client = MakeClient();
  INetPeer* peer = client->Connect("127.0.0.1", _server->Port(), kKey);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connecting);
  EXPECT_FALSE(peer->Send(Bytes{1}, DeliveryMethod::ReliableUnordered));  // not yet accepted

  ASSERT_TRUE(
      PumpUntil(*client, [&] { return _recorder.Connected == 1 && _serverLog.Connected.size() == 1; }));
  EXPECT_EQ(peer->ConnectionState(), ConnectionState::Connected);

  // A datagram far beyond one UDP packet arrives whole, and so does an empty one.
  Bytes big(20 * 1024);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31 + 7);
  ASSERT_TRUE(peer->Send(big, DeliveryMethod::ReliableUnordered));
  ASSERT_TRUE(peer->Send(Bytes{}, DeliveryMethod::ReliableUnordered));
  ASSERT_TRUE(PumpUntil(*client, [&] { return _serverLog.Received.size() == 2; }));
  EXPECT_EQ(_serverLog.Received[0], big);
  EXPECT_TRUE(_serverLog.Received[1].empty());

  ASSERT_TRUE(_server->Send(_serverLog.Connected[0], big));
  ASSERT_TRUE(PumpUntil(*client, [&] { return _recorder.Received.size() == 1; }));
  EXPECT_EQ(_recorder.Received[0], big);

  // A local stop raises nothing more on the client; the server learns of it.
  client->Stop();
  EXPECT_FALSE(client->IsRunning());
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (_serverLog.Disconnected.empty() && Clock::now() < deadline) _serverLog.Take(_server->Poll(5));
  ASSERT_EQ(_serverLog.Disconnected.size(), 1u);
  EXPECT_EQ(_serverLog.Disconnected[0].second, DisconnectReason::RemoteConnectionClose);
  EXPECT_TRUE(_recorder.Disconnects.empty());
}

TEST_F(EnetTransportTest, DisconnectReasons) {
  struct Case {
    const char* Name;
    std::function<void(EnetNetTransport&)> Run;
    DisconnectReason Reason;
    Bytes Data;
    // Short only where the connect is meant to fail; a connect that must succeed gets all the time it needs.
    int ConnectTimeoutMs = 10000;
  };
  const auto connect = [&](EnetNetTransport& client) {
    client.Connect("127.0.0.1", _server->Port(), kKey);
    ASSERT_TRUE(PumpUntil(client, [&] { return _recorder.Connected == 1; }));
  };
  const auto closeWith = [&](std::int32_t reason) {
    return [&, reason](EnetNetTransport& client) {
      connect(client);
      _server->Close(_serverLog.Connected.back(), reason);
    };
  };
  const std::vector<Case> cases = {
      {"wrong key",
       [&](EnetNetTransport& c) { c.Connect("127.0.0.1", _server->Port(), "WRONG"); },
       DisconnectReason::ConnectionRejected,
       {}},
      {"server close with reason 3", closeWith(3), DisconnectReason::RemoteConnectionClose, {3, 0, 0, 0}},
      {"server close with reason 0", closeWith(0), DisconnectReason::RemoteConnectionClose, {0, 0, 0, 0}},
      {"server close with a large reason",
       closeWith(0x01020304),
       DisconnectReason::RemoteConnectionClose,
       {4, 3, 2, 1}},
      {"closed port",
       [&](EnetNetTransport& c) { c.Connect("127.0.0.1", ClosedPort(), kKey); },
       DisconnectReason::ConnectionFailed,
       {},
       300},
      {"unknown host",
       [&](EnetNetTransport& c) { c.Connect("no-such-host.invalid", 4000, kKey); },
       DisconnectReason::UnknownHost,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    _recorder = TransportRecorder();
    TransportSettings settings;
    settings.ConnectTimeoutMs = c.ConnectTimeoutMs;
    auto client = MakeClient(settings);
    c.Run(*client);
    ASSERT_TRUE(PumpUntil(*client, [&] { return !_recorder.Disconnects.empty(); }));
    EXPECT_EQ(_recorder.Disconnects[0].Reason, c.Reason);
    EXPECT_EQ(_recorder.Disconnects[0].AdditionalData, c.Data);
    client->PollEvents();
    EXPECT_EQ(_recorder.Disconnects.size(), 1u);
  }
}

TEST_F(EnetTransportTest, SilentServerTimesOut) {
  TransportSettings settings;
  settings.DisconnectTimeoutMs = 600;
  auto client = MakeClient(settings);
  client->Connect("127.0.0.1", _server->Port(), kKey);
  ASSERT_TRUE(PumpUntil(*client, [&] { return _recorder.Connected == 1; }));

  // The server stops servicing its socket: nothing is acknowledged any more.
  const auto started = Clock::now();
  ASSERT_TRUE(PumpUntil(
      *client, [&] { return !_recorder.Disconnects.empty(); }, false));
  EXPECT_EQ(_recorder.Disconnects[0].Reason, DisconnectReason::Timeout);
  EXPECT_TRUE(_recorder.Disconnects[0].AdditionalData.empty());
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(500));
}

TEST_F(EnetTransportTest, ServerWithoutTheKeyNeverReportsThePeer) {
  auto client = MakeClient();
  client->Connect("127.0.0.1", _server->Port(), kKey.substr(1));
  ASSERT_TRUE(PumpUntil(*client, [&] { return !_recorder.Disconnects.empty(); }));
  EXPECT_TRUE(_serverLog.Connected.empty());
  EXPECT_TRUE(_serverLog.Disconnected.empty());
  EXPECT_EQ(_recorder.Connected, 0);
}

TEST_F(EnetTransportTest, APeerThatSpeaksNoControlProtocolIsDropped) {
  // A bare ENet client: its connect carries no protocol marker.
  ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(raw, nullptr);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = _server->Port();
  ENetPeer* peer = enet_host_connect(raw, &address, 2, 0);
  ASSERT_NE(peer, nullptr);
  bool dropped = false;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!dropped && Clock::now() < deadline) {
    ENetEvent event;
    while (enet_host_service(raw, &event, 1) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) dropped = true;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    _serverLog.Take(_server->Poll(1));
  }
  enet_host_destroy(raw);
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(_serverLog.Connected.empty());
  EXPECT_TRUE(_serverLog.Received.empty());
}

// A loopback UDP relay between client and server that drops a share of the packets (both ways) and
// delays the others by a random few milliseconds (or as given), from a fixed seed.
class LossyRelay {
 public:
  LossyRelay(std::uint16_t serverPort, double dropRate, int minDelayMs = 0, int maxDelayMs = 8)
      : _dropRate(dropRate), _minDelayMs(minDelayMs), _maxDelayMs(maxDelayMs), _random(20261227) {
    _fd = socket(AF_INET, SOCK_DGRAM, 0);
    fcntl(_fd, F_SETFL, O_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _server.sin_family = AF_INET;
    _server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _server.sin_port = htons(serverPort);
  }
  ~LossyRelay() { close(_fd); }

  std::uint16_t Port() const { return _port; }
  std::size_t Dropped() const { return _dropped; }
  // From now on nothing gets through, as when the server's process is killed.
  void Cut() { _cut = true; }

  void Pump() {
    std::uint8_t buffer[65536];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof(from);
      const ssize_t n = recvfrom(_fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0) break;
      const bool fromServer = from.sin_port == _server.sin_port;
      if (!fromServer) _client = from;
      if (_cut || std::uniform_real_distribution<double>(0, 1)(_random) < _dropRate) {
        ++_dropped;
        continue;
      }
      const auto delay =
          std::chrono::milliseconds(std::uniform_int_distribution<int>(_minDelayMs, _maxDelayMs)(_random));
      _pending.push_back({Clock::now() + delay, fromServer, Bytes(buffer, buffer + n)});
    }
    const auto now = Clock::now();
    for (auto it = _pending.begin(); it != _pending.end();) {
      if (it->Due > now) {
        ++it;
        continue;
      }
      const sockaddr_in& to = it->ToClient ? *_client : _server;
      sendto(_fd, it->Data.data(), it->Data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
      it = _pending.erase(it);
    }
  }

 private:
  struct Pending {
    Clock::time_point Due;
    bool ToClient;
    Bytes Data;
  };
  int _fd = -1;
  std::uint16_t _port = 0;
  double _dropRate;
  int _minDelayMs;
  int _maxDelayMs;
  bool _cut = false;
  std::mt19937 _random;
  sockaddr_in _server{};
  std::optional<sockaddr_in> _client;
  std::deque<Pending> _pending;
  std::size_t _dropped = 0;
};

// The limit holds even where the library's own check would come late: with a slow route its resends
// back off to seconds apart, so it would notice the loss only at the first resend after the limit (about
// 13 s here).
TEST_F(EnetTransportTest, ALostServerIsNoticedWithinTheDisconnectTimeout) {
  LossyRelay relay(_server->Port(), 0.0, 200, 200);
  TransportSettings settings;
  settings.ConnectTimeoutMs = 20000;
  settings.DisconnectTimeoutMs = 7000;
  auto client = MakeClient(settings);
  client->Connect("127.0.0.1", relay.Port(), kKey);
  const auto pumpRelay = [&] { relay.Pump(); };
  ASSERT_TRUE(PumpUntil(
      *client, [&] { return _recorder.Connected == 1; }, true, std::chrono::seconds(30), pumpRelay));
  // Long enough for the round-trip estimate to settle on the slow route.
  PumpUntil(
      *client, [] { return false; }, true, std::chrono::seconds(2), pumpRelay);
  ASSERT_TRUE(_recorder.Disconnects.empty());

  relay.Cut();
  const auto cut = Clock::now();
  ASSERT_TRUE(PumpUntil(
      *client, [&] { return !_recorder.Disconnects.empty(); }, true, std::chrono::seconds(90), pumpRelay));
  const auto noticed = Clock::now() - cut;
  EXPECT_EQ(_recorder.Disconnects[0].Reason, DisconnectReason::Timeout);
  EXPECT_GE(noticed, std::chrono::milliseconds(settings.DisconnectTimeoutMs - 1000));
  // A few seconds over at most, on a loaded machine too.
  EXPECT_LT(noticed, std::chrono::milliseconds(settings.DisconnectTimeoutMs + 3000));
}

// Connect requests from another loopback address that never finish the transport handshake: the
// flooder sends its connects and never reads the answers.
class ConnectFlood {
 public:
  ConnectFlood(std::uint16_t serverPort, std::size_t peers, const char* from = "127.0.0.2") : _peers(peers) {
    ENetAddress local{};
    enet_address_set_host_ip(&local, from);
    local.port = 0;
    _host = enet_host_create(&local, peers, 2, 0, 0);
    enet_address_set_host_ip(&_server, "127.0.0.1");
    _server.port = serverPort;
  }
  ~ConnectFlood() {
    if (_host) enet_host_destroy(_host);
  }
  bool Ready() const { return _host != nullptr; }

  // A fresh wave: every slot connects anew.
  void Wave() {
    for (std::size_t i = 0; i < _host->peerCount; ++i) enet_peer_reset(&_host->peers[i]);
    for (std::size_t i = 0; i < _peers; ++i) enet_host_connect(_host, &_server, 2, 0x56484E31);
    enet_host_flush(_host);
  }

 private:
  ENetHost* _host = nullptr;
  ENetAddress _server{};
  std::size_t _peers;
};

TEST_F(EnetTransportTest, APlayerGetsInDuringAConnectFlood) {
  ConnectFlood flood(_server->Port(), 300);
  if (!flood.Ready()) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
  flood.Wave();
  std::size_t mostHalfOpen = 0;
  int polls = 0;
  const auto pump = [&] {
    mostHalfOpen = std::max(mostHalfOpen, _server->HalfOpenPeers());
    if (++polls % 50 == 0) flood.Wave();  // the flood goes on while the player connects
  };
  // Let the first wave arrive before the player starts.
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (_server->HalfOpenPeers() == 0 && Clock::now() < until) _serverLog.Take(_server->Poll(5));

  auto client = MakeClient();
  client->Connect("127.0.0.1", _server->Port(), kKey);
  ASSERT_TRUE(PumpUntil(
      *client, [&] { return _recorder.Connected == 1 && _serverLog.Connected.size() == 1; }, true,
      std::chrono::seconds(60), pump));
  EXPECT_LE(mostHalfOpen, ServerTransportSettings{}.HalfOpenPerAddress + 1);

  // Once the flood stops, its half-open peers are let go.
  ASSERT_TRUE(PumpUntil(*client, [&] { return _server->HalfOpenPeers() == 0; }, true, std::chrono::seconds(60)));
  EXPECT_TRUE(_serverLog.Disconnected.empty());
}

// Half-open peers make room oldest-first: a flood that fills the peer table, or an address's share of it
// (the player's own address among them), never keeps out a player whose connect came after it.
TEST_F(EnetTransportTest, HalfOpenPeersMakeRoomOldestFirst) {
  struct Row {
    const char* Name;
    std::size_t MaxPeers;
    std::size_t PerAddress;
    const char* FloodFrom;
    std::size_t FloodPeers;
  };
  const Row rows[] = {
      {"a flood that fills the table", 64, 128, "127.0.0.2", 200},
      {"a flood beyond its address's share", 256, 16, "127.0.0.2", 300},
      {"a flood from the player's own address", 256, 16, "127.0.0.1", 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ServerTransportSettings settings;
    settings.ConnectionKey = kKey;
    settings.MaxPeers = row.MaxPeers;
    settings.HalfOpenPerAddress = row.PerAddress;
    _server = std::make_unique<EnetServerTransport>(settings);
    ASSERT_TRUE(_server->Start("127.0.0.1", 0));
    _recorder = TransportRecorder();
    _serverLog = ServerLog();
    ConnectFlood flood(_server->Port(), row.FloodPeers, row.FloodFrom);
    if (!flood.Ready()) GTEST_SKIP() << row.FloodFrom << " cannot be bound here";
    flood.Wave();
    std::size_t mostHalfOpen = 0;
    int polls = 0;
    const auto pump = [&] {
      mostHalfOpen = std::max(mostHalfOpen, _server->HalfOpenPeers());
      if (++polls % 50 == 0) flood.Wave();  // the flood goes on while the player connects
    };
    // The first wave is in before the player starts.
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (_server->HalfOpenPeers() < std::min(row.PerAddress, row.MaxPeers) && Clock::now() < until)
      _serverLog.Take(_server->Poll(5));
    auto client = MakeClient();
    client->Connect("127.0.0.1", _server->Port(), kKey);
    ASSERT_TRUE(PumpUntil(
        *client, [&] { return _recorder.Connected == 1 && _serverLog.Connected.size() == 1; }, true,
        std::chrono::seconds(60), pump));
    EXPECT_GT(_server->EvictedHalfOpen(), 0u);
    EXPECT_LE(mostHalfOpen, std::min(row.PerAddress, row.MaxPeers) + 1);
  }
}

// A hundred honest clients behind one address connect at once, and all get in.
TEST_F(EnetTransportTest, AHundredClientsFromOneAddressAllGetIn) {
  std::vector<std::unique_ptr<EnetNetTransport>> clients;
  TransportSettings settings;
  settings.ConnectTimeoutMs = 30000;  // a loaded machine may take seconds to answer a hundred
  for (int i = 0; i < 100; ++i) {
    clients.push_back(MakeClient(settings));
    clients.back()->Connect("127.0.0.1", _server->Port(), kKey);
  }
  const auto pumpAll = [&] {
    for (auto& c : clients) c->PollEvents();
  };
  ASSERT_TRUE(PumpUntil(
      *clients[0], [&] { return _serverLog.Connected.size() == 100; }, true, std::chrono::seconds(120), pumpAll));
  EXPECT_EQ(_recorder.Connected, 100);
  EXPECT_TRUE(_recorder.Disconnects.empty());
}

// A server that cannot take a connect tells the client so, at once, as the close of a full server; the
// arrivals it turns away are named with their address and why.
class TurnedAwayArrivalsTest : public EnetTransportTest {
 protected:
  void Restart(std::size_t maxPeers, std::size_t halfOpenPerAddress) {
    ServerTransportSettings settings;
    settings.ConnectionKey = kKey;
    settings.MaxPeers = maxPeers;
    settings.HalfOpenPerAddress = halfOpenPerAddress;
    settings.TurnedAway = [this](const std::string& address, const std::string& cause) {
      turnedAway.emplace_back(address, cause);
    };
    _server = std::make_unique<EnetServerTransport>(settings);
    ASSERT_TRUE(_server->Start("127.0.0.1", 0));
  }

  // Each client with its own recorder; the answer must come from the server well before this time-out.
  void Connect(std::size_t count) {
    TransportSettings settings;
    settings.ConnectTimeoutMs = 60000;
    for (std::size_t i = 0; i < count; ++i) {
      recorders.push_back(std::make_unique<TransportRecorder>());
      clients.push_back(std::make_unique<EnetNetTransport>(*recorders.back(), settings));
      ASSERT_TRUE(clients.back()->Start());
      clients.back()->Connect("127.0.0.1", _server->Port(), kKey);
    }
  }

  // Services the server and every client until each client is in or told; bounded well below the clients'
  // own time-out, so a client left waiting shows here.
  bool SettleAll() {
    const auto settled = [&] {
      return std::all_of(recorders.begin(), recorders.end(),
                         [](const auto& r) { return r->Connected == 1 || !r->Disconnects.empty(); });
    };
    return PumpUntil(*clients.front(), settled, true, std::chrono::seconds(40), [&] {
      for (auto& c : clients) c->PollEvents();
    });
  }

  static bool ToldTheServerIsFull(const DisconnectInfo& info) {
    return info.Reason == DisconnectReason::RemoteConnectionClose &&
           info.AdditionalData == Bytes{static_cast<std::uint8_t>(1), 0, 0, 0};
  }

  std::vector<std::pair<std::string, std::string>> turnedAway;
  std::vector<std::unique_ptr<TransportRecorder>> recorders;
  std::vector<std::unique_ptr<EnetNetTransport>> clients;
};

TEST_F(TurnedAwayArrivalsTest, AConnectThatFindsEverySlotTakenIsToldTheServerIsFull) {
  Restart(2, 128);
  Connect(2);
  ASSERT_TRUE(SettleAll());
  ASSERT_EQ(_serverLog.Connected.size(), 2u);
  Connect(1);
  ASSERT_TRUE(SettleAll());
  EXPECT_EQ(recorders[2]->Connected, 0);
  ASSERT_EQ(recorders[2]->Disconnects.size(), 1u);
  EXPECT_TRUE(ToldTheServerIsFull(recorders[2]->Disconnects[0]));
  EXPECT_GE(_server->TurnedAwayConnects(), 1u);
  ASSERT_FALSE(turnedAway.empty());
  EXPECT_EQ(turnedAway[0], (std::pair<std::string, std::string>{"127.0.0.1", "the server is full"}));
  // Those in stay in.
  EXPECT_TRUE(recorders[0]->Disconnects.empty());
  EXPECT_TRUE(recorders[1]->Disconnects.empty());
  EXPECT_EQ(_serverLog.Connected.size(), 2u);
}

// Far more connects from one address at once than its share of half-open slots: every one is let in or
// told, none is left to wait for its own time-out, and those told are named.
TEST_F(TurnedAwayArrivalsTest, EachOfABurstFromOneAddressIsLetInOrToldTheServerIsFull) {
  Restart(256, 8);
  constexpr std::size_t kClients = 60;
  // All the connects are in the server's socket before it reads any: most of them make room by an older one.
  Connect(kClients);
  ASSERT_TRUE(SettleAll());
  std::size_t in = 0, told = 0;
  for (const auto& r : recorders) {
    in += r->Connected == 1 ? 1 : 0;
    if (!r->Disconnects.empty()) {
      EXPECT_TRUE(ToldTheServerIsFull(r->Disconnects[0]))
          << "reason " << static_cast<int>(r->Disconnects[0].Reason);
      ++told;
    }
  }
  EXPECT_EQ(in + told, kClients);
  EXPECT_GT(told, 0u);
  EXPECT_GT(in, 0u);
  EXPECT_EQ(_serverLog.Connected.size(), in);
  // A connect sent again before its client read the answer is turned away again.
  EXPECT_GE(_server->EvictedHalfOpen(), told);
  ASSERT_GE(turnedAway.size(), told);
  for (const auto& [address, cause] : turnedAway) {
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(cause, "a newer connection from its address took its place");
  }
}

// A peer sent far more at once than the library is handed at a time gets all of it, in the order sent,
// and a close after it still comes last with its reason.
TEST_F(EnetTransportTest, APeerSentAGreatDealAtOnceGetsAllOfItInOrderBeforeTheClose) {
  auto client = MakeClient();
  client->Connect("127.0.0.1", _server->Port(), kKey);
  ASSERT_TRUE(
      PumpUntil(*client, [&] { return _recorder.Connected == 1 && _serverLog.Connected.size() == 1; }));
  constexpr int kDatagrams = 3000;
  for (int i = 0; i < kDatagrams; ++i) {
    Bytes datagram(200, static_cast<std::uint8_t>(i));
    datagram[0] = static_cast<std::uint8_t>(i >> 8);
    ASSERT_TRUE(_server->Send(_serverLog.Connected[0], datagram));
  }
  _server->Close(_serverLog.Connected[0], 4);
  ASSERT_TRUE(PumpUntil(
      *client, [&] { return !_recorder.Disconnects.empty(); }, true, std::chrono::seconds(60)));
  ASSERT_EQ(_recorder.Received.size(), static_cast<std::size_t>(kDatagrams));
  for (int i = 0; i < kDatagrams; ++i) {
    const Bytes& got = _recorder.Received[static_cast<std::size_t>(i)];
    ASSERT_EQ(got.size(), 200u);
    EXPECT_EQ(got[0], static_cast<std::uint8_t>(i >> 8)) << i;
    EXPECT_EQ(got[1], static_cast<std::uint8_t>(i)) << i;
  }
  EXPECT_EQ(_recorder.Disconnects[0].Reason, DisconnectReason::RemoteConnectionClose);
  EXPECT_EQ(_recorder.Disconnects[0].AdditionalData, (Bytes{4, 0, 0, 0}));
}

// The server transport waits on its socket: an idle poll costs next to no processor time.
TEST_F(EnetTransportTest, AnIdleServerDoesNotSpin) {
  const auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto before = cpu();
  for (int i = 0; i < 100; ++i) _serverLog.Take(_server->Poll(5));
  // Spinning through the last part of each wait took about a fifth of the 500 ms waited.
  EXPECT_LT(cpu() - before, std::chrono::milliseconds(40));
}

TEST_F(EnetTransportTest, ThousandReliableDatagramsThroughALossyRelayArriveOnceAndIntact) {
  // ENet doubles a resend's wait after each loss, from a round trip it measures; on a loaded machine that
  // round trip is long, and a datagram lost a few times in a row can wait out the usual 30 s silence limit.
  // Delivery is what is tested here, so both ends allow a long silence, and a lost link ends the wait.
  constexpr std::int32_t kPatientMs = 120000;
  ServerTransportSettings serverSettings;
  serverSettings.ConnectionKey = kKey;
  serverSettings.DisconnectTimeoutMs = kPatientMs;
  _server = std::make_unique<EnetServerTransport>(serverSettings);
  ASSERT_TRUE(_server->Start("127.0.0.1", 0));
  LossyRelay relay(_server->Port(), 0.10);
  TransportSettings settings;
  settings.ConnectTimeoutMs = 10000;
  settings.DisconnectTimeoutMs = kPatientMs;
  auto client = MakeClient(settings);
  INetPeer* peer = client->Connect("127.0.0.1", relay.Port(), kKey);
  const auto pumpRelay = [&] { relay.Pump(); };
  ASSERT_TRUE(PumpUntil(
      *client, [&] { return _recorder.Connected == 1; }, true, std::chrono::seconds(20), pumpRelay));

  constexpr std::uint32_t kCount = 1000;
  const auto datagram = [](std::uint32_t n) {
    Bytes data(16 + n % 200);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(n * 7 + i);
    data[0] = static_cast<std::uint8_t>(n);
    data[1] = static_cast<std::uint8_t>(n >> 8);
    return data;
  };
  for (std::uint32_t n = 0; n < kCount; ++n)
    ASSERT_TRUE(peer->Send(datagram(n), DeliveryMethod::ReliableUnordered));
  PumpUntil(
      *client,
      [&] {
        return _serverLog.Received.size() >= kCount || !_recorder.Disconnects.empty() ||
               !_serverLog.Disconnected.empty();
      },
      true, std::chrono::seconds(240), pumpRelay);
  ASSERT_TRUE(_recorder.Disconnects.empty())
      << "client lost the link: reason " << static_cast<int>(_recorder.Disconnects.front().Reason) << " after "
      << _serverLog.Received.size() << " datagrams";
  ASSERT_TRUE(_serverLog.Disconnected.empty()) << "server lost the client after " << _serverLog.Received.size();
  ASSERT_GE(_serverLog.Received.size(), kCount);
  // Anything extra would be a duplicate: give it a moment to show.
  PumpUntil(
      *client, [] { return false; }, true, std::chrono::milliseconds(200), pumpRelay);

  ASSERT_EQ(_serverLog.Received.size(), kCount);
  std::map<std::uint32_t, int> seen;
  for (const Bytes& data : _serverLog.Received) {
    ASSERT_GE(data.size(), 2u);
    const std::uint32_t n = data[0] | data[1] << 8;
    ASSERT_LT(n, kCount);
    EXPECT_EQ(data, datagram(n));
    ++seen[n];
  }
  EXPECT_EQ(seen.size(), kCount);
  EXPECT_GT(relay.Dropped(), 0u);
}

}  // namespace
}  // namespace varnhold
