#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/net_transport.h"

namespace varnhold {

class MemoryNetTransport;
class MemoryServerTransport;

// An in-memory client transport and server transport joined back to back, for unit tests: no sockets, no
// threads, nothing happens between two polls. The link is also the script: a test can make the client's
// transport refuse to start, hold or refuse the connect, deliver datagrams and errors, and disconnect
// with any reason and data. Datagrams the client sends go to the server end and are also kept for the
// test (TakeSent).
class MemoryLink : public std::enable_shared_from_this<MemoryLink> {
 public:
  static std::shared_ptr<MemoryLink> Create();

  // The factory a session client takes; the transport it makes is joined to this link.
  NetTransportFactory ClientFactory();
  std::shared_ptr<MemoryServerTransport> Server();
  // The last client transport the factory made.
  std::shared_ptr<MemoryNetTransport> Client() const { return _client.lock(); }

  // Script of the connect.
  bool FailStart = false;  // Start returns false
  bool AutoAccept = true;  // a connect is accepted when the server end runs and the key matches
  std::optional<std::string> RequiredKey;  // the key the server end accepts (any when unset)
  // Accepts a held connect (AutoAccept false).
  void AcceptConnect();

  // Scripted events for the client, delivered at its next poll in the order given.
  void ScriptReceive(std::vector<std::uint8_t> datagram);
  void ScriptReceiveWithoutData();
  void ScriptDisconnect(DisconnectReason reason, std::vector<std::uint8_t> additionalData = {},
                        std::int32_t socketError = 0);
  void ScriptError(std::int32_t socketError);
  void ScriptConnectionRequest();
  void ScriptReceiveUnconnected(std::vector<std::uint8_t> datagram);

  // What the client sent, oldest first, and removes it.
  std::vector<std::vector<std::uint8_t>> TakeSent();
  const std::string& LastHost() const { return _host; }
  std::int32_t LastPort() const { return _port; }
  const std::string& LastKey() const { return _key; }
  std::size_t ConnectCount() const { return _connectCount; }

 private:
  friend class MemoryNetTransport;
  friend class MemoryServerTransport;

  struct ClientEvent {
    enum class EventKind {
      Connected,
      Disconnected,
      Received,
      ReceivedWithoutData,
      Error,
      Request,
      Unconnected
    };
    EventKind Kind = EventKind::Received;
    DisconnectInfo Info;
    std::vector<std::uint8_t> Data;
  };

  MemoryLink() = default;
  void PushClient(ClientEvent event) { _clientEvents.push_back(std::move(event)); }

  std::weak_ptr<MemoryNetTransport> _client;
  std::shared_ptr<MemoryServerTransport> _server;
  std::deque<ClientEvent> _clientEvents;
  std::vector<std::vector<std::uint8_t>> _sent;
  std::string _host;
  std::int32_t _port = 0;
  std::string _key;
  std::size_t _connectCount = 0;
  bool _pendingConnect = false;
  bool _accepted = false;
};

class MemoryNetTransport : public INetTransport {
 public:
  MemoryNetTransport(std::shared_ptr<MemoryLink> link, INetEventListener& listener);

  bool Start() override;
  bool IsRunning() const override { return _running; }
  INetPeer* Connect(const std::string& host, std::int32_t port, const std::string& connectionKey) override;
  void PollEvents() override;
  void Stop() override;

  varnhold::ConnectionState State() const { return _state; }

 private:
  friend class MemoryLink;
  friend class MemoryServerTransport;

  class Peer : public INetPeer {
   public:
    explicit Peer(MemoryNetTransport& owner) : _owner(owner) {}
    varnhold::ConnectionState ConnectionState() const override { return _owner._state; }
    bool Send(std::span<const std::uint8_t> data, DeliveryMethod method) override;

   private:
    MemoryNetTransport& _owner;
  };

  void Accept();

  std::shared_ptr<MemoryLink> _link;
  INetEventListener& _listener;
  Peer _peer{*this};
  bool _running = false;
  varnhold::ConnectionState _state = ConnectionState::Disconnected;
};

// The server end: one peer (id 1) at most, the client of the link.
class MemoryServerTransport : public IServerTransport {
 public:
  static constexpr PeerId ClientPeer = 1;

  explicit MemoryServerTransport(std::shared_ptr<MemoryLink> link) : _link(std::move(link)) {}

  bool Start(const std::string& bindAddress, std::uint16_t port) override;
  std::uint16_t Port() const override { return _port; }
  std::vector<ServerEvent> Poll(std::int32_t waitMs) override;
  bool Send(PeerId peer, std::span<const std::uint8_t> data) override;
  void Close(PeerId peer, std::int32_t specialReason) override;
  void Stop() override;

 private:
  friend class MemoryLink;
  friend class MemoryNetTransport;

  std::weak_ptr<MemoryLink> _link;
  bool _running = false;
  std::uint16_t _port = 0;
  std::vector<ServerEvent> _events;
};

}  // namespace varnhold
