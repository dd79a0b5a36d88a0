#pragma once

#include <memory>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// Follows the server's answers to a channel switch: remembers the new channel for the reconnect and shows
// the switch countdown, whose cancel asks the server to stay.
class PlayerDisconnectController : public Controller {
 public:
  static constexpr float kSwitchCountdownSeconds = 10;

  void Activate() override;
  void Deactivate() override;

  void OnDisconnectWaitPacket(const std::shared_ptr<ServerPacket>& packet);

  // The countdown popup runs its cancel whenever it closes; only the player's own cancel asks the server
  // to stay, so a close made for a server answer marks itself first.
  struct Countdown {
    bool ClosedByAnswer = false;
  };

 private:
  std::shared_ptr<Countdown> _countdown;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

}  // namespace varnhold
