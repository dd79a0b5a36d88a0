#pragma once

#include <cstdint>
#include <memory>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

class CharacterActionsController;

// Mirrors the server's health of a player or an NPC: every change is stored and announced on the
// entity's event bus (HealthModified); health at zero or below starts the death sequence on the body, and a
// respawn brings the character back to life at its spawn tile.
class HealthController : public Controller {
 public:
  // Seconds between death and the body dissolving out.
  static constexpr float DeathDissolveDelay = 2.0f;
  // Respawned characters face a whole-degree yaw in [0, RespawnYawBound).
  static constexpr std::int32_t RespawnYawBound = 359;

  // Players pass 0 as maximum: theirs is the Health stat.
  HealthController(std::int32_t health, std::int32_t maxHealth) : Health(health), MaxHealth(maxHealth) {}

  std::int32_t Health;
  // As constructed: an NPC's maximum, 0 for a player. Read GetMaxHealth for the character's maximum.
  std::int32_t MaxHealth;

  // The character's maximum health, the one rule every view reads: MaxHealth when set (an NPC's, from
  // its spawn), else the entity's Health stat (a player's); 0 while neither is known.
  std::int32_t GetMaxHealth() const;

  void Activate() override;
  void Deactivate() override;

  void OnHealthEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnRespawnEntityPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  // The actions component of the character's body; null without a body.
  varnhold::CharacterActionsController* Actions() const;
  void SendHealthModified(std::int32_t previousHealth);

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

}  // namespace varnhold
