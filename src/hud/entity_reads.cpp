/*
 * Reads player identity, stats and maximum health off an entity for the HUD, turning a failed cast
 * or a missing controller into null or 0 instead of an error.
 */
#include "hud/entity_reads.h"

#include "entities/characters/health_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"

namespace varnhold {

PlayerEntity* EntityPlayerOf(INetworkEntity* entity) {
  auto* player = dynamic_cast<PlayerEntity*>(entity);
  return player && !player->IsDestroyed() ? player : nullptr;
}

std::int32_t EntityStatOf(INetworkEntity* entity, StatType statType) {
  auto* stats = EntityControllerOf<StatsController>(entity);
  if (!stats) return 0;
  const StatTable& table = stats->Stats();
  // Looked up with find, because the table is const and may lack the stat.
  const auto it = table.find(statType);
  return it == table.end() ? 0 : it->second;
}

std::int32_t EntityMaxHealthOf(INetworkEntity* entity) {
  const auto* health = EntityControllerOf<HealthController>(entity);
  return health ? health->GetMaxHealth() : 0;
}

}  // namespace varnhold
