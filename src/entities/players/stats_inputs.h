#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "shared/combat/player_buff_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"
#include "shared/stats/stats.h"

namespace varnhold {

// What a player's stat calculation reads of the equipment, bag, guild and buff controllers. Each of those
// controllers implements its interface here; the calculation finds it among the entity's controllers,
// whatever key the controller is stored under.

class IEquipmentForStats {
 public:
  virtual ~IEquipmentForStats() = default;
  // The primary (not secondary) equipped slots that pass the validity check for stats, in slot order.
  virtual std::vector<std::shared_ptr<EquipmentInventorySlot>> EquipmentValidForStats() const = 0;
  // The weapon type of the primary main-hand item; None without one, or, when asked, when it cannot be
  // used.
  virtual WeaponTypes GetEquippedWeaponType(bool returnNoneWhenInvalid) const = 0;
  // The fraction by which a badly worn piece's stats drop.
  virtual float DamagedEquipmentEffectPercentage() const = 0;
  // Re-checks the equipped items against the player's current levels.
  virtual void ValidateEquippedItems() = 0;
};

class IBagItemLookup {
 public:
  virtual ~IBagItemLookup() = default;
  // The bag stack holding that item under that slot id (it carries the durability and the sockets), or
  // none.
  virtual std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t slotId,
                                                 bool searchAll) const = 0;
};

class IGuildStatBonuses {
 public:
  virtual ~IGuildStatBonuses() = default;
  // The guild skills' bonuses; none without a guild, guild data or guild skills.
  virtual std::optional<std::unordered_map<StatType, std::int32_t>> GetStatBonuses() const = 0;
};

class IPlayerStatBuffs {
 public:
  virtual ~IPlayerStatBuffs() = default;
  // The flat bonuses of the active, unexpired stat drinks, in buff order.
  virtual std::vector<PlayerStatBuff> PlayerStatBuffs() const = 0;
};

}  // namespace varnhold
