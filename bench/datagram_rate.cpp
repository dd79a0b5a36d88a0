// Datagrams per second from a client message to the server's decoded message: wrap (root form and mask),
// the ENet adapter over loopback, and the server's unwrap; beside raw ENet carrying the same bytes over
// loopback in the same binary. Ratios runs the three batch after batch and reports each road's rate over
// the raw rate.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/client_envelope.h"
#include "net/enet_transport.h"
#include "net/rsa_utils.h"
#include "net/server_envelope.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 256;
const std::string kKey = "BENCHKEY";

varnhold::ClientCheckCharacterNamePacket MessageOfSize(std::size_t size,
                                                       const varnhold::ClientPacketSerializer& serializer) {
  varnhold::ClientCheckCharacterNamePacket message;
  message.ClientPacketType = varnhold::ClientPacketType::ClientCheckCharacterNamePacket;
  for (std::size_t n = size; n > 0; --n) {
    message.CharacterName = std::string(n, 'x');
    if (serializer.Serialize(message).size() <= size) break;
  }
  return message;
}

std::shared_ptr<EVP_PKEY> MakeKey() {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  EVP_PKEY* raw = nullptr;
  EVP_PKEY_keygen_init(ctx);
  EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 4096);
  EVP_PKEY_generate(ctx, &raw);
  EVP_PKEY_CTX_free(ctx);
  std::shared_ptr<EVP_PKEY> key(raw, &EVP_PKEY_free);
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, raw);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  varnhold::RSAUtils::SetPublicKeyPem(std::string(data, static_cast<std::size_t>(size)));
  BIO_free(bio);
  return key;
}

class CountingListener : public varnhold::INetEventListener {
 public:
  void OnPeerConnected(varnhold::INetPeer&) override { Connected = true; }
  void OnPeerDisconnected(varnhold::INetPeer&, const varnhold::DisconnectInfo&) override {
    Connected = false;
  }
  void OnNetworkError(const std::string&, std::int32_t) override {}
  void OnNetworkReceive(varnhold::INetPeer&, const varnhold::NetPacketReader&, std::uint8_t,
                        varnhold::DeliveryMethod) override {}
  void OnNetworkReceiveUnconnected(const std::string&, const varnhold::NetPacketReader&) override {}
  void OnNetworkLatencyUpdate(varnhold::INetPeer&, std::int32_t) override {}
  void OnConnectionRequest(const std::string&) override {}
  bool Connected = false;
};

// One loopback session on the adapter, logged in (the session key reached the server in the login's RSA
// frame, as in a real session).
class AdapterPair {
 public:
  explicit AdapterPair(const varnhold::ClientPacketSerializer& serializer)
      : _serializer(serializer), _server(Settings()), _client(_listener, {}), _envelope(Key(), serializer) {
    if (!_server.Start("127.0.0.1", 0) || !_client.Start()) throw std::runtime_error("no socket");
    _peer = _client.Connect("127.0.0.1", _server.Port(), kKey);
    while (!_listener.Connected) {
      _client.PollEvents();
      _server.Poll(1);
    }
    varnhold::ClientAuthPacket login;
    login.ClientPacketType = varnhold::ClientPacketType::ClientAuthPacket;
    login.AuthToken = "bench";
    _peer->Send(varnhold::ClientEnvelope::Wrap(login, _cipher, serializer),
                varnhold::DeliveryMethod::ReliableUnordered);
    for (bool opened = false; !opened;) {
      _client.PollEvents();
      for (auto& e : _server.Poll(1)) {
        if (e.Kind == varnhold::ServerEvent::EventKind::Received) {
          opened = _envelope.Unwrap(e.Data).Message != nullptr;
        }
      }
    }
  }

  // One batch: with the envelope, each message is wrapped, carried and unwrapped; without, its root
  // bytes are carried as they are.
  void Batch(const varnhold::ClientPacket& message, const Bytes& plain, bool withEnvelope) {
    for (int i = 0; i < kBatch; ++i) {
      if (withEnvelope) {
        varnhold::ClientEnvelope::WrapPlain(message, _cipher, _serializer, _scratch, _datagram);
        _peer->Send(_datagram, varnhold::DeliveryMethod::ReliableUnordered);
      } else {
        _peer->Send(plain, varnhold::DeliveryMethod::ReliableUnordered);
      }
    }
    int received = 0;
    while (received < kBatch) {
      _client.PollEvents();
      for (auto& e : _server.Poll(0)) {
        if (e.Kind != varnhold::ServerEvent::EventKind::Received) continue;
        if (withEnvelope) {
          auto opened = _envelope.Unwrap(e.Data);
          benchmark::DoNotOptimize(opened.Message);
        }
        ++received;
      }
    }
  }

 private:
  static varnhold::ServerTransportSettings Settings() {
    varnhold::ServerTransportSettings settings;
    settings.ConnectionKey = kKey;
    return settings;
  }
  static const std::shared_ptr<EVP_PKEY>& Key() {
    static const std::shared_ptr<EVP_PKEY> key = MakeKey();
    return key;
  }

  const varnhold::ClientPacketSerializer& _serializer;
  CountingListener _listener;
  varnhold::EnetServerTransport _server;
  varnhold::EnetNetTransport _client;
  varnhold::ServerEnvelope _envelope;
  varnhold::XorCryptographer _cipher{16};
  varnhold::INetPeer* _peer = nullptr;
  varnhold::WireBuffer _scratch;
  Bytes _datagram;
};

// Two raw ENet hosts over loopback.
class RawPair {
 public:
  RawPair() {
    if (enet_initialize() != 0) throw std::runtime_error("no enet");
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    _server = enet_host_create(&address, 4, 2, 0, 0);
    _client = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress to = _server->address;
    enet_address_set_host_ip(&to, "127.0.0.1");
    _peer = enet_host_connect(_client, &to, 2, 0);
    ENetEvent event;
    for (bool connected = false; !connected;) {
      if (enet_host_service(_client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
        connected = true;
      enet_host_service(_server, &event, 1);
    }
  }
  ~RawPair() {
    enet_peer_disconnect_now(_peer, 0);
    enet_host_destroy(_client);
    enet_host_destroy(_server);
  }

  void Batch(const Bytes& bytes) {
    for (int i = 0; i < kBatch; ++i) {
      enet_peer_send(_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    ENetEvent event;
    int received = 0;
    while (received < kBatch) {
      while (enet_host_service(_client, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
      while (enet_host_service(_server, &event, 0) > 0) {
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        Bytes copy(event.packet->data, event.packet->data + event.packet->dataLength);
        benchmark::DoNotOptimize(copy);
        enet_packet_destroy(event.packet);
        ++received;
      }
    }
  }

 private:
  ENetHost* _server = nullptr;
  ENetHost* _client = nullptr;
  ENetPeer* _peer = nullptr;
};

// The whole road: wrap, the adapter, unwrap.
void Adapter(benchmark::State& state) {
  const varnhold::ClientPacketSerializer serializer{};
  const auto message = MessageOfSize(static_cast<std::size_t>(state.range(0)), serializer);
  const Bytes plain = serializer.Serialize(message);
  AdapterPair pair(serializer);
  for (auto _ : state) pair.Batch(message, plain, true);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The adapter alone, carrying the bytes that raw ENet carries.
void AdapterTransport(benchmark::State& state) {
  const varnhold::ClientPacketSerializer serializer{};
  const auto message = MessageOfSize(static_cast<std::size_t>(state.range(0)), serializer);
  const Bytes plain = serializer.Serialize(message);
  AdapterPair pair(serializer);
  for (auto _ : state) pair.Batch(message, plain, false);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void RawEnet(benchmark::State& state) {
  const varnhold::ClientPacketSerializer serializer{};
  const Bytes bytes =
      serializer.Serialize(MessageOfSize(static_cast<std::size_t>(state.range(0)), serializer));
  RawPair pair;
  for (auto _ : state) pair.Batch(bytes);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The three side by side, batch after batch, so that a busy machine slows them alike; the counters are
// each road's rate over raw ENet's.
void Ratios(benchmark::State& state) {
  const varnhold::ClientPacketSerializer serializer{};
  const auto message = MessageOfSize(static_cast<std::size_t>(state.range(0)), serializer);
  const Bytes plain = serializer.Serialize(message);
  AdapterPair adapter(serializer);
  RawPair raw;
  Clock::duration rawTime{}, transportTime{}, fullTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    raw.Batch(plain);
    auto t1 = Clock::now();
    adapter.Batch(message, plain, false);
    auto t2 = Clock::now();
    adapter.Batch(message, plain, true);
    auto t3 = Clock::now();
    rawTime += t1 - t0;
    transportTime += t2 - t1;
    fullTime += t3 - t2;
  }
  state.counters["transport_vs_raw"] =
      std::chrono::duration<double>(rawTime).count() / std::chrono::duration<double>(transportTime).count();
  state.counters["full_vs_raw"] =
      std::chrono::duration<double>(rawTime).count() / std::chrono::duration<double>(fullTime).count();
}

}  // namespace

BENCHMARK(RawEnet)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdapterTransport)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(Adapter)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ratios)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
