/*
 * Caches one stat table per controller and fills it only when somebody reads. OnStatsDirty just
 * sets a flag, so several changes between two reads cost one calculation, which Stats() runs
 * before it sends StatsModified. GetStat goes through Stats() and so may trigger the same work.
 */
#include "entities/characters/stats_controller.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "core/events/entity_event_system.h"
#include "entities/network/network_entity.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

StatsController::StatsController(std::shared_ptr<const IEntityStatsCalculator> entityStatsCalculator)
    : _entityStatsCalculator(std::move(entityStatsCalculator)) {}

const StatTable& StatsController::Stats() {
  if (!_dirtyStats && _stats) return *_stats;
  // Cleared first: a StatsModified handler that reads again gets this table, not another computation.
  _dirtyStats = false;
  // The table is created once and then refilled in place, so references handed out earlier keep
  // pointing at it.
  if (!_stats) _stats.emplace();
  // Without a calculator or an entity the table keeps what it held and still counts as clean.
  if (_entityStatsCalculator && NetworkEntity())
    _entityStatsCalculator->CalculateStats(*NetworkEntity(), *_stats);
  EntityEventSystem::SendEvent(EventType::StatsModified, NetworkEntity());
  return *_stats;
}

std::int32_t StatsController::GetStat(StatType statType) {
  const StatTable& stats = Stats();
  const auto it = stats.find(statType);
  if (it == stats.end()) {
    throw std::out_of_range("The stat table has no " + EnumName(statType) + " entry");
  }
  return it->second;
}

void StatsController::OnStatsDirty(const std::shared_ptr<IEventData>&) { _dirtyStats = true; }

void StatsController::Activate() {
  const auto& observer = NetworkEntity()->EventInstanceObserver();
  if (!observer) return;
  observer->Subscribe(EventType::StatsDirty, EventAction<IEventData>(this, &StatsController::OnStatsDirty));
  EntityEventSystem::SendEvent(EventType::StatsModified, NetworkEntity());
}

void StatsController::Deactivate() {
  const auto& observer = NetworkEntity()->EventInstanceObserver();
  if (!observer) return;
  observer->Unsubscribe(EventType::StatsDirty, EventAction<IEventData>(this, &StatsController::OnStatsDirty));
}

}  // namespace varnhold
