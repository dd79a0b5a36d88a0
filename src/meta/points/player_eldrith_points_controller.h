#pragma once

#include <memory>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "shared/meta/player_eldrith_points_data.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// A player's eldrith point balance (and the guild fund sent with it), announced when the balance moves.
// Also serves an inspected player, whose entity has no packet observer.
class PlayerEldrithPointsController : public Controller {
 public:
  // Without a record both balances are 0.
  explicit PlayerEldrithPointsController(std::shared_ptr<varnhold::PlayerEldrithPointsData> data)
      : _data(data ? std::move(data) : std::make_shared<varnhold::PlayerEldrithPointsData>()) {}

  std::shared_ptr<varnhold::PlayerEldrithPointsData> PlayerEldrithPointsData() const { return _data; }

  void OnUpdatePlayerEldrithPointsPacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::shared_ptr<varnhold::PlayerEldrithPointsData> _data;
};

}  // namespace varnhold
