#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/net_transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;
typedef struct _ENetProtocolConnect ENetProtocolConnect;

namespace varnhold {

// The reliable-UDP transport on ENet. Channel 0 carries the game's datagrams; channel 1 carries the small
// control protocol on top of ENet's own connect: the client presents the connection key, the server
// accepts it or drops the connection with a marker that names the refusal, and a server close hands over
// its 4-byte reason before the transport disconnect, so that a close with reason 0 is told from a
// time-out.
class EnetNetTransport : public INetTransport {
 public:
  // The socket is bound to localAddress (an IP address) when one is given, else to any address.
  EnetNetTransport(INetEventListener& listener, TransportSettings settings, std::string localAddress = {});
  ~EnetNetTransport() override;
  EnetNetTransport(const EnetNetTransport&) = delete;
  EnetNetTransport& operator=(const EnetNetTransport&) = delete;

  bool Start() override;
  bool IsRunning() const override { return _host != nullptr; }
  INetPeer* Connect(const std::string& host, std::int32_t port, const std::string& connectionKey) override;
  void PollEvents() override;
  void Stop() override;

  static NetTransportFactory Factory();

 private:
  class Peer : public INetPeer {
   public:
    explicit Peer(EnetNetTransport& owner) : _owner(owner) {}
    varnhold::ConnectionState ConnectionState() const override { return _owner._state; }
    bool Send(std::span<const std::uint8_t> data, DeliveryMethod method) override;

   private:
    EnetNetTransport& _owner;
  };

  struct QueuedEvent {
    enum class EventKind { Connected, Disconnected, Received, Error };
    EventKind Kind = EventKind::Received;
    DisconnectInfo Info;
    std::vector<std::uint8_t> Data;
    std::int32_t SocketError = 0;
  };

  void Service();
  void Handle(const ENetEvent& event);
  void HandleControl(std::span<const std::uint8_t> message);
  void Fail(DisconnectReason reason);
  // Drops a connected peer that has been silent for the disconnect time-out.
  void WatchSilence();

  INetEventListener& _listener;
  TransportSettings _settings;
  std::string _localAddress;
  ENetHost* _host = nullptr;
  ENetPeer* _enetPeer = nullptr;
  Peer _peer{*this};
  ConnectionState _state = ConnectionState::Disconnected;
  std::string _connectionKey;
  std::string _endPoint;
  std::vector<std::uint8_t> _closeData;
  std::chrono::steady_clock::time_point _connectDeadline{};
  // The connected peer's silence as the services saw it.
  std::uint32_t _lastReceiveTime = 0;
  bool _heard = false;
  std::chrono::steady_clock::time_point _lastServiced{};
  std::chrono::steady_clock::duration _silence{};
  std::deque<QueuedEvent> _events;
};

class EnetServerTransport : public IServerTransport {
 public:
  explicit EnetServerTransport(ServerTransportSettings settings);
  ~EnetServerTransport() override;
  EnetServerTransport(const EnetServerTransport&) = delete;
  EnetServerTransport& operator=(const EnetServerTransport&) = delete;

  bool Start(const std::string& bindAddress, std::uint16_t port) override;
  // Why the last Start failed, in the system's words.
  const std::string& StartError() const { return _startError; }
  std::uint16_t Port() const override;
  std::vector<ServerEvent> Poll(std::int32_t waitMs) override;
  bool Send(PeerId peer, std::span<const std::uint8_t> data) override;
  void Close(PeerId peer, std::int32_t specialReason) override;
  void Stop() override;

 private:
  struct PacketDeleter {
    void operator()(ENetPacket* packet) const;
  };
  using Packet = std::unique_ptr<ENetPacket, PacketDeleter>;
  struct PeerEntry {
    ENetPeer* Peer = nullptr;
    bool Accepted = false;
    bool Closing = false;
    std::chrono::steady_clock::time_point HandshakeDeadline{};
    // Game datagrams not handed to the library yet, oldest first, and how many were handed to it since
    // its queue for the peer was last seen empty.
    std::deque<Packet> Backlog;
    std::size_t Handed = 0;
  };

  void Handle(const ENetEvent& event, std::vector<ServerEvent>& out);
  void HandleHello(PeerId id, PeerEntry& entry, std::span<const std::uint8_t> message,
                   std::vector<ServerEvent>& out);
  void Refuse(PeerId id, std::uint32_t marker);
  // The library walks all it holds for a peer on every pass over its peers, so it is handed a few of a
  // peer's datagrams at a time and the rest wait in the peer's backlog: a peer sent a great deal at once
  // (a crowd's spawns) costs every pass only those few.
  bool HasRoom(PeerEntry& entry) const;
  bool Hand(PeerEntry& entry, Packet packet);
  // Hands the backlogged peers what their queues have room for.
  void Feed();
  void ExpireHandshakes();
  // Lets go of transport handshakes that did not finish in time.
  void ExpireHalfOpen();
  // Peers from that address (network order) that are not yet accepted.
  std::size_t HalfOpenFrom(std::uint32_t host) const;
  // Frees the slot of the peer not yet accepted that came first (from that address only, when given);
  // false when there is none.
  bool EvictOldestHalfOpen(const std::uint32_t* address);
  // Sees every datagram before the library does: a connect beyond the half-open limit makes room by an
  // older one, and a connect that finds no room is turned away.
  static int Intercept(ENetHost* host, ENetEvent* event);
  // Tells the sender of the connect being read that the server cannot take it.
  void TurnAway(const ENetProtocolConnect& connect);
  // Tells the settings' sink of a connect turned away from that address (network order).
  void Report(std::uint32_t host, const std::string& cause);

  ServerTransportSettings _settings;
  std::string _startError;
  ENetHost* _host = nullptr;
  PeerId _nextId = 0;
  std::unordered_map<PeerId, PeerEntry> _peers;
  // The accepted peers with a backlog (or that had one).
  std::unordered_set<PeerId> _backlogged;
  // Transport handshakes in progress: the slot, its connect id and when it was first seen.
  struct HalfOpen {
    std::uint32_t ConnectId = 0;
    std::chrono::steady_clock::time_point Since{};
  };
  std::unordered_map<ENetPeer*, HalfOpen> _halfOpen;
  std::size_t _evicted = 0;
  std::size_t _turnedAway = 0;

 public:
  // Peers held that are not yet accepted, for inspection.
  std::size_t HalfOpenPeers() const;
  // Half-open peers let go to make room for newer connects, since the start.
  std::size_t EvictedHalfOpen() const { return _evicted; }
  // Connects that found no room at all, since the start.
  std::size_t TurnedAwayConnects() const { return _turnedAway; }
};

}  // namespace varnhold
