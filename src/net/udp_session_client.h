#pragma once

#include <memory>

#include "net/session_client.h"
#include "net/udp_networking_client.h"

namespace varnhold {

// The session client the network manager holds for a channel: the reliable-UDP client behind the
// manager's view of it.
class UdpSessionClient : public ISessionClient {
 public:
  UdpSessionClient(SessionClientParameters parameters, INetworkingClientContext& context,
                   UdpNetworkingClient::Options options);

  // Makes clients that read the login details from the context; options carry the transport knobs.
  static SessionClientFactory Factory(INetworkingClientContext& context, UdpNetworkingClient::Options options = {});

  const SessionClientParameters& Parameters() const override { return _parameters; }
  void Connect() override { _client->Connect(); }
  void SendPacket(std::shared_ptr<ClientPacket> message) override { _client->SendPacket(message); }
  void Disconnect(bool raiseEvent) override { _client->Disconnect(raiseEvent); }
  void PollEvents() override { _client->PollEvents(); }
  void SendAuth() override { _client->SendAuth(); }
  void SetIdleState(bool idle) override { _client->SetIdleState(idle); }
  Guid ServerGuid() const override { return _client->ServerGuid(); }
  TimeSpan ServerTimeOffset() const override { return _client->ServerTimeOffset(); }

  UdpNetworkingClient& Client() const { return *_client; }

 private:
  SessionClientParameters _parameters;
  std::shared_ptr<UdpNetworkingClient> _client;
};

}  // namespace varnhold
