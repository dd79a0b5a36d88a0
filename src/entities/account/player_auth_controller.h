#pragma once

#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "shared/account/sign_in_records.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// The local player's bound logins and the server's answers to binding, unbinding and deleting the
// account; each change raises PlayerAuthUpdate on the player's entity, which the account panel follows.
class PlayerAuthController : public Controller {
 public:
  explicit PlayerAuthController(std::vector<std::shared_ptr<ClientPlayerAuthData>> playerAuthDatas = {});

  void Activate() override;
  void Deactivate() override;

  // The logins bound to the account, in the order the server reported them.
  std::vector<std::shared_ptr<ClientPlayerAuthData>> PlayerAuthDatas;

  // The first bound login of the type; null when none is.
  const ClientPlayerAuthData* FirstOfType(AuthType authType) const;

  void OnBoundAccountPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnUnboundAccountPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnDeleteAccountPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void RaiseUpdate();
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

}  // namespace varnhold
