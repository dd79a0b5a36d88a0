#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace varnhold {

// Why a connection ended, as the transport reports it. The numbers are part of the disconnect event data.
enum class DisconnectReason : std::int32_t {
  ConnectionFailed = 0,
  Timeout = 1,
  HostUnreachable = 2,
  NetworkUnreachable = 3,
  RemoteConnectionClose = 4,
  DisconnectPeerCalled = 5,
  ConnectionRejected = 6,
  InvalidProtocol = 7,
  UnknownHost = 8,
  Reconnect = 9,
  PeerToPeerConnection = 10,
  PeerNotFound = 11,
};

enum class ConnectionState : std::int32_t { Disconnected = 0, Connecting = 1, Connected = 2 };

// Every game message travels reliably; the transport may deliver them in any order.
enum class DeliveryMethod : std::int32_t { ReliableUnordered = 0 };

struct DisconnectInfo {
  DisconnectReason Reason = DisconnectReason::ConnectionFailed;
  std::int32_t SocketErrorCode = 0;
  // What the server attached to its close: its special reason as 4 little-endian bytes, or nothing.
  std::vector<std::uint8_t> AdditionalData;
};

// One received datagram. A receive event may come without a buffer; the listener must check.
class NetPacketReader {
 public:
  NetPacketReader() = default;
  explicit NetPacketReader(const std::vector<std::uint8_t>* data) : _data(data) {}

  bool HasData() const { return _data != nullptr; }
  std::span<const std::uint8_t> GetRemainingBytes() const {
    return _data ? std::span<const std::uint8_t>(*_data) : std::span<const std::uint8_t>();
  }

 private:
  const std::vector<std::uint8_t>* _data = nullptr;
};

// The remote end of a client connection.
class INetPeer {
 public:
  virtual ~INetPeer() = default;
  virtual varnhold::ConnectionState ConnectionState() const = 0;
  // Queues one datagram; false (and nothing sent) unless connected.
  virtual bool Send(std::span<const std::uint8_t> data, DeliveryMethod method) = 0;
};

// What the client transport reports. Every call is made from inside INetTransport::PollEvents, on the
// polling thread.
class INetEventListener {
 public:
  virtual ~INetEventListener() = default;
  virtual void OnPeerConnected(INetPeer& peer) = 0;
  virtual void OnPeerDisconnected(INetPeer& peer, const DisconnectInfo& disconnectInfo) = 0;
  virtual void OnNetworkError(const std::string& endPoint, std::int32_t socketError) = 0;
  virtual void OnNetworkReceive(INetPeer& peer, const NetPacketReader& reader, std::uint8_t channel,
                                DeliveryMethod deliveryMethod) = 0;
  virtual void OnNetworkReceiveUnconnected(const std::string& endPoint, const NetPacketReader& reader) = 0;
  virtual void OnNetworkLatencyUpdate(INetPeer& peer, std::int32_t latency) = 0;
  // A client never accepts connections; a transport that sees a request reports it here.
  virtual void OnConnectionRequest(const std::string& endPoint) = 0;
};

struct TransportSettings {
  // The longest a blocking wait sleeps between two services of the socket.
  std::int32_t UpdateIntervalMs = 15;
  // A connected peer that acknowledges nothing for this long is dropped (reason Timeout).
  std::int32_t DisconnectTimeoutMs = 30000;
  // A connection that is not accepted (transport connect and connection key) within this time fails
  // (reason ConnectionFailed).
  std::int32_t ConnectTimeoutMs = 5000;
};

// The client side: one connection manager with at most one peer, serviced by PollEvents on the calling
// thread. The transport's sockets are touched only there and in the calls below, so one thread uses it.
class INetTransport {
 public:
  virtual ~INetTransport() = default;
  // Opens a socket on any local port; false when none can be opened.
  virtual bool Start() = 0;
  virtual bool IsRunning() const = 0;
  // Connects to host:port presenting the connection key; the outcome arrives as an event (an unknown
  // host as a disconnect with UnknownHost). Null when the transport is not running.
  virtual INetPeer* Connect(const std::string& host, std::int32_t port, const std::string& connectionKey) = 0;
  // Services the socket, then delivers the queued events to the listener in order. An exception from the
  // listener ends this poll; the events behind it are delivered by the next.
  virtual void PollEvents() = 0;
  // Drops the connection without telling the listener anything more, and closes the socket.
  virtual void Stop() = 0;
};

using NetTransportFactory =
    std::function<std::shared_ptr<INetTransport>(INetEventListener& listener, const TransportSettings&)>;

// --- Server side -------------------------------------------------------------------------------------

using PeerId = std::uint32_t;

struct ServerEvent {
  enum class EventKind { PeerConnected, PeerDisconnected, Received };
  EventKind Kind = EventKind::Received;
  PeerId Peer = 0;
  // For PeerDisconnected.
  DisconnectReason Reason = DisconnectReason::RemoteConnectionClose;
  // For Received: the datagram.
  std::vector<std::uint8_t> Data;
};

struct ServerTransportSettings {
  // Only clients presenting this key are accepted.
  std::string ConnectionKey;
  // A client must present its key within this time after the transport connect.
  std::int32_t HandshakeTimeoutMs = 5000;
  std::int32_t DisconnectTimeoutMs = 30000;
  std::int32_t UpdateIntervalMs = 15;
  std::size_t MaxPeers = 256;
  // Connects not yet accepted (the transport handshake or the key still to come) held at once for one
  // address (enough for many honest players behind one NAT); a further connect from it takes the place of
  // that address's oldest, and a connect that finds every slot taken that of the oldest of all. Such peers
  // are let go after HalfOpenTimeoutMs, so a flood of connects that never finish cannot fill the peer
  // slots nor keep a newer connect out.
  std::size_t HalfOpenPerAddress = 128;
  std::int32_t HalfOpenTimeoutMs = 3000;
  // A connect the server cannot take (every slot held by accepted peers), and a connect not yet accepted
  // that a newer one takes the place of, are told so: their client sees the close of a full server.
  // Each is reported here with the client's address and why, on the polling thread.
  std::function<void(const std::string& address, const std::string& cause)> TurnedAway;
  // The socket's receive and send buffers: many peers answering at once overflow a small one, and every
  // datagram lost there costs its sender a resend later.
  int SocketBufferBytes = 4 << 20;
};

// The server side, used by the sandbox game server and by tests: accepts clients that present the
// connection key, and reports only accepted peers. One thread uses it.
class IServerTransport {
 public:
  virtual ~IServerTransport() = default;
  // Listens on the loopback or any address; port 0 picks a free one. False when the socket cannot open.
  virtual bool Start(const std::string& bindAddress, std::uint16_t port) = 0;
  virtual std::uint16_t Port() const = 0;
  // Services the socket for up to waitMs (0: only what is pending) and returns the events since the last
  // poll, oldest first.
  virtual std::vector<ServerEvent> Poll(std::int32_t waitMs) = 0;
  // False when the peer is not connected.
  virtual bool Send(PeerId peer, std::span<const std::uint8_t> data) = 0;
  // Closes the connection after what was sent before, handing the client the special reason as its
  // disconnect data.
  virtual void Close(PeerId peer, std::int32_t specialReason) = 0;
  virtual void Stop() = 0;
};

}  // namespace varnhold
