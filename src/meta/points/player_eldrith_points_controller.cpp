/*
 * Keeps a player's point balance in step with the server while the controller is active. Activate
 * subscribes to the balance packet, whose handler swaps in the new record and sends an event with
 * the difference, and Deactivate undoes the subscription.
 */
#include "meta/points/player_eldrith_points_controller.h"

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "shared/packets/server/work_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void PlayerEldrithPointsController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  // Without an observer the record given at construction simply stays as it is.
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerUpdatePlayerEldrithPointsPacket>(
      PacketAction(this, &PlayerEldrithPointsController::OnUpdatePlayerEldrithPointsPacket));
}

void PlayerEldrithPointsController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdatePlayerEldrithPointsPacket>(
      PacketAction(this, &PlayerEldrithPointsController::OnUpdatePlayerEldrithPointsPacket));
  // Dropping the observer makes a second Deactivate do nothing.
  _packetInstanceObserver.reset();
}

void PlayerEldrithPointsController::OnUpdatePlayerEldrithPointsPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdatePlayerEldrithPointsPacket>(packet);
  if (!message) return;
  if (!message->PlayerEldrithPointsData) {
    // Taking it as a zero balance would announce a loss of every point.
    Logger::Instance().LogError("Eldrith points message without a balance ignored", false);
    return;
  }
  // The old balance must be read before the record is replaced. Going from 100 to 130 announces
  // 30, and from 130 to 90 announces -40.
  const std::int64_t old = _data->EldrithPoints;
  _data = message->PlayerEldrithPointsData;
  // The new record is kept even when the balance is unchanged, because it also carries the guild
  // fund; only the event is skipped.
  if (_data->EldrithPoints == old) return;
  auto data = std::make_shared<UpdateEldrithPointsEventData>();
  data->AddedEp = _data->EldrithPoints - old;
  EntityEventSystem::SendEvent(EventType::PlayerEldrithPointsUpdate, NetworkEntity(), data);
}

}  // namespace varnhold
