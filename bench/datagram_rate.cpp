// Datagrams per second from a client message to the server's decoded message: wrap (root form and mask),
// the ENet adapter over loopback, and the server's unwrap; beside raw ENet carrying the same bytes over
// loopback in the same binary. Each run reports ratio_to_raw, its rate over the raw rate for that size.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/client_envelope.h"
#include "net/enet_transport.h"
#include "net/rsa_utils.h"
#include "net/server_envelope.h"
#include "protocol/client/client_packet_serializer.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 256;
const std::string kKey = "BENCHKEY";

std::map<std::int64_t, double>& RawRates() {
  static std::map<std::int64_t, double> rates;
  return rates;
}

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

void Run(benchmark::State& state, bool withEnvelope) {
  const varnhold::ClientPacketSerializer serializer{};
  static const std::shared_ptr<EVP_PKEY> key = MakeKey();
  const auto message = MessageOfSize(static_cast<std::size_t>(state.range(0)), serializer);

  varnhold::ServerTransportSettings serverSettings;
  serverSettings.ConnectionKey = kKey;
  varnhold::EnetServerTransport server(serverSettings);
  if (!server.Start("127.0.0.1", 0)) throw std::runtime_error("no server socket");
  CountingListener listener;
  varnhold::EnetNetTransport client(listener, {});
  client.Start();
  varnhold::INetPeer* peer = client.Connect("127.0.0.1", server.Port(), kKey);
  varnhold::PeerId serverPeer = 0;
  while (!listener.Connected) {
    client.PollEvents();
    for (auto& e : server.Poll(1)) {
      if (e.Kind == varnhold::ServerEvent::EventKind::PeerConnected) serverPeer = e.Peer;
    }
  }
  benchmark::DoNotOptimize(serverPeer);

  // The session key reaches the server in the login's RSA frame, as in a real session.
  varnhold::XorCryptographer cipher(16);
  varnhold::ServerEnvelope envelope(key, serializer);
  varnhold::ClientAuthPacket login;
  login.ClientPacketType = varnhold::ClientPacketType::ClientAuthPacket;
  login.AuthToken = "bench";
  peer->Send(varnhold::ClientEnvelope::Wrap(login, cipher, serializer),
             varnhold::DeliveryMethod::ReliableUnordered);
  for (bool opened = false; !opened;) {
    client.PollEvents();
    for (auto& e : server.Poll(1)) {
      if (e.Kind == varnhold::ServerEvent::EventKind::Received)
        opened = envelope.Unwrap(e.Data).Message != nullptr;
    }
  }

  const Bytes plain = serializer.Serialize(message);
  std::int64_t total = 0;
  const auto started = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      if (withEnvelope) {
        peer->Send(varnhold::ClientEnvelope::WrapPlain(message, cipher, serializer),
                   varnhold::DeliveryMethod::ReliableUnordered);
      } else {
        peer->Send(plain, varnhold::DeliveryMethod::ReliableUnordered);
      }
    }
    int received = 0;
    while (received < kBatch) {
      client.PollEvents();
      for (auto& e : server.Poll(0)) {
        if (e.Kind != varnhold::ServerEvent::EventKind::Received) continue;
        if (withEnvelope) {
          auto opened = envelope.Unwrap(e.Data);
          benchmark::DoNotOptimize(opened.Message);
        }
        ++received;
      }
    }
    total += received;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  state.SetItemsProcessed(total);
  const double rate = total / seconds;
  const auto raw = RawRates().find(state.range(0));
  if (raw != RawRates().end()) state.counters["ratio_to_raw"] = rate / raw->second;
}

// The whole road: wrap, the adapter, unwrap.
void Adapter(benchmark::State& state) { Run(state, true); }
// The adapter alone, carrying the bytes that raw ENet carries.
void AdapterTransport(benchmark::State& state) { Run(state, false); }

void RawEnet(benchmark::State& state) {
  const varnhold::ClientPacketSerializer serializer{};
  const auto message = MessageOfSize(static_cast<std::size_t>(state.range(0)), serializer);
  const Bytes bytes = serializer.Serialize(message);

  if (enet_initialize() != 0) throw std::runtime_error("no enet");
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = 0;
  ENetHost* server = enet_host_create(&address, 4, 2, 0, 0);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetAddress to = server->address;
  enet_address_set_host_ip(&to, "127.0.0.1");
  ENetPeer* peer = enet_host_connect(client, &to, 2, 0);
  ENetEvent event;
  for (bool connected = false; !connected;) {
    if (enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    enet_host_service(server, &event, 1);
  }

  std::int64_t total = 0;
  const auto started = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    int received = 0;
    while (received < kBatch) {
      while (enet_host_service(client, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
      while (enet_host_service(server, &event, 0) > 0) {
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        Bytes copy(event.packet->data, event.packet->data + event.packet->dataLength);
        benchmark::DoNotOptimize(copy);
        enet_packet_destroy(event.packet);
        ++received;
      }
    }
    total += received;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  state.SetItemsProcessed(total);
  RawRates()[state.range(0)] = total / seconds;

  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(client);
  enet_host_destroy(server);
  enet_deinitialize();
}

}  // namespace

// Raw first, so that each adapter run can report its ratio.
BENCHMARK(RawEnet)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdapterTransport)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(Adapter)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
