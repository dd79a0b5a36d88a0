/*
 * Listens for health and respawn packets between Activate and Deactivate, and passes each on as
 * entity events and calls on the body's actions component. Health is stored before an event goes
 * out, so listeners that read it back see the new value. Events are sent with or without a body,
 * except the respawn's state change, which needs one.
 */
#include "entities/characters/health_controller.h"

#include <exception>

#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_entity.h"
#include "entities/characters/stats_controller.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

void HealthController::Activate() {
  // Kept so that Deactivate unsubscribes from the very observer used here; while it is null,
  // Deactivate does nothing.
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerHealthEntityPacket>(
      PacketAction(this, &HealthController::OnHealthEntityPacket));
  _packetInstanceObserver->Subscribe<ServerRespawnEntityPacket>(
      PacketAction(this, &HealthController::OnRespawnEntityPacket));
}

void HealthController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerHealthEntityPacket>(
      PacketAction(this, &HealthController::OnHealthEntityPacket));
  _packetInstanceObserver->Unsubscribe<ServerRespawnEntityPacket>(
      PacketAction(this, &HealthController::OnRespawnEntityPacket));
  _packetInstanceObserver.reset();
}

std::int32_t HealthController::GetMaxHealth() const {
  // An NPC built with 120 returns 120 here without a stat lookup; a player's 0 falls through to
  // the stats. Callers that divide by the result must expect 0.
  if (MaxHealth != 0) return MaxHealth;
  varnhold::NetworkEntity* entity = NetworkEntity();
  StatsController* stats = entity ? entity->GetController<StatsController>() : nullptr;
  if (!stats) return 0;
  try {
    return stats->GetStat(StatType::Health);
  } catch (const std::exception&) {
    // A table that cannot give the stat (logged where it was computed) shows no maximum.
    return 0;
  }
}

CharacterActionsController* HealthController::Actions() const {
  auto* character = dynamic_cast<CharacterEntity*>(NetworkEntity());
  if (!character) return nullptr;
  // The entity holds only the interface, while State and SetDead are used through the concrete
  // class. With no body linked, the cast of null gives null.
  return dynamic_cast<CharacterActionsController*>(character->CharacterActionsController);
}

void HealthController::SendHealthModified(std::int32_t previousHealth) {
  auto data = std::make_shared<HealthModifiedEventData>();
  data->PreviousHealth = previousHealth;
  data->Health = Health;
  EntityEventSystem::SendEvent(EventType::HealthModified, NetworkEntity(), data);
}

void HealthController::OnHealthEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerHealthEntityPacket>(packet);
  if (!message) return;
  Health = message->Health;
  // The server's previous value: the stored one may be stale.
  SendHealthModified(message->PreviousHealth);
  if (Health > 0) return;
  // A character whose body is pooled has nothing to die with; its next spawn shows it as the server
  // says.
  if (CharacterActionsController* actions = Actions()) actions->SetDead(DeathDissolveDelay);
}

void HealthController::OnRespawnEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerRespawnEntityPacket>(packet);
  if (!message) return;
  // Read before the overwrite, as the stored value is the previous one here: a character at 0 that
  // respawns with 100 announces 0 to 100.
  const std::int32_t previous = Health;
  Health = message->Health;
  SendHealthModified(previous);
  CharacterActionsController* actions = Actions();
  if (!actions) return;
  auto state = std::make_shared<CharacterStateUpdatedEventData>();
  // Taken before the teleport, so the event carries the state the body had when the packet
  // arrived.
  state->PreviousState = actions->State;
  state->CharacterState = CharacterState::Idle;
  EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, NetworkEntity(), state);
  engine::Engine* e = engine::Engine::TryCurrent();
  // The upper bound is exclusive, so the yaw runs from 0 to 358; without an engine it is 0.
  const std::int32_t yaw = e ? e->platform().RandomRange(0, RespawnYawBound) : 0;
  actions->Teleport(message->SpawnPosition, yaw, message->MapId, message->ConfigId, false);
}

}  // namespace varnhold
