#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/events/event_data.h"
#include "entities/network/controller.h"
#include "shared/stats/player_stat_rules.h"

namespace varnhold {

// Builds an entity's whole stat table.
class IEntityStatsCalculator {
 public:
  virtual ~IEntityStatsCalculator() = default;
  // Replaces every entry of the table; each calculator's tables have one fixed set of stat types, so a
  // table computed again keeps its storage.
  virtual void CalculateStats(const varnhold::NetworkEntity& entity, StatTable& table) const = 0;
  // A new table, owned by the caller.
  StatTable CalculateStats(const varnhold::NetworkEntity& entity) const {
    StatTable table;
    CalculateStats(entity, table);
    return table;
  }
};

// A character's stat table, computed lazily: whatever changes an input of the calculation sends
// StatsDirty, and the next read recomputes the table once and announces StatsModified so that views read
// it again. Views read often, so a clean read only returns the cached table.
class StatsController : public Controller {
 public:
  explicit StatsController(std::shared_ptr<const IEntityStatsCalculator> entityStatsCalculator);

  // Recomputes (and announces) first when dirty. The reference stays valid for the controller's life;
  // a later recompute changes its contents.
  const StatTable& Stats();
  // Throws std::out_of_range for a type the table lacks (a player's table has every type but None).
  std::int32_t GetStat(StatType statType);

  void OnStatsDirty(const std::shared_ptr<IEventData>& eventData);

  void Activate() override;
  void Deactivate() override;

 private:
  bool _dirtyStats = true;
  std::optional<StatTable> _stats;
  std::shared_ptr<const IEntityStatsCalculator> _entityStatsCalculator;
};

}  // namespace varnhold
