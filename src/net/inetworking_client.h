#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "shared/util/guid.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client_packet.h"
#include "shared/account/sign_in_records.h"
#include "shared/time/time_span.h"
#include "shared/account/xor_cryptographer.h"

namespace varnhold {

// The session transport as the network manager sees it: one connection to one game-server channel.
// Main thread only.
class INetworkingClient {
 public:
  using OnSent = std::function<void()>;

  virtual ~INetworkingClient() = default;

  // The server id of the player's entity, learnt when the login is accepted; empty before.
  virtual Guid ServerGuid() const = 0;
  // Server clock minus device clock, learnt when the login is accepted; zero before.
  virtual TimeSpan ServerTimeOffset() const = 0;
  virtual void Connect() = 0;
  // One client message in its envelope: RSA-wrapped when T or the message's class carries the mark,
  // else masked with the session key. Dropped while not connected; onSent is never called.
  template <class T>
  void SendPacket(const std::shared_ptr<T>& data, OnSent onSent = nullptr) {
    static_assert(std::is_base_of_v<ClientPacket, T>);
    if (!data) return;
    SendEnvelope(*data, RequiresRSA(*data), std::move(onSent));
  }
  virtual void Disconnect(bool withEvent) = 0;
  virtual void PollEvents() = 0;
  virtual void SendAuth() = 0;
  // The app went to the background (true) or came back (false).
  virtual void SetIdleState(bool idle) = 0;

 protected:
  virtual void SendEnvelope(const ClientPacket& data, bool rsaWrapped, OnSent onSent) = 0;
};

// What the session client reads from the network manager (and, through it, from the player manager)
// while it runs. The network manager implements it and outlives its clients.
class INetworkingClientContext {
 public:
  virtual ~INetworkingClientContext() = default;

  virtual varnhold::AuthType GetAuthType() const = 0;
  virtual std::string GetDeviceGuid() const = 0;
  virtual varnhold::DeviceType GetDeviceType() const = 0;
  virtual std::string GetClientAccessToken() const = 0;
  // The session cipher of the current sign-in; null before the first one.
  virtual XorCryptographer* GetCryptographer() const = 0;
  // Hands the access token to the registered sign-in provider of the auth type (its SignInAuthSilent),
  // which sends its own login; false when no provider is registered for it.
  virtual bool SignInAuthSilent(varnhold::AuthType authType, const std::string& clientAccessToken) = 0;
  // The local player's server id once the local player exists.
  virtual std::optional<Guid> LocalPlayerServerGuid() const = 0;
};

}  // namespace varnhold
