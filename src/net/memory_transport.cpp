/*
 * Joins a client transport and a server transport through two event queues, so a session runs in
 * one process without sockets. Calls on either end, and the script calls, append events; the
 * client's wait in the link and the server's in the server end until that side polls. The client
 * holds the link strongly and the link holds the client weakly, while the link owns the server
 * end, which points back weakly, so no ownership cycle forms. The server end must be running
 * before a connect is accepted, or it gets no event for it.
 */
#include "net/memory_transport.h"

#include <utility>

namespace varnhold {

std::shared_ptr<MemoryLink> MemoryLink::Create() { return std::shared_ptr<MemoryLink>(new MemoryLink()); }

// The factory captures the link weakly, so keeping a factory does not keep the link alive; once
// the link is gone it yields null. The settings are ignored, as nothing here times out.
NetTransportFactory MemoryLink::ClientFactory() {
  std::weak_ptr<MemoryLink> weak = weak_from_this();
  return [weak](INetEventListener& listener, const TransportSettings&) -> std::shared_ptr<INetTransport> {
    auto link = weak.lock();
    if (!link) return nullptr;
    auto transport = std::make_shared<MemoryNetTransport>(link, listener);
    link->_client = transport;
    return transport;
  };
}

std::shared_ptr<MemoryServerTransport> MemoryLink::Server() {
  if (!_server) _server = std::make_shared<MemoryServerTransport>(shared_from_this());
  return _server;
}

void MemoryLink::AcceptConnect() {
  auto client = _client.lock();
  // The pending flag makes a second call, or one after Stop, do nothing; without it the client
  // would be queued two Connected events.
  if (client && _pendingConnect) client->Accept();
}

void MemoryLink::ScriptReceive(std::vector<std::uint8_t> datagram) {
  ClientEvent event;
  event.Kind = ClientEvent::EventKind::Received;
  event.Data = std::move(datagram);
  PushClient(std::move(event));
}

void MemoryLink::ScriptReceiveWithoutData() {
  ClientEvent event;
  event.Kind = ClientEvent::EventKind::ReceivedWithoutData;
  PushClient(std::move(event));
}

void MemoryLink::ScriptDisconnect(DisconnectReason reason, std::vector<std::uint8_t> additionalData,
                                  std::int32_t socketError) {
  ClientEvent event;
  event.Kind = ClientEvent::EventKind::Disconnected;
  event.Info.Reason = reason;
  event.Info.SocketErrorCode = socketError;
  event.Info.AdditionalData = std::move(additionalData);
  PushClient(std::move(event));
}

void MemoryLink::ScriptError(std::int32_t socketError) {
  ClientEvent event;
  event.Kind = ClientEvent::EventKind::Error;
  event.Info.SocketErrorCode = socketError;
  PushClient(std::move(event));
}

void MemoryLink::ScriptConnectionRequest() {
  ClientEvent event;
  event.Kind = ClientEvent::EventKind::Request;
  PushClient(std::move(event));
}

void MemoryLink::ScriptReceiveUnconnected(std::vector<std::uint8_t> datagram) {
  ClientEvent event;
  event.Kind = ClientEvent::EventKind::Unconnected;
  event.Data = std::move(datagram);
  PushClient(std::move(event));
}

std::vector<std::vector<std::uint8_t>> MemoryLink::TakeSent() { return std::exchange(_sent, {}); }

// --- Client end --------------------------------------------------------------------------------------

MemoryNetTransport::MemoryNetTransport(std::shared_ptr<MemoryLink> link, INetEventListener& listener)
    : _link(std::move(link)), _listener(listener) {}

bool MemoryNetTransport::Start() {
  if (_link->FailStart) return false;
  _running = true;
  return true;
}

INetPeer* MemoryNetTransport::Connect(const std::string& host, std::int32_t port,
                                      const std::string& connectionKey) {
  if (!_running) return nullptr;
  _link->_host = host;
  _link->_port = port;
  _link->_key = connectionKey;
  ++_link->_connectCount;
  // Connecting lasts until a poll delivers the Connected event, even when the connect is accepted
  // inside this call, so a Send straight after Connect returns false.
  _state = ConnectionState::Connecting;
  _link->_pendingConnect = true;
  if (_link->AutoAccept) {
    const bool keyOk = !_link->RequiredKey || *_link->RequiredKey == connectionKey;
    if (keyOk) {
      Accept();
    } else {
      _link->_pendingConnect = false;
      _state = ConnectionState::Disconnected;
      _link->ScriptDisconnect(DisconnectReason::ConnectionRejected);
    }
  }
  return &_peer;
}

// Marks the link accepted at once but leaves _state alone until the client polls. In between, the
// server end can already send; its datagrams queue behind the Connected event, so the listener
// hears of the connection first.
void MemoryNetTransport::Accept() {
  _link->_pendingConnect = false;
  _link->_accepted = true;
  MemoryLink::ClientEvent event;
  event.Kind = MemoryLink::ClientEvent::EventKind::Connected;
  _link->PushClient(std::move(event));
  if (_link->_server && _link->_server->_running) {
    ServerEvent connected;
    connected.Kind = ServerEvent::EventKind::PeerConnected;
    connected.Peer = MemoryServerTransport::ClientPeer;
    _link->_server->_events.push_back(std::move(connected));
  }
}

void MemoryNetTransport::PollEvents() {
  // The link is kept alive by this transport; the listener may stop (or drop) the transport meanwhile.
  const std::shared_ptr<MemoryLink> link = _link;
  // _running is tested again before each event, so a listener that calls Stop ends the loop.
  // Events queued from inside a callback are delivered in this same poll.
  while (_running && !link->_clientEvents.empty()) {
    // Taken off the queue before the callback runs: Stop may clear the queue meanwhile, and after
    // an exception from the listener the next poll goes on with the event behind this one.
    MemoryLink::ClientEvent event = std::move(link->_clientEvents.front());
    link->_clientEvents.pop_front();
    using Kind = MemoryLink::ClientEvent::EventKind;
    switch (event.Kind) {
      case Kind::Connected:
        _state = ConnectionState::Connected;
        _listener.OnPeerConnected(_peer);
        break;
      case Kind::Disconnected:
        _state = ConnectionState::Disconnected;
        link->_accepted = false;
        _listener.OnPeerDisconnected(_peer, event.Info);
        break;
      case Kind::Received: {
        // The reader only points at this event's bytes, so a listener that needs them after the
        // callback must copy them. An empty datagram still counts as having data, unlike
        // ReceivedWithoutData.
        const NetPacketReader reader(&event.Data);
        _listener.OnNetworkReceive(_peer, reader, 0, DeliveryMethod::ReliableUnordered);
        break;
      }
      case Kind::ReceivedWithoutData:
        _listener.OnNetworkReceive(_peer, NetPacketReader(), 0, DeliveryMethod::ReliableUnordered);
        break;
      case Kind::Error:
        _listener.OnNetworkError(link->_host + ":" + std::to_string(link->_port), event.Info.SocketErrorCode);
        break;
      case Kind::Request:
        _listener.OnConnectionRequest(link->_host + ":" + std::to_string(link->_port));
        break;
      case Kind::Unconnected: {
        const NetPacketReader reader(&event.Data);
        _listener.OnNetworkReceiveUnconnected(link->_host + ":" + std::to_string(link->_port), reader);
        break;
      }
    }
  }
}

void MemoryNetTransport::Stop() {
  if (!_running) return;
  // Read before the flags are cleared. A connection the server end has already closed has
  // _accepted false, so the server end is not told of its end twice.
  const bool wasConnected = _link->_accepted;
  _running = false;
  _state = ConnectionState::Disconnected;
  _link->_clientEvents.clear();
  _link->_pendingConnect = false;
  _link->_accepted = false;
  if (wasConnected && _link->_server && _link->_server->_running) {
    ServerEvent gone;
    gone.Kind = ServerEvent::EventKind::PeerDisconnected;
    gone.Peer = MemoryServerTransport::ClientPeer;
    gone.Reason = DisconnectReason::RemoteConnectionClose;
    _link->_server->_events.push_back(std::move(gone));
  }
}

bool MemoryNetTransport::Peer::Send(std::span<const std::uint8_t> data, DeliveryMethod) {
  if (_owner._state != ConnectionState::Connected) return false;
  MemoryLink& link = *_owner._link;
  link._sent.emplace_back(data.begin(), data.end());
  if (link._server && link._server->_running) {
    ServerEvent received;
    received.Kind = ServerEvent::EventKind::Received;
    received.Peer = MemoryServerTransport::ClientPeer;
    received.Data.assign(data.begin(), data.end());
    link._server->_events.push_back(std::move(received));
  }
  return true;
}

// --- Server end --------------------------------------------------------------------------------------

bool MemoryServerTransport::Start(const std::string&, std::uint16_t port) {
  _running = true;
  _port = port;
  return true;
}

// Nothing can arrive during a wait, so the wait time is ignored and the call returns at once.
std::vector<ServerEvent> MemoryServerTransport::Poll(std::int32_t) { return std::exchange(_events, {}); }

bool MemoryServerTransport::Send(PeerId peer, std::span<const std::uint8_t> data) {
  auto link = _link.lock();
  if (!_running || peer != ClientPeer || !link) return false;
  if (!link->_accepted) return false;
  link->ScriptReceive(std::vector<std::uint8_t>(data.begin(), data.end()));
  return true;
}

void MemoryServerTransport::Close(PeerId peer, std::int32_t specialReason) {
  auto link = _link.lock();
  if (!_running || peer != ClientPeer || !link || !link->_accepted) return;
  // Cleared here and not at the client's next poll, so a second Close does nothing and a later
  // Send to this peer returns false.
  link->_accepted = false;
  // As an unsigned value a negative reason shifts like any other bits. The low byte goes first:
  // 258 becomes 2, 1, 0, 0, and -1 becomes four bytes of 255.
  const auto value = static_cast<std::uint32_t>(specialReason);
  link->ScriptDisconnect(DisconnectReason::RemoteConnectionClose,
                         {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
  ServerEvent gone;
  gone.Kind = ServerEvent::EventKind::PeerDisconnected;
  gone.Peer = ClientPeer;
  gone.Reason = DisconnectReason::DisconnectPeerCalled;
  _events.push_back(std::move(gone));
}

void MemoryServerTransport::Stop() {
  _running = false;
  _events.clear();
}

}  // namespace varnhold
