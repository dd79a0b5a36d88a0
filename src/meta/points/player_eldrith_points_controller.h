#pragma once

#include <memory>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/player_points_source.h"
#include "shared/meta/player_eldrith_points_data.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// A player's eldrith point balance (and the guild fund sent with it), announced when the balance moves.
// Also serves an inspected player, whose entity has no packet observer.
class PlayerEldrithPointsController : public Controller, public IPlayerPointsSource {
 public:
  // Without a record both balances are 0.
  explicit PlayerEldrithPointsController(std::shared_ptr<varnhold::PlayerEldrithPointsData> data)
      : _data(data ? std::move(data) : std::make_shared<varnhold::PlayerEldrithPointsData>()) {}

  std::shared_ptr<varnhold::PlayerEldrithPointsData> PlayerEldrithPointsData() const { return _data; }
  std::int64_t EldrithPointsBalance() const override { return _data->EldrithPoints; }

  void OnUpdatePlayerEldrithPointsPacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::shared_ptr<varnhold::PlayerEldrithPointsData> _data;
};

}  // namespace varnhold
