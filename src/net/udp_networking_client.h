#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/packet_observer.h"
#include "net/enet_transport.h"
#include "net/idle_timeout.h"
#include "net/inetworking_client.h"
#include "net/net_transport.h"
#include "shared/util/ilogger.h"

namespace varnhold {

class ClientPacketSerializer;
class ServerPacketSerializer;
class ServerUserAuthenticatedPacket;
class WireBuffer;

// The session client of one channel connection: connects with the connection key, logs in as soon as
// the connection stands, turns each received datagram into a server message and routes it, reports
// every disconnect on the global bus, and sends client messages in their envelope. A client serves one
// connection; once closed (either way) it raises no further events and sends nothing. Main thread only,
// apart from the idle timer. Hold it in a std::shared_ptr (Create): the idle timer reaches it weakly.
class UdpNetworkingClient : public IdleTimeout, public INetworkingClient, public INetEventListener {
 public:
  struct Options {
    INetworkingClientContext* Context = nullptr;
    NetTransportFactory TransportFactory;  // ENet unless given
    TransportSettings Settings;
    std::shared_ptr<engine::TimerService> Timers;  // the engine's unless given
  };

  UdpNetworkingClient(std::string address, std::int32_t port, ILogger& logger, PacketObserver& packetObserver,
                      std::string version, const ClientPacketSerializer& clientPacketSerializer,
                      const ServerPacketSerializer& serverPacketSerializer, Options options);
  ~UdpNetworkingClient() override;

  static std::shared_ptr<UdpNetworkingClient> Create(std::string address, std::int32_t port, ILogger& logger,
                                                     PacketObserver& packetObserver, std::string version,
                                                     const ClientPacketSerializer& clientPacketSerializer,
                                                     const ServerPacketSerializer& serverPacketSerializer,
                                                     Options options);

  // IdleTimeout
  void OnIdleTimeout(const engine::ElapsedArgs& state) override;

  // INetworkingClient
  Guid ServerGuid() const override { return _serverGuid; }
  TimeSpan ServerTimeOffset() const override { return _serverTimeOffset; }
  void Connect() override;
  void Disconnect(bool withEvent) override;
  void PollEvents() override;
  void SendAuth() override;
  void SetIdleState(bool idle) override { IdleTimeout::SetIdleState(idle); }
  using INetworkingClient::SendPacket;

  // INetEventListener
  void OnPeerConnected(INetPeer& peer) override;
  void OnPeerDisconnected(INetPeer& peer, const DisconnectInfo& disconnectInfo) override;
  void OnNetworkError(const std::string& endPoint, std::int32_t socketError) override;
  void OnNetworkReceive(INetPeer& peer, const NetPacketReader& reader, std::uint8_t channel,
                        DeliveryMethod deliveryMethod) override;
  void OnNetworkReceiveUnconnected(const std::string& endPoint, const NetPacketReader& reader) override;
  void OnNetworkLatencyUpdate(INetPeer& peer, std::int32_t latency) override;
  void OnConnectionRequest(const std::string& endPoint) override;

  const std::string& Address() const { return _address; }
  std::int32_t Port() const { return _port; }
  INetPeer* Peer() const { return _peer; }
  bool IsClosed() const { return _closed; }

 protected:
  void SendEnvelope(const ClientPacket& data, bool rsaWrapped, OnSent onSent) override;

 private:
  void OnConnectedDoDeviceAuth();
  void OnConnectedDoAuth(AuthType authType);
  void OnUserAuthenticated(const std::shared_ptr<ServerUserAuthenticatedPacket>& packet);
  void Close();
  // A login that the server leaves unanswered for the connection's time-out ends the connection as one
  // that failed, naming the server.
  void CheckLoginAnswered();
  std::string Endpoint() const;
  void LogInfo(const std::string& message) const;

  Guid _serverGuid;
  TimeSpan _serverTimeOffset;
  std::shared_ptr<INetTransport> _netClient;
  INetPeer* _peer = nullptr;
  std::string _address;
  std::int32_t _port = 0;
  ILogger& _logger;
  const ClientPacketSerializer& _clientPacketSerializer;
  const ServerPacketSerializer& _serverPacketSerializer;
  PacketObserver& _packetObserver;
  std::string _version;
  INetworkingClientContext* _context = nullptr;
  bool _closed = false;
  TransportSettings _settings;
  // When the login went out (the engine's real time, in seconds) and no answer has come yet.
  std::optional<double> _loginSentAt;
  // Kept from send to send so that a masked message costs no allocation.
  std::unique_ptr<WireBuffer> _wireScratch;
  std::vector<std::uint8_t> _datagram;
};

}  // namespace varnhold
