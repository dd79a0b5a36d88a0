#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/server_envelope.h"
#include "sandbox/game_server.h"
#include "shared/packets/server/character_packets.h"
#include "shared/time/date_time.h"

namespace varnhold {

// The connection's envelope with the reasons of the datagrams it dropped, not yet counted, and the message
// a login worker opened last.
struct GameServer::FrameOpener {
  std::unique_ptr<ServerEnvelope> Envelope;
  std::vector<std::string> Drops;
  ServerEnvelope::Opened Opened;
};

// What the game server keeps of one connected client; its handlers share it across their source files.
struct GameServer::Session {
  // Away on a login worker (null here) while it opens an RSA frame; what the client sends meanwhile waits
  // in Held, in order, already charged to its budget.
  std::shared_ptr<FrameOpener> Envelope;
  std::deque<std::vector<std::uint8_t>> Held;
  std::optional<std::int32_t> AccountId;
  // The id of the player's entity on this channel, fresh for every session.
  Guid EntityGuid = Guid::NewGuid();
  // The device the login came from; in memory only.
  std::string DeviceGuid;
  bool Spawned = false;
  bool LoadingComplete = false;
  // The player as others see it, once spawned.
  std::shared_ptr<ServerSpawnPlayerPacket> Seen;
  // The pieces the player wears, as its spawn record shows them; none before the spawn.
  std::vector<std::shared_ptr<EquipmentInventorySlot>> WornSlots() const {
    return Seen ? Seen->EquipmentItems : std::vector<std::shared_ptr<EquipmentInventorySlot>>{};
  }
  // On a channel of another realm than the character's.
  bool Invader = false;
  std::vector<std::shared_ptr<ServerPacket>> HeldWorld;
  // Its loading is complete but its entry into the world waits for a later tick (a crowd entering at
  // once); what it sends meanwhile is handled once it is in, in order.
  bool WaitingToEnter = false;
  std::vector<std::shared_ptr<ClientPacket>> HeldMessages;
  // An allowed channel switch closes the connection at this time unless cancelled.
  std::optional<std::chrono::steady_clock::time_point> SwitchDue;
  // The message budget: what is left of it and when it was last topped up, on the server's clock.
  double Budget = 0;
  std::optional<DateTime> BudgetAt;
  // Since when the client is over its budget (none while it keeps to it), and its latest drop over it.
  std::optional<DateTime> OverBudgetSince;
  DateTime LastOverBudget;
  bool Disconnecting = false;
  // Drops not yet logged, the latest one's reason, and when drops were last logged.
  std::uint64_t DropsUnreported = 0;
  std::string LastDropReason;
  std::optional<DateTime> DropsReportedAt;
};

}  // namespace varnhold
