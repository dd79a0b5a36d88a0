#pragma once

#include <functional>
#include <map>

#include "entities/characters/player_entity.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {

// The rows of a player's composition: each builds one controller from the spawn message (or, for an
// inspected player, the information message) and adds it at its place in the order. The entities module
// registers the rows of its own controllers; the modules above it (inventory, social, quests, meta) add
// theirs through the player manager's Composition, so the order stays one list whoever builds a row.
class PlayerComposition {
 public:
  using SpawnRow = std::function<void(PlayerEntity&, const ServerSpawnPlayerPacket&)>;
  using InspectionRow = std::function<void(PlayerEntity&, const ServerPlayerInformationPacket&)>;

  // Rows 1 to 15 serve every player; from this one on, the local player only.
  static constexpr int FirstLocalOnlyRow = 16;

  // Rows of the same order keep the order in which they were added.
  void AddSpawnRow(int order, SpawnRow row) { _spawnRows.emplace(order, std::move(row)); }
  void AddInspectionRow(int order, InspectionRow row) { _inspectionRows.emplace(order, std::move(row)); }

  void Compose(PlayerEntity& player, const ServerSpawnPlayerPacket& message, bool local) const {
    for (const auto& [order, row] : _spawnRows) {
      if (order >= FirstLocalOnlyRow && !local) break;
      row(player, message);
    }
  }
  void ComposeInspection(PlayerEntity& player, const ServerPlayerInformationPacket& message) const {
    for (const auto& [order, row] : _inspectionRows) row(player, message);
  }

 private:
  std::multimap<int, SpawnRow> _spawnRows;
  std::multimap<int, InspectionRow> _inspectionRows;
};

}  // namespace varnhold
