#include "net/enet_transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "shared/packets/special_disconnect_reason.h"

namespace varnhold {
namespace {

constexpr std::uint8_t kDataChannel = 0;
constexpr std::uint8_t kControlChannel = 1;
constexpr std::size_t kChannelCount = 2;

// The value of ENet's connect data: a peer that does not speak this control protocol is refused.
constexpr std::uint32_t kProtocolMagic = 0x56484E31;

// Disconnect data values that the ends put into ENet's disconnect, each naming why. A time-out carries 0.
constexpr std::uint32_t kRejectedMarker = 0x56480001;
constexpr std::uint32_t kInvalidProtocolMarker = 0x56480002;
constexpr std::uint32_t kClosedMarker = 0x56480003;
constexpr std::uint32_t kClientLeftMarker = 0x56480004;
constexpr std::uint32_t kServerStoppedMarker = 0x56480005;
// The server cannot take the connection: the client takes it for a close with the full server's reason.
constexpr std::uint32_t kFullMarker = 0x56480006;

// Control messages on channel 1: the first byte is the kind.
constexpr std::uint8_t kHello = 1;   // client -> server: the connection key's bytes follow
constexpr std::uint8_t kAccept = 2;  // server -> client
constexpr std::uint8_t kClose = 3;   // server -> client: 4 bytes of the special reason follow

// The most of one gap between two services that counts as the peer's silence.
constexpr std::chrono::milliseconds kLongestCountedGap(1000);

// A server peer's datagrams the library holds at once (not yet sent, besides those in flight).
constexpr std::size_t kMostHandedDatagrams = 32;

void EnsureEnet() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  if (!ok) throw std::runtime_error("The reliable-UDP library could not be initialised");
}

enet_uint32 Clamp(std::int32_t ms) { return static_cast<enet_uint32>(std::max<std::int32_t>(ms, 1)); }

// The transport whose host is being serviced on this thread: the library's datagram hook has no user data.
thread_local EnetServerTransport* t_servicing = nullptr;

// A transport handshake under way on the server side: the connect is answered, its acknowledgement not in.
bool InHandshake(const ENetPeer& peer) {
  return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
         peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

bool SendOn(ENetPeer* peer, std::uint8_t channel, std::span<const std::uint8_t> data) {
  ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer, channel, packet) < 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

}  // namespace

// --- Client ----------------------------------------------------------------------------------------

EnetNetTransport::EnetNetTransport(INetEventListener& listener, TransportSettings settings,
                                   std::string localAddress)
    : _listener(listener), _settings(settings), _localAddress(std::move(localAddress)) {}

EnetNetTransport::~EnetNetTransport() { Stop(); }

NetTransportFactory EnetNetTransport::Factory() {
  return
      [](INetEventListener& listener, const TransportSettings& settings) -> std::shared_ptr<INetTransport> {
        return std::make_shared<EnetNetTransport>(listener, settings);
      };
}

bool EnetNetTransport::Start() {
  if (_host) return true;
  try {
    EnsureEnet();
  } catch (const std::exception&) {
    return false;
  }
  ENetAddress local{};
  if (!_localAddress.empty() && enet_address_set_host_ip(&local, _localAddress.c_str()) != 0) return false;
  _host = enet_host_create(_localAddress.empty() ? nullptr : &local, 1, kChannelCount, 0, 0);
  return _host != nullptr;
}

INetPeer* EnetNetTransport::Connect(const std::string& host, std::int32_t port,
                                    const std::string& connectionKey) {
  if (!_host) return nullptr;
  if (_enetPeer) {
    enet_peer_reset(_enetPeer);
    _enetPeer = nullptr;
  }
  _state = ConnectionState::Disconnected;
  _closeData.clear();
  _connectionKey = connectionKey;
  _endPoint = host + ":" + std::to_string(port);

  ENetAddress address{};
  if (enet_address_set_host_ip(&address, host.c_str()) != 0 &&
      (host.empty() || enet_address_set_host(&address, host.c_str()) != 0)) {
    Fail(DisconnectReason::UnknownHost);
    return &_peer;
  }
  if (port <= 0 || port > 65535) {
    Fail(DisconnectReason::ConnectionFailed);
    return &_peer;
  }
  address.port = static_cast<enet_uint16>(port);
  _enetPeer = enet_host_connect(_host, &address, kChannelCount, kProtocolMagic);
  if (_enetPeer == nullptr) {
    Fail(DisconnectReason::ConnectionFailed);
    return &_peer;
  }
  const enet_uint32 limit = Clamp(_settings.ConnectTimeoutMs);
  enet_peer_timeout(_enetPeer, 0, limit, limit);
  _state = ConnectionState::Connecting;
  _connectDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
  enet_host_flush(_host);
  return &_peer;
}

void EnetNetTransport::Fail(DisconnectReason reason) {
  _state = ConnectionState::Disconnected;
  QueuedEvent event;
  event.Kind = QueuedEvent::EventKind::Disconnected;
  event.Info.Reason = reason;
  _events.push_back(std::move(event));
}

void EnetNetTransport::Service() {
  ENetEvent event;
  while (_host) {
    const int result = enet_host_service(_host, &event, 0);
    if (result == 0) break;
    if (result < 0) {
      QueuedEvent error;
      error.Kind = QueuedEvent::EventKind::Error;
      error.SocketError = errno;
      _events.push_back(std::move(error));
      break;
    }
    Handle(event);
  }
  if (_state == ConnectionState::Connected && _enetPeer) WatchSilence();
  if (_state == ConnectionState::Connecting && std::chrono::steady_clock::now() >= _connectDeadline) {
    // Connected at the transport level but never accepted: give up without waiting for ENet.
    if (_enetPeer) enet_peer_reset(_enetPeer);
    _enetPeer = nullptr;
    Fail(DisconnectReason::ConnectionFailed);
  }
}

void EnetNetTransport::WatchSilence() {
  // ENet looks at a silent peer only when a resend falls due, and its resends back off exponentially:
  // a 30 s limit was noticed only after about a minute. The peer answers our pings, which go out at
  // least every ping interval, so our own count of the silence holds the limit.
  const auto now = std::chrono::steady_clock::now();
  if (_heard || _enetPeer->lastReceiveTime != _lastReceiveTime) {
    _heard = false;
    _lastReceiveTime = _enetPeer->lastReceiveTime;
    _silence = std::chrono::milliseconds(0);
  } else {
    // A stall of this process between two services is not the server's silence: it counts one step.
    _silence += std::min<std::chrono::steady_clock::duration>(now - _lastServiced, kLongestCountedGap);
  }
  _lastServiced = now;
  if (_silence < std::chrono::milliseconds(Clamp(_settings.DisconnectTimeoutMs))) return;
  enet_peer_reset(_enetPeer);
  _enetPeer = nullptr;
  Fail(DisconnectReason::Timeout);
}

void EnetNetTransport::Handle(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      if (event.peer != _enetPeer) break;
      std::vector<std::uint8_t> hello;
      hello.reserve(1 + _connectionKey.size());
      hello.push_back(kHello);
      hello.insert(hello.end(), _connectionKey.begin(), _connectionKey.end());
      if (!SendOn(_enetPeer, kControlChannel, hello)) {
        enet_peer_reset(_enetPeer);
        _enetPeer = nullptr;
        Fail(DisconnectReason::ConnectionFailed);
        break;
      }
      enet_host_flush(_host);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
      if (event.peer == _enetPeer) {
        _heard = true;
        if (event.channelID == kControlChannel) {
          HandleControl(bytes);
        } else if (_state == ConnectionState::Connected) {
          QueuedEvent received;
          received.Kind = QueuedEvent::EventKind::Received;
          received.Data.assign(bytes.begin(), bytes.end());
          _events.push_back(std::move(received));
        }
      }
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      if (event.peer != _enetPeer) break;
      DisconnectInfo info;
      switch (event.data) {
        case kRejectedMarker:
          info.Reason = DisconnectReason::ConnectionRejected;
          break;
        case kInvalidProtocolMarker:
          info.Reason = DisconnectReason::InvalidProtocol;
          break;
        case kClosedMarker:
          info.Reason = DisconnectReason::RemoteConnectionClose;
          info.AdditionalData = _closeData;
          break;
        case kFullMarker:
          info.Reason = DisconnectReason::RemoteConnectionClose;
          info.AdditionalData = {static_cast<std::uint8_t>(SpecialDisconnectReason::MaxPlayersOnline), 0, 0,
                                 0};
          break;
        case 0:
          info.Reason = _state == ConnectionState::Connected ? DisconnectReason::Timeout
                                                             : DisconnectReason::ConnectionFailed;
          break;
        default:
          info.Reason = DisconnectReason::RemoteConnectionClose;
          break;
      }
      _enetPeer = nullptr;
      _state = ConnectionState::Disconnected;
      QueuedEvent disconnected;
      disconnected.Kind = QueuedEvent::EventKind::Disconnected;
      disconnected.Info = std::move(info);
      _events.push_back(std::move(disconnected));
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void EnetNetTransport::HandleControl(std::span<const std::uint8_t> message) {
  if (message.empty()) return;
  if (message[0] == kAccept && message.size() == 1 && _state == ConnectionState::Connecting) {
    const enet_uint32 limit = Clamp(_settings.DisconnectTimeoutMs);
    enet_peer_timeout(_enetPeer, 0, limit, limit);
    // Several pings fit in the limit, so one lost answer is not taken for a lost server.
    enet_peer_ping_interval(_enetPeer, std::clamp<enet_uint32>(limit / 4, 1, ENET_PEER_PING_INTERVAL));
    _lastReceiveTime = _enetPeer->lastReceiveTime;
    _lastServiced = std::chrono::steady_clock::now();
    _silence = std::chrono::milliseconds(0);
    _heard = false;
    _state = ConnectionState::Connected;
    QueuedEvent connected;
    connected.Kind = QueuedEvent::EventKind::Connected;
    _events.push_back(std::move(connected));
  } else if (message[0] == kClose && message.size() == 5) {
    _closeData.assign(message.begin() + 1, message.end());
  }
}

void EnetNetTransport::PollEvents() {
  if (!_host) return;
  Service();
  while (_host && !_events.empty()) {
    QueuedEvent event = std::move(_events.front());
    _events.pop_front();
    switch (event.Kind) {
      case QueuedEvent::EventKind::Connected:
        _listener.OnPeerConnected(_peer);
        break;
      case QueuedEvent::EventKind::Disconnected:
        _listener.OnPeerDisconnected(_peer, event.Info);
        break;
      case QueuedEvent::EventKind::Received: {
        const NetPacketReader reader(&event.Data);
        _listener.OnNetworkReceive(_peer, reader, kDataChannel, DeliveryMethod::ReliableUnordered);
        break;
      }
      case QueuedEvent::EventKind::Error:
        _listener.OnNetworkError(_endPoint, event.SocketError);
        break;
    }
  }
}

void EnetNetTransport::Stop() {
  _events.clear();
  _state = ConnectionState::Disconnected;
  if (!_host) return;
  if (_enetPeer) {
    // One unacknowledged notice so the server need not wait for its time-out.
    enet_peer_disconnect_now(_enetPeer, kClientLeftMarker);
    _enetPeer = nullptr;
  }
  enet_host_flush(_host);
  enet_host_destroy(_host);
  _host = nullptr;
}

bool EnetNetTransport::Peer::Send(std::span<const std::uint8_t> data, DeliveryMethod) {
  if (_owner._state != ConnectionState::Connected || !_owner._enetPeer) return false;
  return SendOn(_owner._enetPeer, kDataChannel, data);
}

// --- Server ----------------------------------------------------------------------------------------

EnetServerTransport::EnetServerTransport(ServerTransportSettings settings) : _settings(std::move(settings)) {}

EnetServerTransport::~EnetServerTransport() { Stop(); }

bool EnetServerTransport::Start(const std::string& bindAddress, std::uint16_t port) {
  if (_host) return true;
  _startError.clear();
  if (_settings.ConnectionKey.empty()) {
    _startError = "no connection key";
    return false;
  }
  try {
    EnsureEnet();
  } catch (const std::exception& e) {
    _startError = e.what();
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    _startError = "not an IP address: " + bindAddress;
    return false;
  }
  address.port = port;
  errno = 0;
  _host = enet_host_create(&address, std::max<std::size_t>(_settings.MaxPeers, 1), kChannelCount, 0, 0);
  if (!_host) {
    // The library keeps the socket's errno: the bind's (or the socket's) own reason.
    _startError = errno ? std::strerror(errno) : "the socket cannot be made";
    return false;
  }
  _host->intercept = &EnetServerTransport::Intercept;
  if (_settings.SocketBufferBytes > 0) {
    // The system may hold a socket to less; what it grants is enough to go on with.
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, _settings.SocketBufferBytes);
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, _settings.SocketBufferBytes);
  }
  return true;
}

int EnetServerTransport::Intercept(ENetHost* host, ENetEvent*) {
  EnetServerTransport* self = t_servicing;
  if (!self || self->_host != host || host->receivedDataLength < 2) return 0;
  // A datagram addressed to no peer yet is a connect request; the header's flag bits are masked off.
  const std::uint16_t word = static_cast<std::uint16_t>(host->receivedData[0] << 8 | host->receivedData[1]);
  const std::uint16_t peerId = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
  // Only a connect makes room; the library ignores anything else that names no peer.
  const std::size_t headerSize = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader)
                                                                             : offsetof(ENetProtocolHeader, sentTime);
  if (host->receivedDataLength < headerSize + sizeof(ENetProtocolConnect)) return 0;
  ENetProtocolConnect connect;
  std::memcpy(&connect, host->receivedData + headerSize, sizeof connect);
  if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return 0;
  const std::uint32_t from = host->receivedAddress.host;
  // A repeated connect of a peer already held is the library's to ignore: it makes no room.
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    const ENetPeer& peer = host->peers[i];
    if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == from &&
        peer.address.port == host->receivedAddress.port && peer.connectID == connect.connectID)
      return 0;
  }
  // An address at its share of half-open peers makes room by its own oldest; a full table by the oldest of
  // all. Newer connects win, so that a flood cannot keep out a player whose handshake is under way.
  if (self->HalfOpenFrom(from) >= std::max<std::size_t>(self->_settings.HalfOpenPerAddress, 1) &&
      !self->EvictOldestHalfOpen(&from)) {
    self->TurnAway(connect);
    return 1;
  }
  bool free = false;
  for (std::size_t i = 0; i < host->peerCount && !free; ++i) free = host->peers[i].state == ENET_PEER_STATE_DISCONNECTED;
  if (!free && !self->EvictOldestHalfOpen(nullptr)) {
    self->TurnAway(connect);
    return 1;
  }
  return 0;
}

void EnetServerTransport::TurnAway(const ENetProtocolConnect& connect) {
  // No slot holds the connect, so the library would answer nothing: one unsequenced disconnect, addressed
  // to the client's own slot for it (a slot still connecting takes no session check), tells it.
  std::uint8_t datagram[offsetof(ENetProtocolHeader, sentTime) + sizeof(ENetProtocolDisconnect)];
  const enet_uint16 clientSlot = connect.outgoingPeerID;  // in network order, as the header wants it
  std::memcpy(datagram, &clientSlot, sizeof clientSlot);
  ENetProtocolDisconnect disconnect{};
  disconnect.header.command =
      static_cast<enet_uint8>(static_cast<unsigned>(ENET_PROTOCOL_COMMAND_DISCONNECT) |
                              static_cast<unsigned>(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED));
  disconnect.header.channelID = 0xFF;
  disconnect.data = ENET_HOST_TO_NET_32(kFullMarker);
  std::memcpy(datagram + sizeof clientSlot, &disconnect, sizeof disconnect);
  ENetBuffer buffer;
  buffer.data = datagram;
  buffer.dataLength = sizeof datagram;
  enet_socket_send(_host->socket, &_host->receivedAddress, &buffer, 1);
  ++_turnedAway;
  Report(_host->receivedAddress.host, "the server is full");
}

void EnetServerTransport::Report(std::uint32_t host, const std::string& cause) {
  if (!_settings.TurnedAway) return;
  ENetAddress address{};
  address.host = host;
  char text[64] = "";
  if (enet_address_get_host_ip(&address, text, sizeof text) != 0) std::snprintf(text, sizeof text, "?");
  _settings.TurnedAway(text, cause);
}

bool EnetServerTransport::EvictOldestHalfOpen(const std::uint32_t* address) {
  const auto now = std::chrono::steady_clock::now();
  const auto handshake = std::chrono::milliseconds(std::max(_settings.HandshakeTimeoutMs, 1));
  ENetPeer* oldest = nullptr;
  auto oldestSince = std::chrono::steady_clock::time_point::max();
  for (std::size_t i = 0; i < _host->peerCount; ++i) {
    ENetPeer* peer = &_host->peers[i];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || (address && peer->address.host != *address)) continue;
    std::chrono::steady_clock::time_point since;
    if (InHandshake(*peer)) {
      auto known = _halfOpen.find(peer);
      since = known == _halfOpen.end() ? now : known->second.Since;
    } else if (peer->data == nullptr) {
      // Refused and on its way out: the first to go.
      if (peer->state == ENET_PEER_STATE_CONNECTED) continue;
      since = std::chrono::steady_clock::time_point::min();
    } else {
      auto entry = _peers.find(static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)));
      if (entry == _peers.end() || entry->second.Accepted) continue;
      since = entry->second.HandshakeDeadline - handshake;
    }
    if (since < oldestSince) {
      oldestSince = since;
      oldest = peer;
    }
  }
  if (!oldest) return false;
  // A peer refused before was told why already; any other is told that the server cannot take it, so that
  // its client does not wait for a connection that no longer exists.
  const bool told = oldestSince == std::chrono::steady_clock::time_point::min();
  if (oldest->data) _peers.erase(static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(oldest->data)));
  oldest->data = nullptr;
  _halfOpen.erase(oldest);
  ++_evicted;
  if (told) {
    enet_peer_reset(oldest);
    return true;
  }
  const std::uint32_t host = oldest->address.host;
  // One unsequenced notice, then the slot is free; nothing was reported for the peer yet.
  enet_peer_disconnect_now(oldest, kFullMarker);
  Report(host, address ? "a newer connection from its address took its place"
                       : "a newer connection took its place in the full peer table");
  return true;
}

std::size_t EnetServerTransport::HalfOpenFrom(std::uint32_t address) const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < _host->peerCount; ++i) {
    const ENetPeer& peer = _host->peers[i];
    if (peer.address.host == address && InHandshake(peer)) ++count;
  }
  for (const auto& [id, entry] : _peers) {
    if (!entry.Accepted && entry.Peer->address.host == address) ++count;
  }
  return count;
}

std::size_t EnetServerTransport::HalfOpenPeers() const {
  if (!_host) return 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < _host->peerCount; ++i) count += InHandshake(_host->peers[i]) ? 1 : 0;
  for (const auto& [id, entry] : _peers) count += entry.Accepted ? 0 : 1;
  return count;
}

void EnetServerTransport::ExpireHalfOpen() {
  const auto now = std::chrono::steady_clock::now();
  const auto limit = std::chrono::milliseconds(std::max(_settings.HalfOpenTimeoutMs, 1));
  for (std::size_t i = 0; i < _host->peerCount; ++i) {
    ENetPeer* peer = &_host->peers[i];
    if (!InHandshake(*peer)) {
      _halfOpen.erase(peer);
      continue;
    }
    auto [it, fresh] = _halfOpen.try_emplace(peer, HalfOpen{peer->connectID, now});
    if (!fresh && it->second.ConnectId != peer->connectID) it->second = {peer->connectID, now};
    if (now - it->second.Since >= limit) {
      // Nothing was reported for it yet: the slot is simply freed.
      enet_peer_reset(peer);
      _halfOpen.erase(it);
    }
  }
}

std::uint16_t EnetServerTransport::Port() const { return _host ? _host->address.port : 0; }

std::vector<ServerEvent> EnetServerTransport::Poll(std::int32_t waitMs) {
  std::vector<ServerEvent> out;
  if (!_host) return out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  ENetEvent event;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    std::int32_t slice = 0;
    if (out.empty() && now < deadline) {
      // Rounded up: a remainder below a millisecond would otherwise be spent in empty receives.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      slice = static_cast<std::int32_t>(std::min<long long>(left, std::max(_settings.UpdateIntervalMs, 1)));
    }
    Feed();
    t_servicing = this;
    const int result = enet_host_service(_host, &event, static_cast<enet_uint32>(slice));
    t_servicing = nullptr;
    if (result > 0) {
      Handle(event, out);
      if (!_host) return out;
      if (std::chrono::steady_clock::now() < deadline) continue;
      // The wait is up: what the library has read already is handed over too, but nothing more is read,
      // so that a steady stream of datagrams cannot hold the caller here.
      while (_host && enet_host_check_events(_host, &event) > 0) Handle(event, out);
      if (!_host) return out;
      break;
    }
    if (result < 0 || !out.empty() || std::chrono::steady_clock::now() >= deadline) break;
  }
  // Once a poll: each looks at every slot.
  ExpireHandshakes();
  ExpireHalfOpen();
  return out;
}

void EnetServerTransport::Handle(const ENetEvent& event, std::vector<ServerEvent>& out) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      if (event.data != kProtocolMagic) {
        enet_peer_disconnect(event.peer, kInvalidProtocolMarker);
        event.peer->data = nullptr;
        break;
      }
      const PeerId id = ++_nextId;
      PeerEntry entry;
      entry.Peer = event.peer;
      entry.HandshakeDeadline = std::chrono::steady_clock::now() +
                                std::chrono::milliseconds(std::max(_settings.HandshakeTimeoutMs, 1));
      _peers[id] = std::move(entry);
      event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
      const enet_uint32 limit = Clamp(_settings.DisconnectTimeoutMs);
      enet_peer_timeout(event.peer, 0, limit, limit);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const PeerId id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
      const std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
      auto it = _peers.find(id);
      if (it != _peers.end()) {
        PeerEntry& entry = it->second;
        if (event.channelID == kControlChannel) {
          if (!entry.Accepted) HandleHello(id, entry, bytes, out);
        } else if (entry.Accepted) {
          if (!entry.Closing) {
            ServerEvent received;
            received.Kind = ServerEvent::EventKind::Received;
            received.Peer = id;
            received.Data.assign(bytes.begin(), bytes.end());
            out.push_back(std::move(received));
          }
        } else {
          // Game data before the key: not one of our clients.
          Refuse(id, kInvalidProtocolMarker);
        }
      }
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const PeerId id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
      event.peer->data = nullptr;
      auto it = _peers.find(id);
      if (it == _peers.end()) break;
      const bool accepted = it->second.Accepted;
      const bool closing = it->second.Closing;
      _peers.erase(it);
      if (!accepted) break;
      ServerEvent gone;
      gone.Kind = ServerEvent::EventKind::PeerDisconnected;
      gone.Peer = id;
      if (closing) {
        gone.Reason = DisconnectReason::DisconnectPeerCalled;
      } else if (event.data == 0) {
        gone.Reason = DisconnectReason::Timeout;
      } else {
        gone.Reason = DisconnectReason::RemoteConnectionClose;
      }
      out.push_back(std::move(gone));
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void EnetServerTransport::HandleHello(PeerId id, PeerEntry& entry, std::span<const std::uint8_t> message,
                                      std::vector<ServerEvent>& out) {
  const std::string& key = _settings.ConnectionKey;
  const bool isHello = !message.empty() && message[0] == kHello;
  const bool matches = isHello && message.size() - 1 == key.size() &&
                       CRYPTO_memcmp(message.data() + 1, key.data(), key.size()) == 0;
  if (!isHello) {
    Refuse(id, kInvalidProtocolMarker);
    return;
  }
  if (!matches) {
    Refuse(id, kRejectedMarker);
    return;
  }
  const std::uint8_t accept[] = {kAccept};
  if (!SendOn(entry.Peer, kControlChannel, accept)) {
    Refuse(id, kRejectedMarker);
    return;
  }
  enet_host_flush(_host);
  entry.Accepted = true;
  ServerEvent connected;
  connected.Kind = ServerEvent::EventKind::PeerConnected;
  connected.Peer = id;
  out.push_back(std::move(connected));
}

void EnetServerTransport::Refuse(PeerId id, std::uint32_t marker) {
  auto it = _peers.find(id);
  if (it == _peers.end()) return;
  ENetPeer* peer = it->second.Peer;
  _peers.erase(it);
  peer->data = nullptr;
  enet_peer_disconnect(peer, marker);
}

void EnetServerTransport::ExpireHandshakes() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<PeerId> late;
  for (const auto& [id, entry] : _peers) {
    if (!entry.Accepted && now >= entry.HandshakeDeadline) late.push_back(id);
  }
  for (const PeerId id : late) Refuse(id, kRejectedMarker);
}

void EnetServerTransport::PacketDeleter::operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }

bool EnetServerTransport::Send(PeerId peer, std::span<const std::uint8_t> data) {
  auto it = _peers.find(peer);
  if (it == _peers.end() || !it->second.Accepted || it->second.Closing) return false;
  PeerEntry& entry = it->second;
  Packet packet(enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE));
  if (!packet) return false;
  if (entry.Backlog.empty() && HasRoom(entry)) return Hand(entry, std::move(packet));
  entry.Backlog.push_back(std::move(packet));
  _backlogged.insert(peer);
  return true;
}

bool EnetServerTransport::HasRoom(PeerEntry& entry) const {
  if (enet_list_empty(&entry.Peer->outgoingCommands)) entry.Handed = 0;
  return entry.Handed < kMostHandedDatagrams;
}

bool EnetServerTransport::Hand(PeerEntry& entry, Packet packet) {
  if (enet_peer_send(entry.Peer, kDataChannel, packet.get()) < 0) return false;
  packet.release();  // the library's now
  ++entry.Handed;
  return true;
}

void EnetServerTransport::Feed() {
  for (auto it = _backlogged.begin(); it != _backlogged.end();) {
    auto peer = _peers.find(*it);
    if (peer != _peers.end()) {
      PeerEntry& entry = peer->second;
      while (!entry.Backlog.empty() && HasRoom(entry)) {
        Packet packet = std::move(entry.Backlog.front());
        entry.Backlog.pop_front();
        Hand(entry, std::move(packet));
      }
      if (!entry.Backlog.empty()) {
        ++it;
        continue;
      }
    }
    it = _backlogged.erase(it);
  }
}

void EnetServerTransport::Close(PeerId peer, std::int32_t specialReason) {
  auto it = _peers.find(peer);
  if (it == _peers.end() || !it->second.Accepted || it->second.Closing) return;
  const auto value = static_cast<std::uint32_t>(specialReason);
  const std::uint8_t close[] = {kClose, static_cast<std::uint8_t>(value),
                                static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
                                static_cast<std::uint8_t>(value >> 24)};
  PeerEntry& entry = it->second;
  entry.Closing = true;
  // What was sent before goes out before the close.
  while (!entry.Backlog.empty()) {
    Packet packet = std::move(entry.Backlog.front());
    entry.Backlog.pop_front();
    Hand(entry, std::move(packet));
  }
  if (!SendOn(it->second.Peer, kControlChannel, close)) {
    enet_peer_disconnect(it->second.Peer, kClosedMarker);
    return;
  }
  // Waits for everything queued, the close message included, to be acknowledged first.
  enet_peer_disconnect_later(it->second.Peer, kClosedMarker);
  enet_host_flush(_host);
}

void EnetServerTransport::Stop() {
  if (!_host) return;
  for (auto& [id, entry] : _peers) {
    entry.Peer->data = nullptr;
    enet_peer_disconnect_now(entry.Peer, kServerStoppedMarker);
  }
  _peers.clear();
  _backlogged.clear();
  _halfOpen.clear();
  enet_host_flush(_host);
  enet_host_destroy(_host);
  _host = nullptr;
}

}  // namespace varnhold
