#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "shared/time/date_time.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// What the client core asks of the network manager. The network manager (a scene singleton of the net
// module) registers itself under this interface when it is created, so the core reaches it without
// depending on the net module.
class INetworkManager {
 public:
  virtual ~INetworkManager() = default;

  // The registered network manager, or null when there is none (or it has been destroyed).
  static INetworkManager* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<INetworkManager>();
  }

  // Stamps the message's type id when unset and sends it reliably: masked with the session cipher, or
  // RSA-wrapped when the message's class is marked for it. Without a session the message is logged and
  // dropped: a press during a reconnect must not throw through its handler.
  virtual void SendPacket(std::shared_ptr<ClientPacket> message) = 0;

  // The one door for the entities and the HUD: sends through the registered manager; without one the
  // message is logged and dropped, as nothing waits for it.
  static void Send(std::shared_ptr<ClientPacket> message);
  // The error of a message dropped for want of a connection.
  static void LogDropped(const ClientPacket& message);

  // The sign-in address; request paths such as "api/asset/version_android" are appended directly.
  virtual std::string GetMasterAddress() const = 0;

  // The server's UTC clock; the device's until the session knows better.
  virtual DateTime ServerUtcNow() const { return DateTime::UtcNow(); }

  // The registered manager's server clock, else the device's.
  static DateTime ServerUtcNowOrDevice() {
    INetworkManager* manager = Instance();
    return manager ? manager->ServerUtcNow() : DateTime::UtcNow();
  }
};

}  // namespace varnhold
