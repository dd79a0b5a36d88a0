#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared/util/guid.h"
#include "shared/time/time_span.h"

namespace varnhold {

class ClientPacket;
class ClientPacketSerializer;
class ServerPacketSerializer;

// What the network manager needs to make the session client of a channel.
struct SessionClientParameters {
  std::string Address;
  std::int32_t UdpPort = 0;
  std::string ClientVersion;
  const ClientPacketSerializer* ClientSerializer = nullptr;
  const ServerPacketSerializer* ServerSerializer = nullptr;
};

// The session client of one channel as sign-in sees it: made for the channel, not yet connected. The
// transport client implements it through the factory the network manager is given.
class ISessionClient {
 public:
  virtual ~ISessionClient() = default;
  virtual const SessionClientParameters& Parameters() const = 0;
  // Opens the connection; the client logs in on the channel once it stands.
  virtual void Connect() = 0;
  // Sends reliably while the connection stands, otherwise drops the message.
  virtual void SendPacket(std::shared_ptr<ClientPacket> message) = 0;
  // Closes the connection, raising the disconnect event only when asked.
  virtual void Disconnect(bool raiseEvent) = 0;
  // Delivers the transport's events and the received messages; called once per frame.
  virtual void PollEvents() {}
  // Sends the channel login again on the open connection.
  virtual void SendAuth() {}
  virtual void SetIdleState(bool) {}
  // The server id of the player's entity and the server clock's offset, once the login is accepted.
  virtual Guid ServerGuid() const { return {}; }
  virtual TimeSpan ServerTimeOffset() const { return {}; }
};

using SessionClientFactory = std::function<std::shared_ptr<ISessionClient>(const SessionClientParameters&)>;

// A client that only holds its parameters: what the manager keeps when no transport is plugged in.
class PreparedSessionClient : public ISessionClient {
 public:
  explicit PreparedSessionClient(SessionClientParameters parameters) : _parameters(std::move(parameters)) {}
  const SessionClientParameters& Parameters() const override { return _parameters; }
  void Connect() override { ++_connects; }
  void SendPacket(std::shared_ptr<ClientPacket>) override {}
  void Disconnect(bool) override { _disconnected = true; }
  int Connects() const { return _connects; }
  bool Disconnected() const { return _disconnected; }

 private:
  SessionClientParameters _parameters;
  bool _disconnected = false;
  int _connects = 0;
};

}  // namespace varnhold
